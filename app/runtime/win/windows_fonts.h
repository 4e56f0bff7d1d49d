// The document font table's view of the running system: font numbers and
// names from the toolbox's font manager, and the substitution table, which
// is the registry values of one section below the application's root (a
// font's name naming the font to use in its place).
#pragma once
#include <string>

#include "font_table.h"

class XRegistry;

namespace tabulo::app {

class WindowsFontServices : public shell::FontServices {
 public:
  // section: the registry section of the substitution table.
  WindowsFontServices(XRegistry& registry, std::string section)
      : fRegistry(registry), fSection(std::move(section)) {}

  int16_t GetFNum(const std::string& name) override;
  std::string GetFontName(int16_t number) override;
  std::string ReadSubstitute(const std::string& name) override;
  // The application font, font 1 of the font manager.
  int16_t DefaultFont() override { return 1; }

 private:
  XRegistry& fRegistry;
  std::string fSection;
};

}  // namespace tabulo::app
