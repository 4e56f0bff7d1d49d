// Decimal conversions of 32-bit numbers with strict checking of the text.
#include "qe_convert.h"

#include <cstdio>
#include <string>

#include "qe_error.h"
#include "qe_text.h"

namespace {

// Text is parsed digit by digit in a wider type, and a failure queues an error and leaves the
// caller's value untouched.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

QeStatus badNumber(const char* text) {
  if (QeError* error = QeErrorKeeper::addNewError(0, "Invalid numeric value: %s1", QeErrorType::kError, 0, 0))
    *error << text;
  return kQeFailure;
}

}  // namespace

QeStatus convert(const char* text, int32_t* value) {
  const char* at = text;
  while (isBlank(*at)) ++at;
  bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  // Empty text, blanks alone or a bare sign end here.
  if (*at < '0' || *at > '9') return badNumber(text);
  long long result = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    result = result * 10 + (*at - '0');
    // Checking at each digit keeps the sum from overflowing; 2147483648 passes because its
    // negative fits.
    if (result > 2147483648LL) return badNumber(text);
  }
  while (isBlank(*at)) ++at;
  if (*at != '\0') return badNumber(text);
  if (negative) result = -result;
  // Without a minus sign, 2147483648 is one too large and is refused here.
  if (result > INT32_MAX) return badNumber(text);
  *value = static_cast<int32_t>(result);
  return kQeSuccess;
}

size_t convert(int32_t value, char* text, size_t size) {
  return strCopy(text, std::to_string(value).c_str(), size);
}
