// The custom size item's text: read as the dialog's proposal, written back
// with the suffix after the dialog.
#include "size_text.h"

#include <algorithm>
#include <cstring>
#include <string>

int32_t SizeTextNumber(const unsigned char* text) {
  if (text == nullptr) return 0;
  int i = 1;
  while (i <= text[0] && text[i] == ' ') ++i;
  int32_t value = 0;
  for (; i <= text[0] && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value >= kSizeTextCap) return kSizeTextCap;  // far beyond any size; no overflow
  }
  return value;
}

void WriteSizeText(int32_t size, const unsigned char* suffix, unsigned char* text, size_t textSize) {
  if (text == nullptr || textSize < 2) return;
  std::string result = std::to_string(size);
  if (suffix != nullptr) result.append(reinterpret_cast<const char*>(suffix + 1), suffix[0]);
  size_t length = std::min({result.size(), textSize - 1, size_t{255}});
  std::memcpy(text + 1, result.data(), length);
  text[0] = static_cast<unsigned char>(length);
  if (length + 1 < textSize) text[length + 1] = 0;
}
