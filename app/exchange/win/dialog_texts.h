// Texts of the exchange dialogs: an item of a string list of the resource
// library, and a text as the list manager's cells take it (a Pascal string,
// cut to 255 bytes).
#pragma once
#include <string>

#include "xresource.h"

namespace tabulo::exchange {

inline std::string ListText(int16_t list, int index) {
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(index));
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

inline std::basic_string<unsigned char> Pascal(const std::string& text) {
  const std::string cut = text.substr(0, 255);
  std::basic_string<unsigned char> out(1, static_cast<unsigned char>(cut.size()));
  out.append(cut.begin(), cut.end());
  return out;
}

}  // namespace tabulo::exchange
