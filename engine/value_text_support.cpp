// Character classes, bounded text writing, format record fields, the special
// index forms and the local clock for the value text conversions.
#include "value_text_support.h"

#include <cstring>

#include "core/calendar.h"
#include "intl/xintl.h"

namespace tabulo {

namespace {

const uint8_t kBuiltInTrueLetters[] = {4, 'Y', 'y', 'T', 't'};
const uint8_t kBuiltInFalseLetters[] = {4, 'N', 'n', 'F', 'f'};

}  // namespace

void TextWriter::PutDecimal(int64_t value, int minimumDigits) {
  // Negating in unsigned arithmetic keeps the lowest int64_t value defined, where a signed
  // negation would overflow.
  uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  if (value < 0) Put('-');
  uint8_t digits[24];
  int count = 0;
  // Digits come out lowest first, so 120 is stored as 0, 2, 1 and written backwards below. Testing
  // at the end gives zero its one digit.
  do {
    digits[count++] = uint8_t('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  // The sign is not counted in the padding: -5 with minimumDigits 2 becomes "-05".
  for (int i = count; i < minimumDigits; ++i) Put('0');
  while (count > 0) Put(digits[--count]);
}

FieldText ReadFieldText(const uint8_t* field, int maxCharacters) {
  int length = field[0] < maxCharacters ? field[0] : maxCharacters;
  // The result points into the field itself, so the format record must outlive it.
  return FieldText{field + 1, length};
}

FieldText TrueLetters(const TFileFormatRec& format) {
  // The record's length is checked first because a shorter record ends before its letter fields.
  if (format.recordLength >= kFileFormatRecordLength) return ReadFieldText(format.trueLetters, 5);
  return ReadFieldText(kBuiltInTrueLetters, 5);
}

FieldText FalseLetters(const TFileFormatRec& format) {
  if (format.recordLength >= kFileFormatRecordLength) return ReadFieldText(format.falseLetters, 5);
  return ReadFieldText(kBuiltInFalseLetters, 5);
}

bool EqualIgnoringCase(const uint8_t* a, int lengthA, const uint8_t* b, int lengthB) {
  // Equal lengths make this one range check cover both copies into the fixed buffers below.
  if (lengthA != lengthB || lengthA < 0 || lengthA > kMaxTextLength) return false;
  uint8_t pascalA[kMaxTextLength + 1];
  uint8_t pascalB[kMaxTextLength + 1];
  pascalA[0] = pascalB[0] = uint8_t(lengthA);
  std::memcpy(pascalA + 1, a, size_t(lengthA));
  std::memcpy(pascalB + 1, b, size_t(lengthB));
  return XEqualString(pascalA, pascalB, /*caseSensitive=*/false, /*diacriticSensitive=*/true);
}

// Writes three bytes, length included; IsInvalidIndex must test for exactly these.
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

int CurrentLocalYear() { return calendar::LocalNow().year; }

}  // namespace tabulo
