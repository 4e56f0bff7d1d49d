// Another program's text as a text object's text.
#include "pasted_text.h"

namespace tabulo::layout {

std::string PastedObjectText(const std::string& offered) {
  std::string text;
  for (size_t i = 0; i < offered.size() && offered[i] != '\0' && text.size() < kMostPastedTextBytes; ++i)
    text += offered[i] == '\n' ? '\r' : offered[i];
  // A text of line ends and spaces alone shows nothing.
  if (text.find_first_not_of(" \t\r") == std::string::npos) text.clear();
  return text;
}

}  // namespace tabulo::layout
