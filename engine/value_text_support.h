// Helpers shared by the number, date and time text conversions: character
// classes of the Macintosh character set, a bounded writer of length-prefixed
// texts, the fields of a file's format record, the special index forms and the
// local clock. Private to the engine's value text files.
#pragma once
#include <cstdint>

#include "file_format.h"
#include "value_text.h"

namespace tabulo {

constexpr uint8_t kNonBreakingSpace = 0xCA;
constexpr int kMaxTextLength = 255;

inline bool IsTextSpace(uint8_t c) { return c == ' ' || c == kNonBreakingSpace; }
inline bool IsDecimalDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Appends to a length-prefixed text, silently stopping at 255 characters so no
// output ever runs past its 256-byte buffer.
class TextWriter {
 public:
  explicit TextWriter(uint8_t* text) : text_(text) { text_[0] = 0; }
  void Put(uint8_t c) {
    if (text_[0] < kMaxTextLength) text_[++text_[0]] = c;
  }
  void PutBytes(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) Put(bytes[i]);
  }
  // A whole number in decimal, padded with leading zeros to minimumDigits.
  void PutDecimal(int64_t value, int minimumDigits = 1);

 private:
  uint8_t* text_;
};

// A length-prefixed field of a format record, its length held to the field's size.
struct FieldText {
  const uint8_t* bytes;
  int length;
};
FieldText ReadFieldText(const uint8_t* field, int maxCharacters);

// The letters that make a number text read as 1 or 0: the record's own when it
// is long enough to hold them, else the built-in "YyTt" and "NnFf".
FieldText TrueLetters(const TFileFormatRec& format);
FieldText FalseLetters(const TFileFormatRec& format);

// Whether two Macintosh-set texts are equal with the case of their letters
// ignored (accents still count), by the international library's case tables.
bool EqualIgnoringCase(const uint8_t* a, int lengthA, const uint8_t* b, int lengthB);

// The index form of a value that did not parse: bytes 0x00 0x01, which sort
// before every valid number, date and time form.
void WriteInvalidIndex(uint8_t* index);
bool IsInvalidIndex(const uint8_t* index);
inline void WriteEmptyText(uint8_t* text) { text[0] = 0; }
void WriteInvalidText(uint8_t* text);  // "?"

// A text that is not empty but starts with byte 0 marks an invalid value.
inline bool IsInvalidMarker(const uint8_t* text) { return text[0] > 0 && text[1] == 0; }

// The current year of the local clock.
int CurrentLocalYear();

// Date parsing with the current year given, so the two-digit-year rule and the
// year of a date typed without one can be checked at any moment in time.
void ParseDateText(const uint8_t* text, DateRec* date, const TFileFormatRec& format, bool twoDigitYears1900,
                   bool requireFourDigitYear, int currentYear);

// The year a one- or two-digit year stands for when it is not simply 19xx.
int PlaceTwoDigitYear(int typedYear, int currentYear);

}  // namespace tabulo
