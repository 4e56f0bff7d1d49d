// Base conversion of the 128-bit magnitude by repeated division (to digits)
// and multiply-and-add (from digits) over its 16 bytes.
#include "base_numeric_struct.h"

#include <algorithm>
#include <cstring>

#include "base_error.h"

// Each pass divides the whole 128-bit number by 10, from byte 15, the most significant, down to
// byte 0. The remainder is the next digit, lowest first, so the digits are reversed at the end.
QeStatus BaseConvertHexHugeToNumString(const SQLCHAR magnitude[16], char* digits) {
  unsigned char work[16];
  std::memcpy(work, magnitude, 16);
  char reversed[kHexHugeDigits + 1];
  size_t count = 0;
  // Starting true forces one pass, so zero yields "0".
  bool nonZero = true;
  while (nonZero) {
    unsigned remainder = 0;
    nonZero = false;
    for (int i = 15; i >= 0; --i) {
      // The remainder is at most 9, so current is at most 2559 and its quotient fits a byte.
      unsigned current = remainder << 8 | work[i];
      work[i] = static_cast<unsigned char>(current / 10);
      remainder = current % 10;
      if (work[i] != 0) nonZero = true;
    }
    reversed[count++] = static_cast<char>('0' + remainder);
  }
  std::reverse_copy(reversed, reversed + count, digits);
  digits[count] = '\0';
  return kQeSuccess;
}

QeStatus BaseConvertNumStringToHexHuge(const char* digits, size_t count, SQLCHAR magnitude[16]) {
  unsigned char work[16] = {0};
  for (size_t d = 0; d < count; ++d) {
    if (digits[d] < '0' || digits[d] > '9') {
      addOdbcError(kState22018);
      return kQeFailure;
    }
    unsigned carry = static_cast<unsigned>(digits[d] - '0');
    for (int i = 0; i < 16; ++i) {
      unsigned current = work[i] * 10u + carry;
      work[i] = static_cast<unsigned char>(current & 0xFF);
      carry = current >> 8;
    }
    // A carry out of byte 15 means the value needs more than 128 bits.
    if (carry != 0) {
      addOdbcError(kState22003);
      return kQeFailure;
    }
  }
  // Written only on success; a failure leaves the caller's magnitude untouched.
  std::memcpy(magnitude, work, 16);
  return kQeSuccess;
}
