// Building the decimal intermediate from every source form: text, bit,
// integers, packed decimal, floats, and dates, times and timestamps taken as
// numbers (day numbers, seconds of the day, days with a fraction).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base_convert_internal.h"
#include "base_decimal.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Takes digits of which the first `integerDigits` stand before the point,
// drops leading and trailing zeros and stores them.
uint16_t storeDigits(const std::string& all, int integerDigits, bool negative, uint32_t flags,
                     BaseDecimalNumber* number) {
  // The stored value is 0.DIGITS times ten to the exponent. For "00120" with three integer digits
  // (001.20), `first` is 2 and the count is 2, so "12" is stored with exponent 3 - 2 = 1, which is
  // 1.2.
  size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) {
    decimalSetZero(number);
    // Zero loses its sign but keeps the mark of a floating source.
    number->flags |= flags & kDecimalFromFloat;
    return 0;
  }
  size_t last = all.find_last_not_of('0');
  size_t count = last - first + 1;
  // The count is taken after the zeros are gone, so a 1 followed by a hundred zeros needs one
  // digit.
  if (count >= static_cast<size_t>(kDecimalMaxDigits)) return kState22018;
  long exponent = static_cast<long>(integerDigits) - static_cast<long>(first);
  if (exponent < INT16_MIN || exponent > INT16_MAX) return kState22003;
  number->exponent = static_cast<int16_t>(exponent);
  number->digitCount = static_cast<uint16_t>(count);
  number->flags = flags | (negative ? static_cast<uint32_t>(kDecimalNegative) : 0u);
  std::memcpy(number->digits, all.data() + first, count);
  return 0;
}

// Each byte holds two digits, except that the low half of the last one is the sign. The bytes 12
// 3D with scale 2 give the digits "123", of which 2 * 2 - 1 - 2 = 1 stands before the point:
// -1.23. Only a sign of D makes the value negative.
uint16_t decimalFromPacked(const unsigned char* bytes, SQLLEN length, int16_t scale, BaseDecimalNumber* number) {
  if (length < 1) return kState22018;
  std::string digits;
  for (SQLLEN i = 0; i < length; ++i) {
    int high = bytes[i] >> 4;
    int low = bytes[i] & 0x0F;
    if (high > 9 || (i + 1 < length && low > 9)) return kState22018;
    digits += static_cast<char>('0' + high);
    if (i + 1 < length) digits += static_cast<char>('0' + low);
  }
  bool negative = (bytes[length - 1] & 0x0F) == 0x0D;
  return storeDigits(digits, static_cast<int>(2 * length - 1 - scale), negative, 0, number);
}

// Values wider than a byte are copied out, because the source buffer need not be aligned for them.
int32_t readInt32(InternalType type, const void* data) {
  switch (type) {
    case kInternalSTinyInt: return *static_cast<const int8_t*>(data);
    case kInternalUTinyInt: return *static_cast<const uint8_t*>(data);
    case kInternalSShort: { int16_t v; std::memcpy(&v, data, 2); return v; }
    case kInternalUShort: { uint16_t v; std::memcpy(&v, data, 2); return v; }
    default: { int32_t v; std::memcpy(&v, data, 4); return v; }
  }
}

}  // namespace

void decimalSetZero(BaseDecimalNumber* number) {
  number->exponent = 1;
  number->digitCount = 1;
  number->flags = 0;
  number->digits[0] = '0';
}

// Relies on storeDigits having dropped leading zeros: a stored number that starts with "0" is zero
// itself.
bool decimalIsZero(const BaseDecimalNumber& number) {
  return number.digitCount == 0 || (number.digitCount == 1 && number.digits[0] == '0');
}

// The text is all integer part, so its length is the point's position: 1200 is stored as "12" with
// exponent 4. A 64-bit value has at most 20 digits, so the state storeDigits returns is not looked
// at.
void decimalFromUnsigned(uint64_t magnitude, bool negative, BaseDecimalNumber* number) {
  char text[24];
  int length = std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(magnitude));
  storeDigits(std::string(text, static_cast<size_t>(length)), length, negative && magnitude != 0, 0, number);
}

uint16_t decimalFromDouble(double value, int significant, BaseDecimalNumber* number) {
  // Infinity and NaN print without an "e", and the loop below runs until it finds one.
  if (!std::isfinite(value)) return kState22003;
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", significant - 1, value);
  // d.ddddde[+-]x
  const char* at = text;
  bool negative = *at == '-';
  if (negative) ++at;
  std::string digits;
  // Taking digits only skips the decimal point, whichever character the locale uses for it.
  for (; *at != 'e'; ++at)
    if (isDigit(*at)) digits += *at;
  int exponent = std::atoi(at + 1);
  // The printed form has one digit before its point, the stored form none, hence the 1 added:
  // 1234.5 prints as 1.2345...e+03 and is stored as "12345" with exponent 4.
  return storeDigits(digits, exponent + 1, negative, kDecimalFromFloat, number);
}

double decimalToDouble(const BaseDecimalNumber& number) {
  if (decimalIsZero(number)) return 0.0;
  char text[kDecimalMaxDigits + 24];
  // The digits carry no terminator, so the precision in the format bounds how many are read. "12"
  // with exponent 4 is printed as "0.12e4".
  int used = std::snprintf(text, sizeof text, "%s0.%.*se%d", (number.flags & kDecimalNegative) ? "-" : "",
                           static_cast<int>(number.digitCount), number.digits, static_cast<int>(number.exponent));
  (void)used;
  return std::strtod(text, nullptr);
}

uint16_t decimalFromText(const char* text, size_t length, BaseDecimalNumber* number) {
  size_t begin = 0;
  size_t end = length;
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  if (begin == end) return kState22018;
  // White space is also accepted between the sign and the first digit.
  bool negative = false;
  if (text[begin] == '+' || text[begin] == '-') {
    negative = text[begin] == '-';
    ++begin;
    while (begin < end && isSpace(text[begin])) ++begin;
  }
  std::string digits;
  // -1 says that no point has been seen. A second point ends the loop and is then refused, because
  // it does not start an exponent.
  int integerDigits = -1;
  bool anyDigit = false;
  size_t at = begin;
  for (; at < end; ++at) {
    char c = text[at];
    if (isDigit(c)) {
      digits += c;
      anyDigit = true;
    } else if (c == '.' && integerDigits < 0) {
      integerDigits = static_cast<int>(digits.size());
    } else {
      break;
    }
  }
  if (!anyDigit) return kState22018;
  if (integerDigits < 0) integerDigits = static_cast<int>(digits.size());
  long exponent = 0;
  if (at < end) {
    if (text[at] != 'e' && text[at] != 'E') return kState22018;
    ++at;
    size_t exponentLength = end - at;
    // Four characters, sign included, leave room for the terminator in `exponentText`.
    if (exponentLength == 0 || exponentLength > 4) return kState22018;
    char exponentText[5] = {0};
    std::memcpy(exponentText, text + at, exponentLength);
    char* stop = nullptr;
    exponent = std::strtol(exponentText, &stop, 10);
    // strtol must use up the whole exponent. The test of the last character also refuses an
    // exponent that ends in a null character, which `*stop` alone would take for the end of the
    // text.
    if (*stop != '\0' || !isDigit(exponentText[exponentLength - 1])) return kState22018;
  }
  // Bounds the point's position before the exponent is added to it. In "1.5e3" the position 1 and
  // the exponent 3 make 4, so "15" is stored as 0.15 times ten to the fourth. A sum beyond 16 bits
  // is left to storeDigits, which answers 22003.
  if (digits.size() > 100000) return kState22018;
  // Significant digits are counted after leading zeros go; storeDigits refuses 80 or more.
  return storeDigits(digits, integerDigits + static_cast<int>(exponent), negative, 0, number);
}

uint16_t decimalFromSource(InternalType fromType, const void* data, SQLLEN length, SQLLEN lengthOption,
                           int16_t scale, BaseDecimalNumber* number) {
  switch (fromType) {
    case kInternalChar: case kInternalWChar: {
      std::string text;
      if (!baseSourceText(fromType, data, length, &text)) return kState22018;
      return decimalFromText(text.data(), text.size(), number);
    }
    case kInternalBit: {
      uint8_t bit = *static_cast<const uint8_t*>(data);
      if (bit > 1) return kState22018;
      decimalFromUnsigned(bit, false, number);
      return 0;
    }
    case kInternalSTinyInt: case kInternalSShort: case kInternalSLong: {
      // Widened to 64 bits so that -2147483648 can be negated.
      int64_t value = readInt32(fromType, data);
      decimalFromUnsigned(static_cast<uint64_t>(value < 0 ? -value : value), value < 0, number);
      return 0;
    }
    case kInternalUTinyInt: case kInternalUShort:
      decimalFromUnsigned(static_cast<uint32_t>(readInt32(fromType, data)), false, number);
      return 0;
    case kInternalULong: {
      uint32_t value;
      std::memcpy(&value, data, 4);
      decimalFromUnsigned(value, false, number);
      return 0;
    }
    case kInternalSBigInt: {
      int64_t value;
      std::memcpy(&value, data, 8);
      // Subtracting in unsigned arithmetic gives 2^63 for the lowest 64-bit value, whose negation
      // does not fit int64_t.
      uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
      decimalFromUnsigned(magnitude, value < 0, number);
      return 0;
    }
    case kInternalUBigInt: {
      uint64_t value;
      std::memcpy(&value, data, 8);
      decimalFromUnsigned(value, false, number);
      return 0;
    }
    case kInternalPacked:
      return decimalFromPacked(static_cast<const unsigned char*>(data), length, scale, number);
    case kInternalDecimal: {
      std::memcpy(number, data, 8);
      // The count comes from the source, so it is checked before it sets the size of the next
      // copy. Only the digits in use are read, the same layout that writeDecimal produces.
      if (number->digitCount == 0 || number->digitCount > kDecimalMaxDigits) return kState22018;
      std::memcpy(number->digits, static_cast<const char*>(data) + 8, number->digitCount);
      return 0;
    }
    case kInternalFloat: {
      float value;
      std::memcpy(&value, data, 4);
      // Seven digits hide the binary noise of a float: 0.1f widened to a double is 0.100000001...,
      // which prints as 1.000000e-01 and is stored as plain "1". A `lengthOption` of 38 asks for
      // one digit more.
      return decimalFromDouble(value, lengthOption == 38 ? 8 : 7, number);
    }
    case kInternalDouble: {
      double value;
      std::memcpy(&value, data, 8);
      return decimalFromDouble(value, lengthOption == 38 ? 16 : 15, number);
    }
    case kInternalDate: {
      DATE_STRUCT date;
      std::memcpy(&date, data, sizeof date);
      // Early years have negative day numbers, so sign and magnitude are passed apart.
      int32_t day = BaseDateToJulian(date.year, date.month, date.day);
      decimalFromUnsigned(static_cast<uint32_t>(day < 0 ? -day : day), day < 0, number);
      return 0;
    }
    case kInternalTime: {
      TIME_STRUCT time;
      std::memcpy(&time, data, sizeof time);
      // Seconds since midnight: 01:02:03 is 3723.
      decimalFromUnsigned(time.hour * 3600u + time.minute * 60u + time.second, false, number);
      return 0;
    }
    case kInternalTimestamp: {
      TIMESTAMP_STRUCT stamp;
      std::memcpy(&stamp, data, sizeof stamp);
      int32_t day = BaseDateToJulian(stamp.year, stamp.month, stamp.day);
      // Midnight gives an exact whole number without the floating mark, which the writers treat
      // differently from a floating value.
      if (stamp.hour == 0 && stamp.minute == 0 && stamp.second == 0 && stamp.fraction == 0) {
        decimalFromUnsigned(static_cast<uint32_t>(day < 0 ? -day : day), day < 0, number);
        return 0;
      }
      double seconds = stamp.hour * 3600.0 + stamp.minute * 60.0 + stamp.second;
      // `fraction` is in nanoseconds, and a day has 86400 * 10^9 of them. 18:00 adds 0.75 to the
      // day number.
      double value = day + seconds / 86400.0 + stamp.fraction / 86400000000000.0;
      return decimalFromDouble(value, lengthOption == 38 ? 16 : 15, number);
    }
    default:
      return kState07006;
  }
}
