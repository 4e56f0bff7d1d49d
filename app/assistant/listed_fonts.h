// A font manager of a fixed list of installed fonts, numbered from 1 in
// list order, the first the default and no substitutions: what the tools
// and tests resolve a theme's font names against where no system font
// manager runs. The program uses its own font services instead.
#pragma once
#include <string>
#include <vector>

#include "font_table.h"

namespace tabulo::assistant {

class ListedFontServices : public shell::FontServices {
 public:
  explicit ListedFontServices(std::vector<std::string> names) : names_(std::move(names)) {}
  int16_t GetFNum(const std::string& name) override;
  std::string GetFontName(int16_t number) override;
  std::string ReadSubstitute(const std::string&) override { return std::string(); }
  int16_t DefaultFont() override { return names_.empty() ? 0 : 1; }

 private:
  std::vector<std::string> names_;
};

// The fonts the font-free drawing surface of the tools offers.
std::vector<std::string> ToolFontNames();

}  // namespace tabulo::assistant
