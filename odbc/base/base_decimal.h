// The decimal intermediate of numeric conversions: building one from each
// source form and writing one into each target form. Functions answer the
// SQLSTATE index of a failure (0 for success) and leave queuing to the caller.
#pragma once
#include <cstdint>
#include <string>

#include "base_convert.h"

struct BaseConvertTarget {
  InternalType type;
  void* out;
  SQLLEN* outLength;
  SQLLEN lengthOption;
  int16_t scale;
  uint32_t direction;
  bool textSource;      // the value came from character text
  SQLLEN* fullLength;   // text targets: the length the whole text needs (may be null)
};

void decimalSetZero(BaseDecimalNumber* number);
void decimalFromUnsigned(uint64_t magnitude, bool negative, BaseDecimalNumber* number);
// Writes a double with the C library's digit conversion to `significant` digits.
uint16_t decimalFromDouble(double value, int significant, BaseDecimalNumber* number);
// Reads counted text (leading white space, sign, digits, point, exponent).
uint16_t decimalFromText(const char* text, size_t length, BaseDecimalNumber* number);
bool decimalIsZero(const BaseDecimalNumber& number);
double decimalToDouble(const BaseDecimalNumber& number);

// Reads any numeric, bit, date or time source.
uint16_t decimalFromSource(InternalType fromType, const void* data, SQLLEN length, SQLLEN lengthOption,
                           int16_t scale, BaseDecimalNumber* number);
// Writes into any numeric, bit, text, date or time target; sets *loss when
// fraction digits were dropped in a way that counts.
uint16_t decimalToTarget(const BaseDecimalNumber& number, const BaseConvertTarget& target, bool* loss);
// Writes a whole number below 10^15 in magnitude (exact in the decimal
// form, so the result is the decimal path's) straight into a double or an
// integer target that holds it; false, with nothing written, otherwise.
bool decimalWriteWholeNumber(double value, const BaseConvertTarget& target);

// The failure of a value that does not fit: 22001 for text from the
// application under ODBC 3 behaviour, else 22003.
uint16_t overflowState(const BaseConvertTarget& target);

inline bool isOdbc3(uint32_t direction) { return (direction & kConvertOdbc3) != 0; }
inline bool fromApplication(uint32_t direction) { return (direction & kConvertFromApplication) != 0; }
