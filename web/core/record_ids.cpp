// Record IDs and record keys, both ways. The value of a segment lies below
// 2^48, so a double holds it exactly.
#include "record_ids.h"

#include <cstdio>
#include <cstring>

namespace tabulo::web {

void WriteRecordIdText(const unsigned char* bytes, int length, CharBuffer& out) {
  if (!bytes || length <= 0) return;
  double value = 0;
  for (int i = 1; i < length; ++i) value = value * 256 + bytes[i];
  // Record and picture keys stay below 2^48; a longer value from the host
  // is still written, in the double's own digits.
  char digits[400];
  if (value < 1e9) {
    std::snprintf(digits, sizeof digits, "%.0f", value);
  } else if (value < 1e18) {
    const unsigned long long whole = (unsigned long long)value;
    std::snprintf(digits, sizeof digits, "%llu%09llu", whole / 1000000000ull, whole % 1000000000ull);
  } else {
    std::snprintf(digits, sizeof digits, "%.0f", value);
  }
  out.Append(digits);
}

bool RecIdToRecordKey(const CharBuffer& id, unsigned char* key, int limit) {
  key[0] = 0;
  // Only plain decimal digits name a record: a sign, a fraction or other
  // characters would be read as some other number.
  const int length = id.Length();
  if (length < 1 || length > kRecordIdDigits) return false;
  for (int i = 0; i < length; ++i)
    if (id.Text()[i] < '0' || id.Text()[i] > '9') return false;
  const double value = id.ToDouble();
  int keyLength = 2;
  while (keyLength <= 8 && double(1ull << (8 * keyLength - 4)) < value) ++keyLength;
  if (value <= 0 || keyLength > 7 || keyLength >= limit) return false;
  unsigned char made[8];
  made[0] = uint8_t(keyLength);
  made[1] = uint8_t(keyLength - 1);
  unsigned long long whole = (unsigned long long)value;
  for (int i = keyLength; i >= 2; --i) {
    made[i] = uint8_t(whole & 0xFF);
    whole >>= 8;
  }
  // The key must give back the same text, else the number is not an ID.
  CharBuffer written(0, 32);
  WriteRecordIdText(made + 1, keyLength, written);
  if (!(written == id)) return false;
  std::memcpy(key, made, size_t(keyLength) + 1);
  return true;
}

}  // namespace tabulo::web
