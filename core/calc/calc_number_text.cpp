// Calculation numbers, dates and times to and from text, on the engine's
// value text conversions and the core library's decimal records.
#include "calc_number_text.h"

#include <cmath>
#include <cstring>
#include <string>

#include "calc_byte_code.h"
#include "calc_value.h"
#include "core/xfp.h"
#include "value_text.h"

namespace tabulo::core {
namespace {

// Converts calculation numbers, dates and times to length-prefixed text and back. FormatCalcNumber
// picks the way out by data type: numbers are laid out here from 15 decimal digits and an
// exponent, while dates and times go to the Intl routines as whole counts. The way in parses text
// into a record first, then derives the value from it, and returns false when the record is not
// usable.
constexpr int kDigits = 15;
constexpr int kLowestExponent = -25;
constexpr int kHighestExponent = 200;

void SetText(uint8_t* text, const std::string& value) {
  // Longer text is cut at 255 bytes, the most the length byte can state; the target needs room for
  // 256.
  size_t length = value.size() > 255 ? 255 : value.size();
  text[0] = static_cast<uint8_t>(length);
  std::memcpy(text + 1, value.data(), length);
}

}  // namespace

void NumberToText(const TFileFormatRec* format, double number, uint8_t* text) {
  if (IsCalcInvalid(number) || std::isnan(number) || std::isinf(number)) return SetText(text, "?");
  XDecimal decimal;
  XFp::Num2Dec(XDecForm{kXFloatDecimal, kDigits}, number, &decimal);
  const char first = static_cast<char>(decimal.sig.text[0]);
  if (first == 'I' || first == 'N' || first == '?') return SetText(text, "?");
  const int exponent = decimal.exp;
  // With 15 digits, 1E-11 is 100000000000000 at exponent -25, the smallest magnitude still
  // written. Smaller ones become "0" and lose their sign.
  if (first == '0' || exponent < kLowestExponent) return SetText(text, "0");
  // At exponent 200 the text has 215 digits, so it still fits 255 bytes with separator and sign.
  if (exponent > kHighestExponent || exponent < -kHighestExponent) return SetText(text, "?");

  const std::string digits(reinterpret_cast<const char*>(decimal.sig.text), decimal.sig.length);
  const char separator = static_cast<char>(format->decimalSeparator);
  // 2.5 arrives as 250000000000000 with exponent -14, so point is 2 and one digit goes before the
  // separator.
  const int point = exponent + 16;  // the separator goes before this digit (from 1)
  std::string out;
  if (point > kDigits) {
    out = digits + std::string(static_cast<size_t>(exponent), '0') + separator;
  } else if (point < 1) {
    out = separator + std::string(static_cast<size_t>(1 - point), '0') + digits;
  } else {
    const size_t before = static_cast<size_t>(point - 1);
    out = digits.substr(0, before) + separator + digits.substr(before);
  }
  size_t lead = out.find_first_not_of('0');
  out.erase(0, lead == std::string::npos ? out.size() : lead);
  while (!out.empty() && out.back() == '0') out.pop_back();
  // Each branch above wrote a separator, which stops the zero trimming short of the whole part:
  // 100 goes from "100.000000000000" to "100." and then "100". Nothing puts a zero in front, so
  // 0.5 becomes ".5".
  if (!out.empty() && out.back() == separator) out.pop_back();
  if (out.empty()) out = "0";
  if (decimal.sgn) out.insert(out.begin(), '-');
  SetText(text, out);
}

bool TextToCalcNumber(const uint8_t* text, double* number, const TFileFormatRec* format) {
  NumRec parsed;
  Intl_NumStrToNRec(text, &parsed, format);
  // Text without a single digit still sets the number, to 0, whereas the date and time readers
  // leave their output untouched on failure.
  bool anyDigit = false;
  for (int i = 1; i <= parsed.digits[0]; ++i) anyDigit = anyDigit || (parsed.digits[i] >= '0' && parsed.digits[i] <= '9');
  if (!anyDigit) {
    *number = 0;
    return false;
  }
  *number = XFp::Str2Num(parsed.digits);
  return true;
}

bool TextToCalcDate(const uint8_t* text, int32_t* days, const TFileFormatRec* format) {
  DateRec date;
  Intl_DateStrToDRec(text, &date, format, /*twoDigitYears1900=*/1, /*requireFourDigitYear=*/0);
  if (date.status > kDateValidCurrentYear) return false;
  *days = Intl_DRecToDays(&date);
  return true;
}

bool TextToCalcTime(const uint8_t* text, int32_t* seconds, const TFileFormatRec* format) {
  TimeRec time;
  Intl_TimeStrToTRec(text, &time, format, /*strict=*/0);
  if (time.status > kTimeClock24) return false;
  *seconds = Intl_TRecToSeconds(&time);
  return true;
}

void FormatCalcNumber(CalcDataType type, const TFileFormatRec* format, double number, uint8_t* text) {
  switch (type) {
    case CalcDataType::Text:
    case CalcDataType::Number:
      return NumberToText(format, number, text);
    case CalcDataType::Date:
    case CalcDataType::Time: {
      // A day or second count beyond 32 bits (or the invalid value) has no
      // date or time form.
      if (!(std::fabs(number) < 2147483648.0)) return SetText(text, "?");
      int16_t valueType = type == CalcDataType::Date ? kValueDate : kValueTime;
      // The range check has to come before this cast, which is undefined for a double outside
      // int32_t. Fractions are cut toward zero: 1.9 gives 1 and -1.9 gives -1.
      return Intl_IntToStr(valueType, static_cast<int32_t>(std::trunc(number)), format, text);
    }
    default:
      text[0] = 0;
  }
}

}  // namespace tabulo::core
