// Texts of the resource library's string lists (resource_texts.h).
#include "resource_texts.h"

#include "xresource.h"

namespace tabulo::app {

std::string ListItem(int16_t list, int16_t item) {
  unsigned char text[256] = {};
  XGetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace tabulo::app
