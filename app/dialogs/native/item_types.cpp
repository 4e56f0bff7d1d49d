// Item types from template texts, and mnemonic removal.
#include "item_types.h"
#include <cstring>

// Both functions edit the C string in place by moving the tail, its NUL included, one place left,
// so "9Name" becomes "Name" and "Label" becomes "abel".
int16_t TakeItemType(char* text) {
  if (!text || !text[0]) return kItemOther;
  char c = text[0];
  int16_t type = kItemOther;
  if (c >= '0' && c <= '8') type = static_cast<int16_t>(c - '0');
  else if (c == '9') type = kItemEditText;
  std::memmove(text, text + 1, std::strlen(text));
  return type;
}

void RemoveFirstAmpersand(char* text) {
  if (char* at = text ? std::strchr(text, '&') : nullptr) std::memmove(at, at + 1, std::strlen(at));
}
