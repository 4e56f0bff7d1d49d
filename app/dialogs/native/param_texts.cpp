// The current parameter texts and the replacement of their markers.
#include "param_texts.h"
#include <algorithm>
#include <cstring>

namespace {
// Keeps one shared set of four length-prefixed texts and expands markers from whichever set the
// caller passes, so a dialog's own copy works as well as the current slots.
DialogParamTexts gCurrent = {};
}

DialogParamTexts& CurrentDialogParamTexts() { return gCurrent; }

const unsigned char* GetDialogParamText(int slot) {
  static const unsigned char empty[1] = {0};
  return slot >= 0 && slot < 4 ? gCurrent.text[slot] : empty;
}

void GetParamText(int index, unsigned char* dst, size_t dstSize) {
  if (dst == nullptr || dstSize < 2) return;
  const unsigned char* text = GetDialogParamText(index);
  // A slot text of 10 characters and a dst of 4 bytes give a length of 3.
  size_t length = std::min<size_t>(text[0], dstSize - 1);
  std::memcpy(dst + 1, text + 1, length);
  dst[0] = static_cast<unsigned char>(length);
}

void SetDialogParamTexts(const unsigned char* text0, const unsigned char* text1, const unsigned char* text2,
                         const unsigned char* text3) {
  const unsigned char* given[4] = {text0, text1, text2, text3};
  for (int i = 0; i < 4; ++i) {
    gCurrent.text[i][0] = 0;
    // Length byte and text together take at most 256 bytes, exactly one slot.
    if (given[i]) std::memcpy(gCurrent.text[i], given[i], given[i][0] + 1);
  }
}

void SubstituteMarkers(const DialogParamTexts& texts, unsigned char* pascalText) {
  // Room for 255 characters each of which could be a marker of 255 characters
  // is not needed: everything past 255 is cut anyway, so stop there.
  unsigned char out[256 + 255];
  int length = 0;
  const int in = pascalText[0];
  for (int i = 1; i <= in && length < 256; ++i) {
    unsigned char c = pascalText[i];
    if (c == '^' && i < in && pascalText[i + 1] >= '0' && pascalText[i + 1] <= '3') {
      const unsigned char* text = texts.text[pascalText[i + 1] - '0'];
      // With 250 characters written and a 10-character text, 6 are copied; length reaches 256 and
      // the loop ends.
      int count = std::min<int>(text[0], 256 - length);
      std::memcpy(out + length, text + 1, count);
      length += count;
      // Skips the digit; only the input is scanned, so inserted text is not expanded again.
      ++i;
      continue;
    }
    out[length++] = c;
  }
  length = std::min(length, 255);
  std::memcpy(pascalText + 1, out, length);
  pascalText[0] = static_cast<unsigned char>(length);
}
