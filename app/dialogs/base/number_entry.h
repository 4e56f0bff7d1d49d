// The rules of the dialogs' number fields, free of windows: reading a whole
// number out of typed text, clamping it to the field's range, dropping
// decimals beyond the field's allowance, and which typed characters a number
// field takes.
#pragma once
#include <cstdint>
#include <string>

// Digits accumulate, a "-" before any digit makes the number negative, any
// other character is skipped ("5x" reads 5, "a-3" reads -3).
int32_t ParseWholeText(const std::string& text);

// The larger of value and minimum, but the maximum whenever that larger value
// is at or above the maximum.
int32_t ClampWholeValue(int32_t value, int32_t minimum, int32_t maximum);

// The whole-number field's reading: the text parsed, then clamped.
int32_t WholeFieldValue(const std::string& text, int32_t minimum, int32_t maximum);

// Cuts the text after the given number of decimals past the first decimal
// separator (decimals 0 to 18; other counts cut nothing), then reads it as a
// number with that separator taken as the point. Text that does not start
// with a number reads 0.
double RealFieldValue(const std::string& text, char decimalSeparator, int decimals);

// Formats a number with the given decimals (2 when below 0 or above 18) and
// the locale's decimal separator.
std::string FormatRealField(double value, int decimals, char decimalSeparator);

// What a number field does with one typed character.
struct NumberCharRule {
  bool decimalAllowed;  // the real-number field
  bool minusAllowed;    // negative numbers are in range
  char decimalSeparator;
};
// True when the character is taken: control characters and the blank, the
// digits, and the decimal separator or "-" (where allowed) when the text does
// not hold one yet or its first one lies inside the selection (positions
// counted from 1, both selection ends included).
bool AcceptsNumberChar(const NumberCharRule& rule, unsigned char character, const std::string& text,
                       int selectionStart, int selectionEnd);
