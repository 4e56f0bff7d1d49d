// Character classes, bounded text writing, format record fields, the special
// index forms and the local clock for the value text conversions.
#include "value_text_support.h"

#include <ctime>

namespace tabulo {

namespace {

// Case pairs (lower, upper) of the Macintosh character set whose two letters
// also exist in the Windows character set, beyond plain ASCII.
constexpr uint8_t kMacRomanCasePairs[][2] = {
    {0x8A, 0x80}, {0x8C, 0x81}, {0x8D, 0x82}, {0x8E, 0x83}, {0x96, 0x84}, {0x9A, 0x85},
    {0x9F, 0x86}, {0x87, 0xE7}, {0x88, 0xCB}, {0x89, 0xE5}, {0x8B, 0xCC}, {0x8F, 0xE9},
    {0x90, 0xE6}, {0x91, 0xE8}, {0x92, 0xEA}, {0x93, 0xED}, {0x94, 0xEB}, {0x95, 0xEC},
    {0x97, 0xEE}, {0x98, 0xF1}, {0x99, 0xEF}, {0x9B, 0xCD}, {0x9C, 0xF2}, {0x9D, 0xF4},
    {0x9E, 0xF3}, {0xBE, 0xAE}, {0xBF, 0xAF}, {0xCF, 0xCE}, {0xD8, 0xD9},
};

const uint8_t kBuiltInTrueLetters[] = {4, 'Y', 'y', 'T', 't'};
const uint8_t kBuiltInFalseLetters[] = {4, 'N', 'n', 'F', 'f'};

}  // namespace

void TextWriter::PutDecimal(int64_t value, int minimumDigits) {
  uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  if (value < 0) Put('-');
  uint8_t digits[24];
  int count = 0;
  do {
    digits[count++] = uint8_t('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int i = count; i < minimumDigits; ++i) Put('0');
  while (count > 0) Put(digits[--count]);
}

FieldText ReadFieldText(const uint8_t* field, int maxCharacters) {
  int length = field[0] < maxCharacters ? field[0] : maxCharacters;
  return FieldText{field + 1, length};
}

FieldText TrueLetters(const TFileFormatRec& format) {
  if (format.recordLength >= kFileFormatRecordLength) return ReadFieldText(format.trueLetters, 5);
  return ReadFieldText(kBuiltInTrueLetters, 5);
}

FieldText FalseLetters(const TFileFormatRec& format) {
  if (format.recordLength >= kFileFormatRecordLength) return ReadFieldText(format.falseLetters, 5);
  return ReadFieldText(kBuiltInFalseLetters, 5);
}

uint8_t FoldMacRomanCase(uint8_t c) {
  if (c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 'A');
  if (c < 0x80) return c;
  for (const auto& pair : kMacRomanCasePairs) {
    if (pair[0] == c) return pair[1];
  }
  return c;
}

bool EqualIgnoringCase(const uint8_t* a, int lengthA, const uint8_t* b, int lengthB) {
  if (lengthA != lengthB) return false;
  for (int i = 0; i < lengthA; ++i) {
    if (FoldMacRomanCase(a[i]) != FoldMacRomanCase(b[i])) return false;
  }
  return true;
}

void WriteInvalidIndex(uint8_t* index) {
  index[0] = 2;
  index[1] = 0x00;
  index[2] = 0x01;
}

bool IsInvalidIndex(const uint8_t* index) { return index[0] == 2 && index[1] == 0x00 && index[2] == 0x01; }

void WriteInvalidText(uint8_t* text) {
  text[0] = 1;
  text[1] = '?';
}

int CurrentLocalYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local.tm_year + 1900;
}

}  // namespace tabulo
