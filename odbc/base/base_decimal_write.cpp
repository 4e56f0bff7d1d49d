// Writing the decimal intermediate into every target form, with the range
// checks of each and the bookkeeping of dropped fraction digits.
#include <cmath>
#include <cstring>
#include <string>

#include "base_convert_internal.h"
#include "base_decimal.h"

namespace {

bool isNegative(const BaseDecimalNumber& number) { return (number.flags & kDecimalNegative) != 0; }
bool isFloating(const BaseDecimalNumber& number) { return (number.flags & kDecimalFromFloat) != 0; }

// The digits before the point (padded with zeros up to the exponent) and after it.
std::string integerDigits(const BaseDecimalNumber& number) {
  // An exponent of zero or less puts every digit after the point. Zero and all values below one
  // therefore have an empty integer part, and callers measure it as 0 digits.
  if (decimalIsZero(number) || number.exponent <= 0) return std::string();
  std::string digits(number.digits, number.digitCount < number.exponent ? number.digitCount : number.exponent);
  digits.append(static_cast<size_t>(number.exponent) - digits.size(), '0');
  return digits;
}

std::string fractionDigits(const BaseDecimalNumber& number) {
  if (decimalIsZero(number)) return std::string();
  // "12" with exponent 1 is 1.2 and gives "2". "5" with exponent -2 is 0.005 and gives "005", the
  // zeros after the point restored.
  if (number.exponent >= 0) {
    if (number.digitCount <= number.exponent) return std::string();
    return std::string(number.digits + number.exponent, number.digitCount - number.exponent);
  }
  return std::string(static_cast<size_t>(-number.exponent), '0') + std::string(number.digits, number.digitCount);
}

void setOutLength(const BaseConvertTarget& target, SQLLEN length) {
  if (target.outLength != nullptr) *target.outLength = length;
}

// The magnitude of the integer part; false when it exceeds 20 digits or 2^64 - 1.
bool integerMagnitude(const BaseDecimalNumber& number, uint64_t* magnitude) {
  std::string digits = integerDigits(number);
  if (digits.size() > 20) return false;
  uint64_t value = 0;
  for (char c : digits) {
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before the multiplication, since an unsigned overflow would wrap unnoticed.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *magnitude = value;
  return true;
}

// `size` is the byte count reported to the caller, which for dates and times is that of the whole
// structure.
struct IntegerRange {
  long long low;
  long long high;
  size_t size;
};

IntegerRange rangeOf(InternalType type) {
  switch (type) {
    case kInternalBit: return {0, 1, 1};
    case kInternalSTinyInt: return {-128, 127, 1};
    case kInternalUTinyInt: return {0, 255, 1};
    case kInternalSShort: return {-32768, 32767, 2};
    case kInternalUShort: return {0, 65535, 2};
    case kInternalULong: return {0, 4294967295LL, 4};
    case kInternalTime: return {0, 86399, sizeof(TIME_STRUCT)};
    // Any 32-bit day number passes here; writeSmallInteger checks separately that its year fits.
    case kInternalDate: return {INT32_MIN, INT32_MAX, sizeof(DATE_STRUCT)};
    default: return {INT32_MIN, INT32_MAX, 4};
  }
}

// Expects a value already inside rangeOf(type), as the casts would otherwise cut it silently. The
// results are copied in bytewise because `out` need not be aligned.
void storeSmallInteger(long long value, InternalType type, void* out) {
  switch (type) {
    case kInternalBit: case kInternalUTinyInt: { auto v = static_cast<uint8_t>(value); std::memcpy(out, &v, 1); break; }
    case kInternalSTinyInt: { auto v = static_cast<int8_t>(value); std::memcpy(out, &v, 1); break; }
    case kInternalSShort: { auto v = static_cast<int16_t>(value); std::memcpy(out, &v, 2); break; }
    case kInternalUShort: { auto v = static_cast<uint16_t>(value); std::memcpy(out, &v, 2); break; }
    case kInternalULong: { auto v = static_cast<uint32_t>(value); std::memcpy(out, &v, 4); break; }
    case kInternalDate: {
      DATE_STRUCT date;
      BaseJulianToDate(static_cast<int32_t>(value), &date.year, &date.month, &date.day);
      std::memcpy(out, &date, sizeof date);
      break;
    }
    case kInternalTime: {
      TIME_STRUCT time;
      // 3723 gives hour 1, minute 62 % 60 = 2 and second 3.
      time.hour = static_cast<SQLUSMALLINT>(value / 3600);
      time.minute = static_cast<SQLUSMALLINT>(value / 60 % 60);
      time.second = static_cast<SQLUSMALLINT>(value % 60);
      std::memcpy(out, &time, sizeof time);
      break;
    }
    default: { auto v = static_cast<int32_t>(value); std::memcpy(out, &v, 4); break; }
  }
}

// Floating values are truncated as doubles, exact ones are taken from their digits. The two ways
// also differ in when a dropped fraction counts and in the state for a value beyond 32 bits. Both
// end in the range check of the target type.
uint16_t writeSmallInteger(const BaseDecimalNumber& number, const BaseConvertTarget& target, bool* loss) {
  IntegerRange range = rangeOf(target.type);
  bool unsignedTarget = target.type == kInternalULong || target.type == kInternalTime;
  long long value;
  if (isFloating(number)) {
    double whole = decimalToDouble(number);
    // -0.5 would truncate to zero and pass as a 0 bit, so the sign is tested before the
    // truncation.
    if (target.type == kInternalBit && whole < 0) return kState22003;
    double integral = std::trunc(whole);
    // For a floating source a dropped fraction counts for a bit target, under ODBC 2 behaviour or
    // on the way to the application. In the exact branch below it counts in every case.
    if (integral != whole &&
        (target.type == kInternalBit || (target.direction & (kConvertOdbc2 | kConvertToApplication)) != 0))
      *loss = true;
    double low = unsignedTarget ? 0.0 : -2147483648.0;
    double high = unsignedTarget ? 4294967295.0 : 2147483647.0;
    // The bounds apply to the truncated value, so 4294967295.5 still fits an unsigned target. They
    // must come before the cast, which is undefined for a double outside the integer's range.
    if (integral < low || integral > high) return kState22003;
    value = static_cast<long long>(integral);
  } else {
    if (!fractionDigits(number).empty()) *loss = true;
    std::string digits = integerDigits(number);
    uint64_t magnitude = 0;
    // Ten digits are as many as a 32-bit number can have. With the magnitude held to 4294967295,
    // the negation below fits easily.
    if (digits.size() > 10 || !integerMagnitude(number, &magnitude) || magnitude > 4294967295ULL)
      return overflowState(target);
    value = isNegative(number) ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  }
  // Narrower targets are refused here: 300 is a fine 32-bit number but lies outside 0 to 255.
  if (value < range.low || value > range.high) return overflowState(target);
  // BaseJulianToDate narrows the year to 16 bits, so a day number beyond that must stop here.
  if (target.type == kInternalDate && !baseDayNumberFits(value)) return kState22003;
  storeSmallInteger(value, target.type, target.out);
  setOutLength(target, static_cast<SQLLEN>(range.size));
  return 0;
}

}  // namespace

bool decimalWriteWholeNumber(double value, const BaseConvertTarget& target) {
  // The negated comparison also turns NaN away. Below 10^15 a double holds every whole number
  // exactly, and 15 digits are enough to write it.
  if (!(std::fabs(value) < 1e15) || std::trunc(value) != value) return false;
  // The decimal form knows no negative zero.
  if (value == 0) value = 0.0;
  switch (target.type) {
    case kInternalDouble:
      std::memcpy(target.out, &value, 8);
      setOutLength(target, 8);
      return true;
    case kInternalSBigInt: {
      auto whole = static_cast<int64_t>(value);
      std::memcpy(target.out, &whole, 8);
      setOutLength(target, 8);
      return true;
    }
    case kInternalBit: case kInternalSTinyInt: case kInternalUTinyInt: case kInternalSShort:
    case kInternalUShort: case kInternalSLong: case kInternalULong: {
      IntegerRange range = rangeOf(target.type);
      auto whole = static_cast<long long>(value);
      // No error is queued for a value out of range: BaseConvertNum goes on to the decimal path,
      // which finds the failure and its state.
      if (whole < range.low || whole > range.high) return false;
      storeSmallInteger(whole, target.type, target.out);
      setOutLength(target, static_cast<SQLLEN>(range.size));
      return true;
    }
    default:
      return false;
  }
}

namespace {

uint16_t writeBigInteger(const BaseDecimalNumber& number, const BaseConvertTarget& target, bool* loss) {
  uint64_t magnitude = 0;
  if (!integerMagnitude(number, &magnitude)) return overflowState(target);
  // -0.5 has the magnitude 0 and counts as not negative, so an unsigned target takes it as 0 with
  // a loss.
  bool negative = isNegative(number) && magnitude != 0;
  if (target.type == kInternalUBigInt) {
    if (negative) return overflowState(target);
    std::memcpy(target.out, &magnitude, 8);
  } else {
    // The negative side reaches one further than the positive: -9223372036854775808 fits, its
    // positive counterpart does not.
    uint64_t limit = negative ? (1ULL << 63) : (1ULL << 63) - 1;
    if (magnitude > limit) return overflowState(target);
    // Negated while still unsigned, because 2^63 does not fit int64_t before the sign is applied.
    int64_t value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    std::memcpy(target.out, &value, 8);
  }
  if (!fractionDigits(number).empty()) *loss = true;
  setOutLength(target, 8);
  return 0;
}

uint16_t writePacked(const BaseDecimalNumber& number, const BaseConvertTarget& target, bool* loss) {
  // For packed targets `lengthOption` carries the precision in digits, not a buffer length.
  SQLLEN precision = target.lengthOption;
  int scale = target.scale;
  if (precision < 1 || precision > 2 * kDecimalMaxDigits || scale < 0 || scale > precision) return kState22003;
  std::string whole = integerDigits(number);
  std::string fraction = fractionDigits(number);
  // With precision 3 and scale 2 one digit may stand before the point, so 12.3 fails.
  if (!decimalIsZero(number) && static_cast<SQLLEN>(whole.size()) > precision - scale) return overflowState(target);
  if (static_cast<int>(fraction.size()) > scale) {
    // The extra digits are cut, not rounded, and the cut is reported only under ODBC 2 behaviour.
    if ((target.direction & kConvertOdbc2) != 0) *loss = true;
    fraction.resize(static_cast<size_t>(scale));
  }
  fraction.append(static_cast<size_t>(scale) - fraction.size(), '0');
  SQLLEN digitCount = precision | 1;  // an even precision gets one leading zero digit
  // -1.5 with precision 4 and scale 2: five digits are needed, two of them the fraction "50", so
  // two zeros go before the "1". "00150" and the sign D become the bytes 00 15 0D.
  std::string digits(static_cast<size_t>(digitCount - scale) - whole.size(), '0');
  digits += whole + fraction;
  bool negative = isNegative(number) && !decimalIsZero(number);
  auto* bytes = static_cast<unsigned char*>(target.out);
  SQLLEN byteCount = (precision + 2) / 2;
  for (SQLLEN i = 0; i < byteCount; ++i) {
    int high = digits[static_cast<size_t>(2 * i)] - '0';
    int low = (i + 1 < byteCount) ? digits[static_cast<size_t>(2 * i + 1)] - '0' : (negative ? 0x0D : 0x0C);
    bytes[i] = static_cast<unsigned char>(high << 4 | low);
  }
  setOutLength(target, byteCount);
  return 0;
}

// Precision and scale apply only when the target's own flags do not ask for a floating number.
// Those flags are read from the output buffer before it is overwritten, so the caller must have
// set them.
uint16_t writeDecimal(const BaseDecimalNumber& number, const BaseConvertTarget& target, bool* loss) {
  auto* result = static_cast<BaseDecimalNumber*>(target.out);
  BaseDecimalNumber copy = number;
  if ((result->flags & kDecimalFromFloat) == 0 && !decimalIsZero(number)) {
    SQLLEN precision = target.lengthOption;
    int scale = target.scale;
    std::string whole = integerDigits(number);
    if (static_cast<SQLLEN>(whole.size()) > precision - scale) return overflowState(target);
    // A negative scale demands zeros at the end of the integer part: with -2, 1200 passes while
    // 1250 and 5 fail.
    if (scale < 0) {
      size_t zeros = static_cast<size_t>(-scale);
      if (whole.size() < zeros || whole.find_first_not_of('0', whole.size() - zeros) != std::string::npos)
        return overflowState(target);
    }
    std::string fraction = fractionDigits(number);
    int kept = scale < 0 ? 0 : scale;  // a negative scale keeps no fraction digits
    if (static_cast<int>(fraction.size()) > kept) {
      if ((target.direction & (kConvertOdbc2 | kConvertToApplication)) != 0 || target.textSource) *loss = true;
      // Keep the digits up to the scale: the exponent stays, the count shrinks.
      long keep = static_cast<long>(number.exponent) + kept;
      // 1.234 at scale 2 keeps 1 + 2 = 3 digits, "123". 0.001 has exponent -2 and keeps none, so
      // it becomes zero. `keep` is below the digit count here, because the fraction was found
      // longer than the scale.
      if (keep <= 0) {
        decimalSetZero(&copy);
      } else {
        copy.digitCount = static_cast<uint16_t>(keep);
        while (copy.digitCount > 1 && copy.digits[copy.digitCount - 1] == '0') --copy.digitCount;
      }
    }
  }
  // Writes the eight bytes before the digits and the digits in use, and reports just that length.
  std::memcpy(result, &copy, 8u + copy.digitCount);
  setOutLength(target, 8 + copy.digitCount);
  return 0;
}

// Takes no loss flag: digits that a double or a float cannot hold go unreported.
uint16_t writeFloat(const BaseDecimalNumber& number, const BaseConvertTarget& target) {
  double value;
  if (decimalIsZero(number)) {
    value = 0.0;
  } else {
    // Down to the smallest subnormal double (4.9E-324); past it nothing is left.
    if (number.exponent < -323 || number.exponent > 309) return kState22003;
    BaseDecimalNumber rounded = number;
    // Digits after the sixteenth are cut off, not rounded.
    if (rounded.digitCount > 16) rounded.digitCount = 16;
    value = decimalToDouble(rounded);
  }
  if (target.type == kInternalFloat) {
    // Checked before the cast, which is undefined for a double beyond the range of a float.
    if (std::fabs(value) > 3.4028235e38) return kState22003;
    auto single = static_cast<float>(value);
    std::memcpy(target.out, &single, 4);
    setOutLength(target, 4);
  } else {
    std::memcpy(target.out, &value, 8);
    setOutLength(target, 8);
  }
  return 0;
}

uint16_t writeTimestamp(const BaseDecimalNumber& number, const BaseConvertTarget& target) {
  double value = decimalToDouble(number);
  // Rounding down, not toward zero, keeps the time of day positive: -0.25 is day -1 at 18:00.
  double day = std::floor(value);
  // The 32-bit bounds come first, so that the cast to long long meets only values it can hold.
  if (day < INT32_MIN || day > INT32_MAX || !baseDayNumberFits(static_cast<long long>(day))) return kState22003;
  TIMESTAMP_STRUCT stamp{};
  BaseJulianToDate(static_cast<int32_t>(day), &stamp.year, &stamp.month, &stamp.day);
  double seconds = (value - day) * 86400.0;
  double whole = std::floor(seconds);
  long long nanoseconds = std::llround((seconds - whole) * 1e9);
  auto secondOfDay = static_cast<long long>(whole);
  // A fraction such as 0.9999999999 of a second rounds up to a full 10^9 nanoseconds, which is
  // carried into the seconds to keep `fraction` at nine digits.
  if (nanoseconds >= 1000000000LL) {
    nanoseconds -= 1000000000LL;
    ++secondOfDay;
  }
  // The date is already set, so a carry out of the last second stays at 23:59:59 and does not
  // start the next day.
  if (secondOfDay > 86399) secondOfDay = 86399;
  stamp.hour = static_cast<SQLUSMALLINT>(secondOfDay / 3600);
  stamp.minute = static_cast<SQLUSMALLINT>(secondOfDay / 60 % 60);
  stamp.second = static_cast<SQLUSMALLINT>(secondOfDay % 60);
  stamp.fraction = static_cast<SQLUINTEGER>(nanoseconds);
  std::memcpy(target.out, &stamp, sizeof stamp);
  setOutLength(target, sizeof stamp);
  return 0;
}

// Prefers the plain form and cuts only fraction digits from it. The exponent form is kept for
// floating numbers that the plain form would fail or serve worse. No terminator is written: the
// length goes out through `outLength`.
uint16_t writeText(const BaseDecimalNumber& number, const BaseConvertTarget& target, bool* loss) {
  SQLLEN room = target.lengthOption < 0 ? 0 : target.lengthOption;
  char* out = static_cast<char*>(target.out);
  // Zero is a single "0" whatever the scale, with no fraction zeros added.
  if (decimalIsZero(number)) {
    if (room < 1) return overflowState(target);
    out[0] = '0';
    setOutLength(target, 1);
    return 0;
  }
  bool negative = isNegative(number);
  std::string whole = integerDigits(number);
  std::string fraction = fractionDigits(number);
  // Exact numbers show their full scale: 1.5 with scale 3 is written as "1.500".
  if (!isFloating(number) && target.scale > 0 && static_cast<int>(fraction.size()) < target.scale)
    fraction.append(static_cast<size_t>(target.scale) - fraction.size(), '0');
  std::string text = negative ? "-" : "";
  // Exponent form: first digit, point (when more digits follow), as many
  // digits as fit, "E", exponent - 1.
  const std::string tail = "E" + std::to_string(number.exponent - 1);
  // The 2 stands for the first digit and the point. For -1.5E-7 this gives 1 + 2 + 3 = 6.
  const SQLLEN fixed = static_cast<SQLLEN>(text.size() + 2 + tail.size());
  const SQLLEN more = room - fixed;
  const SQLLEN available = number.digitCount - 1;
  // Call it only when `fixed` + 1 fits the room: `more` is then at least 1, and the count given to
  // append cannot be negative.
  const auto exponentForm = [&] {
    if (available > more) *loss = true;
    text += number.digits[0];
    if (available > 0) text += '.';
    text.append(number.digits + 1, static_cast<size_t>(available < more ? available : more));
    text += tail;
    std::memcpy(out, text.data(), text.size());
    setOutLength(target, static_cast<SQLLEN>(text.size()));
    return uint16_t(0);
  };
  // Integer digits may not be cut, as that would change the value's size. An exact number
  // therefore fails, while a floating 123456789 in 8 characters has room for four digits after the
  // first and becomes "1.2345E8" with a loss.
  if (static_cast<SQLLEN>(text.size() + whole.size()) > room) {
    if (!isFloating(number) || number.digitCount < 2 || fixed + 1 > room) return overflowState(target);
    return exponentForm();
  }
  // A floating number whose plain fraction, cut to the room, would keep
  // fewer of its digits than its exponent form (1E-308 in 128 characters
  // keeps none: it would read as zero) goes in the exponent form.
  if (isFloating(number) && whole.empty() && fixed + 1 <= room) {
    // 0.000012345 in 8 characters: four zeros after the point leave `kept` at 8 - 0 - 1 - 4 = 3,
    // while the exponent form holds 1 + 3 = 4 digits. So "1.234E-5" is written instead of
    // ".0000123".
    const SQLLEN leadingZeros = static_cast<SQLLEN>(fraction.find_first_not_of('0'));
    const SQLLEN kept = room - static_cast<SQLLEN>(text.size()) - 1 - leadingZeros;
    const SQLLEN exponentDigits = 1 + (available < more ? available : more);
    if (kept < static_cast<SQLLEN>(number.digitCount) && kept < exponentDigits) return exponentForm();
  }
  // A value below one gets no zero before its point: 0.5 is written as ".5".
  text += whole;
  // Measured before the cut, with one character more for the point.
  SQLLEN fullLength = static_cast<SQLLEN>(text.size() + (fraction.empty() ? 0 : fraction.size() + 1));
  if (!fraction.empty()) {
    SQLLEN left = room - static_cast<SQLLEN>(text.size()) - 1;
    // The point is written only when a digit can follow it: 12.34 gives "12" in 3 characters and
    // "12.3" in 4, both with a loss.
    if (left >= 1) {
      text += '.';
      text.append(fraction, 0, static_cast<size_t>(left < static_cast<SQLLEN>(fraction.size()) ? left : fraction.size()));
    }
    if (left < static_cast<SQLLEN>(fraction.size())) *loss = true;
  }
  std::memcpy(out, text.data(), text.size());
  setOutLength(target, static_cast<SQLLEN>(text.size()));
  if (target.fullLength != nullptr) *target.fullLength = fullLength;
  return 0;
}

}  // namespace

uint16_t overflowState(const BaseConvertTarget& target) {
  return (target.textSource && isOdbc3(target.direction) && fromApplication(target.direction)) ? kState22001
                                                                                              : kState22003;
}

// The writers only ever set `loss`, so the caller must start it at false. A state other than 0
// outranks it, since some writers set it before their range checks.
uint16_t decimalToTarget(const BaseDecimalNumber& number, const BaseConvertTarget& target, bool* loss) {
  switch (target.type) {
    case kInternalChar: {
      BaseConvertTarget textTarget = target;
      textTarget.textSource = true;  // a text target fails with 22001 from the application under ODBC 3
      return writeText(number, textTarget, loss);
    }
    case kInternalBit: case kInternalSTinyInt: case kInternalUTinyInt: case kInternalSShort:
    case kInternalUShort: case kInternalSLong: case kInternalULong: case kInternalDate: case kInternalTime:
      return writeSmallInteger(number, target, loss);
    case kInternalSBigInt: case kInternalUBigInt:
      return writeBigInteger(number, target, loss);
    case kInternalPacked:
      return writePacked(number, target, loss);
    case kInternalDecimal:
      return writeDecimal(number, target, loss);
    case kInternalFloat: case kInternalDouble:
      return writeFloat(number, target);
    case kInternalTimestamp:
      return writeTimestamp(number, target);
    default:
      return kState07006;
  }
}
