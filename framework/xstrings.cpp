// The framework's stand-ins of the core library's string classes.
#include "xstrings.h"

#include <cstring>

// Implements the length-prefixed string, whose first byte holds the length; copying is appending
// to an emptied string, and a null text counts as empty.
int XString::CLength(const char* text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

void XString::DoStrCopy(const unsigned char* text, int length, int maximum) {
  fText[0] = 0;
  DoStrAppend(text, length, maximum);
}

void XString::DoStrAppend(const unsigned char* text, int length, int maximum) {
  if (maximum > kMaxLength) maximum = kMaxLength;
  // With 250 characters held and a maximum of 255, only 5 more fit; a negative room appends
  // nothing.
  int room = maximum - fText[0];
  if (length > room) length = room;
  if (length <= 0 || text == nullptr) return;
  // memmove allows text to lie inside this string.
  std::memmove(fText + 1 + fText[0], text, static_cast<size_t>(length));
  fText[0] = static_cast<unsigned char>(fText[0] + length);
}

int XString::DoCompare(const XString& other, int) const {
  int common = Length() < other.Length() ? Length() : other.Length();
  int order = std::memcmp(Text(), other.Text(), static_cast<size_t>(common));
  if (order != 0) return order < 0 ? -1 : 1;
  return Length() == other.Length() ? 0 : (Length() < other.Length() ? -1 : 1);
}
