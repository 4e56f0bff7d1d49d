// The number fields' text rules. See number_entry.h.
#include "number_entry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Number fields are read leniently here: typed text becomes a number without any error result, and
// a separate filter decides which keystrokes are taken. Whole numbers are parsed and then clamped,
// while real numbers are cut to their decimals and converted without a range check. Because the
// digits are capped at INT32_MAX before the sign is applied, the lowest result is -2147483647, and
// text without digits gives 0.
int32_t ParseWholeText(const std::string& text) {
  int64_t value = 0;
  bool negative = false, digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
      value = value * 10 + (c - '0');
      if (value > INT32_MAX) value = INT32_MAX;  // a long run of digits stays in range
    } else if (c == '-' && !digits) {
      negative = true;
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t ClampWholeValue(int32_t value, int32_t minimum, int32_t maximum) {
  const int32_t larger = value > minimum ? value : minimum;
  // The maximum is tested last, so it wins even if the minimum lies above it.
  return larger >= maximum ? maximum : larger;
}

int32_t WholeFieldValue(const std::string& text, int32_t minimum, int32_t maximum) {
  return ClampWholeValue(ParseWholeText(text), minimum, maximum);
}

double RealFieldValue(const std::string& text, char decimalSeparator, int decimals) {
  std::string cut = text;
  const size_t found = cut.find(decimalSeparator);
  if (found != std::string::npos && decimals >= 0 && decimals <= 18) {
    const size_t position = found + 1;  // counted from 1
    // With two decimals "3.14159" has its separator at position 2 and is cut to 4 characters,
    // "3.14"; digits are dropped, not rounded.
    if (position + decimals < cut.size()) cut.resize(position + decimals);
  }
  for (char& c : cut)
    if (c == decimalSeparator) c = '.';
  return std::strtod(cut.c_str(), nullptr);
}

std::string FormatRealField(double value, int decimals, char decimalSeparator) {
  if (decimals < 0 || decimals > 18) decimals = 2;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  for (char& c : text)
    if (c == '.') c = decimalSeparator;
  return text;
}

bool AcceptsNumberChar(const NumberCharRule& rule, unsigned char character, const std::string& text,
                       int selectionStart, int selectionEnd) {
  // Codes up to 32 include Backspace and other control keys, which must pass for editing to work.
  if (character <= 32 || (character >= '0' && character <= '9')) return true;
  const bool candidate = (rule.decimalAllowed && character == static_cast<unsigned char>(rule.decimalSeparator)) ||
                         (rule.minusAllowed && character == '-');
  if (!candidate) return false;
  const size_t found = text.find(static_cast<char>(character));
  if (found == std::string::npos) return true;
  const int position = static_cast<int>(found) + 1;
  // In "1.5" the separator is at position 2: a selection of 1 to 2 takes a new one, while 3 to 3
  // refuses it.
  return position >= selectionStart && position <= selectionEnd;
}
