/*
 * Fills a format record with one fixed set of separators, date order, leading zeros and boolean
 * letters. InitNeutralFormat zeroes the whole record before setting fields, so those it does not
 * name are zero.
 */
#include "neutral_format.h"

#include <cstring>

namespace tabulo::web {
namespace {

// Stores a length byte and then the letters, without a closing zero: "YyTt" becomes 4 and four
// letters. Five letters are the most that fit.
void SetLetters(uint8_t (&field)[6], const char* letters) {
  field[0] = uint8_t(std::strlen(letters));
  std::memcpy(field + 1, letters, field[0]);
}

}  // namespace

TFileFormatRec InitNeutralFormat() {
  TFileFormatRec format;
  std::memset(&format, 0, sizeof format);
  format.recordLength = 0x31;
  format.listSeparator = ',';
  format.thousandsSeparator = ',';
  format.decimalSeparator = '.';
  format.dateOrder = kDateOrderMonthDayYear;
  format.dateSeparator = '/';
  format.timeSeparator = ':';
  format.monthLeadingZero = 1;
  format.dayLeadingZero = 1;
  format.showCentury = 1;  // in this record: leading zeros of the time elements
  format.hourLeadingZero = 1;
  format.twelveHourClock = 0;
  SetLetters(format.trueLetters, "YyTt");
  SetLetters(format.falseLetters, "NnFf");
  return format;
}

}  // namespace tabulo::web
