// The general number format (exponent form): a number of up to nine
// significant digits is shown as it is, a longer one rounded to nine digits,
// and one too large or too small for that in exponent form, a mantissa of
// one digit with up to four fraction digits (three when the exponent reaches
// 99) and an exponent "E+dd" or "E-dd".
#pragma once
#include <string>

namespace tabulo::browse {

// The text of a canonical digit string "ddd.ddd" (no sign, as
// ParseNumberText gives it without its "-") with the decimal separator.
std::string GeneralNumberText(const std::string& digits, const std::string& decimal);

}  // namespace tabulo::browse
