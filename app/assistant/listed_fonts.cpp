// The listed fonts: names compared ignoring letter case, as font managers do.
#include "listed_fonts.h"

#include <strings.h>

namespace tabulo::assistant {

int16_t ListedFontServices::GetFNum(const std::string& name) {
  for (size_t i = 0; i < names_.size(); ++i)
    if (strcasecmp(names_[i].c_str(), name.c_str()) == 0) return int16_t(i + 1);
  return 0;
}

std::string ListedFontServices::GetFontName(int16_t number) {
  return number >= 1 && size_t(number) <= names_.size() ? names_[size_t(number - 1)] : std::string();
}

std::vector<std::string> ToolFontNames() { return {"Liberation Sans", "Liberation Serif", "Liberation Mono"}; }

}  // namespace tabulo::assistant
