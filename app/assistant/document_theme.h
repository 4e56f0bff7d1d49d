// A theme's view of an open document: the document's current default
// formats, the font manager's font numbers, the document's font table
// (fonts a theme names are entered into it), the window's text measure and
// its Size menu. The font manager is handed in: the program gives its own,
// the tools and tests the listed fonts below.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout_generation.h"
#include "layout_theme.h"

namespace tabulo::shell {
class FontServices;
struct DocFontTable;
}  // namespace tabulo::shell

namespace tabulo::assistant {

struct ThemeDocumentParts {
  shell::FontServices* fonts = nullptr;
  int16_t rootSlot = 0;          // below it the document's font table
  bool writable = true;          // a read-only document enters no fonts
  shell::DocFontTable* fontTable = nullptr;
  TextMeasure* measure = nullptr;
  const layout::DefaultFormats* currentFormats = nullptr;
  std::vector<int16_t> menuSizes;
};

class DocumentThemeSource : public ThemeDocument {
 public:
  explicit DocumentThemeSource(ThemeDocumentParts parts) : parts_(std::move(parts)) {}

  void CurrentFormats(layout::DefaultFormats* formats) override;
  int16_t FontNumber(const std::string& name, bool* known) override;
  int16_t DefaultFontNumber() override;
  int16_t DocFontIndex(int16_t systemFont) override;
  void Measure(layout::TextCharStyle* style) override;
  std::vector<int16_t> MenuSizes() override { return parts_.menuSizes; }
  // The palette's first entry is white, the colour of an unfilled part.
  uint32_t PaletteColour(int entry) override { return entry == 1 ? 0xFFFFFF : 0; }

 private:
  ThemeDocumentParts parts_;
};

}  // namespace tabulo::assistant
