// The increment of serial numbers kept as text.
#include "calc_serial_text.h"

#include <cstring>
#include <string>

namespace tabulo::core {

bool IncrementSerialText(uint8_t* text, int32_t step) {
  const int length = text[0];
  int end = length;  // one past the run's last digit (1-based bytes)
  while (end >= 1 && !(text[end] >= '0' && text[end] <= '9')) --end;
  if (end < 1) return false;
  int start = end;
  while (start > 1 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;

  // The step is added digit by digit, so a run of any length counts and
  // keeps its width (its leading zeros) unless a carry lengthens it.
  std::string digits(reinterpret_cast<const char*>(text + start), size_t(end - start + 1));
  const int runLength = static_cast<int>(digits.size());
  int64_t carry = step;
  if (carry >= 0) {
    for (size_t i = digits.size(); i-- > 0 && carry > 0;) {
      const int64_t total = (digits[i] - '0') + carry;
      digits[i] = char('0' + total % 10);
      carry = total / 10;
    }
    if (carry > 0) digits.insert(0, std::to_string(carry));
  } else {
    int64_t borrow = -carry;
    for (size_t i = digits.size(); i-- > 0 && borrow > 0;) {
      int64_t digit = (digits[i] - '0') - borrow % 10;
      borrow /= 10;
      if (digit < 0) {
        digit += 10;
        ++borrow;
      }
      digits[i] = char('0' + digit);
    }
    if (borrow > 0) digits.assign(digits.size(), '0');  // below 0
  }

  const int grown = static_cast<int>(digits.size()) - runLength;
  if (length + grown > 255) return false;
  std::memmove(text + end + 1 + grown, text + end + 1, size_t(length - end));
  std::memcpy(text + start, digits.data(), digits.size());
  text[0] = static_cast<uint8_t>(length + grown);
  return true;
}

}  // namespace tabulo::core
