// A document for theme tests: current formats of 10-point text in font
// index 2 with a red dotted pen, a small font manager ("Arial" 5 and
// "Times" 6 installed; "Substitute" unknown but mapped to 7), document font
// indexes 100 above the system numbers, and a port that measures a style as
// ascent = size and line height = size + 4.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "layout_theme.h"

namespace tabulo::assistant::testing {

class TestThemeDocument : public ThemeDocument {
 public:
  void CurrentFormats(layout::DefaultFormats* formats) override {
    layout::FillBuiltInDefaultFormats(formats);
    formats->text.font = 2;
    formats->text.size = 10;
    formats->pen.pattern = 3;
    layout::SetColour(formats->pen.colour, 0x0000FF);
  }
  int16_t FontNumber(const std::string& name, bool* known) override {
    static const std::map<std::string, int16_t> installed = {{"Arial", 5}, {"Times", 6}};
    auto found = installed.find(name);
    *known = found != installed.end();
    if (*known) return found->second;
    return name == "Substitute" ? 7 : 0;
  }
  int16_t DefaultFontNumber() override { return 1; }
  int16_t DocFontIndex(int16_t systemFont) override { return int16_t(systemFont + 100); }
  void Measure(layout::TextCharStyle* style) override {
    style->ascent = style->size;
    style->lineHeight = int16_t(style->size + 4);
  }
  std::vector<int16_t> MenuSizes() override { return {6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72}; }
  uint32_t PaletteColour(int entry) override { return entry == 1 ? 0xFFFFFF : 0; }
};

}  // namespace tabulo::assistant::testing
