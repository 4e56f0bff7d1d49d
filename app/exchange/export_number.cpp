// Reading a number text as calculations read it.
#include "export_number.h"

#include <cstring>

#include "value_text.h"

namespace tabulo::exchange {
namespace {

// Leading zeros (one stays before the point), trailing fraction zeros and a
// bare point removed; "-0" is "0".
std::string Canonical(std::string digits) {
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  const size_t point = digits.find('.');
  // Zeros are trimmed only when there is a point, so "100" keeps its zeros while "1.500" becomes
  // "1.5" and "2.00" becomes "2".
  if (point != std::string::npos) {
    while (digits.size() > point + 1 && digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  // Stops before the last digit and before a zero that precedes the point: "007" becomes "7",
  // "00.5" becomes "0.5".
  size_t lead = 0;
  while (lead + 1 < digits.size() && digits[lead] == '0' && digits[lead + 1] != '.') ++lead;
  digits.erase(0, lead);
  if (digits.empty() || digits[0] == '.') digits.insert(0, 1, '0');
  // The sign goes back last, when "-0.00" has already shrunk to "0" and can be told from a real
  // negative.
  if (negative && digits != "0") digits.insert(0, 1, '-');
  return digits;
}

}  // namespace

bool ExportNumber(const std::string& text, const TFileFormatRec* formats, std::string* number) {
  TFileFormatRec plain{};
  plain.recordLength = sizeof plain - 1;
  plain.thousandsSeparator = ',';
  plain.decimalSeparator = '.';
  if (formats == nullptr) formats = &plain;
  uint8_t pascal[256];
  // The length byte of a Pascal string holds at most 255, so longer text is read only that far.
  const size_t length = text.size() > 255 ? 255 : text.size();
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, text.data(), length);
  NumRec parsed{};
  Intl_NumStrToNRec(pascal, &parsed, formats);
  if (parsed.status == kNumEmpty || parsed.status >= kNumInvalid || parsed.digits[0] > kNumRecMaxDigits) return false;
  std::string digits(reinterpret_cast<const char*>(parsed.digits + 1), parsed.digits[0]);
  // Without a digit, a lone sign or point would come out of Canonical as "0".
  if (digits.find_first_of("0123456789") == std::string::npos) return false;
  *number = Canonical(digits);
  return true;
}

}  // namespace tabulo::exchange
