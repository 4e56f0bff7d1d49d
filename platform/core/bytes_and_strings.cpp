// Byte comparison and swapping, length-prefixed (Pascal) string helpers and
// 16.16 fixed-point arithmetic. Length-prefixed strings hold at most 255
// bytes after their length byte; every helper here keeps to that bound.
#include "core/xcore.h"

#include <cstring>

int XCompareBytes(const void* a, const void* b, XSize lengthA, XSize lengthB) {
  if (lengthA < 0) lengthA = 0;
  if (lengthB < 0) lengthB = 0;
  XSize common = lengthA < lengthB ? lengthA : lengthB;
  int order = common > 0 ? std::memcmp(a, b, static_cast<size_t>(common)) : 0;
  if (order != 0) return order < 0 ? -1 : 1;
  if (lengthA == lengthB) return 0;
  return lengthA < lengthB ? -1 : 1;
}

uint16_t XSwapBytes(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

uint32_t XSwapLong(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

void XSwapDouble(void* eightBytes) {
  auto* bytes = static_cast<unsigned char*>(eightBytes);
  for (int i = 0; i < 4; ++i) {
    unsigned char keep = bytes[i];
    bytes[i] = bytes[7 - i];
    bytes[7 - i] = keep;
  }
}

void XNumToString(int32_t value, unsigned char* out) {
  // Work in the unsigned magnitude so that the most negative value is exact.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  unsigned char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<unsigned char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (value < 0) out[++length] = '-';
  while (count > 0) out[++length] = digits[--count];
  out[0] = static_cast<unsigned char>(length);
}

void XStringToNum(const unsigned char* text, int32_t* out) {
  // An optional sign, then decimal digits; anything else makes the text not
  // a number, which reads as 0. Overflow wraps as 32-bit arithmetic does.
  int length = text[0];
  int position = 1;
  bool negative = false;
  if (position <= length && (text[position] == '-' || text[position] == '+')) {
    negative = text[position] == '-';
    ++position;
  }
  uint32_t value = 0;
  bool sawDigit = false;
  for (; position <= length; ++position) {
    unsigned char c = text[position];
    if (c < '0' || c > '9') {
      *out = 0;
      return;
    }
    value = value * 10u + static_cast<uint32_t>(c - '0');
    sawDigit = true;
  }
  if (!sawDigit) value = 0;
  *out = static_cast<int32_t>(negative ? 0u - value : value);
}

void XPascalStrCpy(unsigned char* out, const unsigned char* in, int firstPosition, int count) {
  // Copies `count` characters of `in` from `firstPosition` (counted from 1),
  // cut to what `in` holds; `out` may be `in`.
  int length = in[0];
  if (firstPosition < 1) firstPosition = 1;
  int available = length - firstPosition + 1;
  if (count > available) count = available;
  if (count < 0) count = 0;
  std::memmove(out + 1, in + firstPosition, static_cast<size_t>(count));
  out[0] = static_cast<unsigned char>(count);
}

int XPascalStrPos(const unsigned char* pattern, const unsigned char* text) {
  int patternLength = pattern[0];
  int textLength = text[0];
  if (patternLength == 0) return 0;
  for (int start = 1; start + patternLength - 1 <= textLength; ++start) {
    if (std::memcmp(text + start, pattern + 1, static_cast<size_t>(patternLength)) == 0) return start;
  }
  return 0;
}

unsigned char* _CtoPstr(char* text) {
  size_t length = std::strlen(text);
  if (length > 255) length = 255;
  std::memmove(text + 1, text, length);
  text[0] = static_cast<char>(length);
  return reinterpret_cast<unsigned char*>(text);
}

char* _PtoCstr(unsigned char* text) {
  size_t length = text[0];
  std::memmove(text, text + 1, length);
  text[length] = 0;
  return reinterpret_cast<char*>(text);
}

void _CtoPstr(const char* in, unsigned char* out) {
  size_t length = std::strlen(in);
  if (length > 255) length = 255;
  std::memmove(out + 1, in, length);
  out[0] = static_cast<unsigned char>(length);
}

void _PtoCstr(const unsigned char* in, char* out) {
  size_t length = in[0];
  std::memmove(out, in + 1, length);
  out[length] = 0;
}

namespace {

XFixed SaturateFixed(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<XFixed>(value);
}

// Divides rounding to the nearest, halves away from zero.
int64_t DivideRounded(int64_t numerator, int64_t denominator) {
  bool negative = (numerator < 0) != (denominator < 0);
  uint64_t n = numerator < 0 ? 0 - static_cast<uint64_t>(numerator) : static_cast<uint64_t>(numerator);
  uint64_t d = denominator < 0 ? 0 - static_cast<uint64_t>(denominator) : static_cast<uint64_t>(denominator);
  uint64_t q = (n + d / 2) / d;
  return negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

}  // namespace

// Products and quotients round to the nearest 1/65536 and saturate at the
// largest magnitudes rather than wrap; a division by zero gives the largest
// magnitude with the dividend's sign.
XFixed FixMul(XFixed a, XFixed b) {
  return SaturateFixed(DivideRounded(static_cast<int64_t>(a) * b, 65536));
}

XFixed FixDiv(XFixed a, XFixed b) {
  if (b == 0) return a < 0 ? INT32_MIN : INT32_MAX;
  return SaturateFixed(DivideRounded(static_cast<int64_t>(a) * 65536, b));
}
