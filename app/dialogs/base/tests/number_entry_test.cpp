// The number fields' rules: parsing and clamping whole numbers, cutting
// decimals, formatting, and the character filter with a selection.
#include <gtest/gtest.h>

#include "number_entry.h"

namespace {

// Digits are gathered across whatever stands between them, so "3-4" reads as 34 and "9 9" as 99. A
// minus counts only before the first digit, as in "a-3". Text without digits reads as 0, and a
// number too large for 32 bits stops at INT32_MAX.
TEST(NumberEntry, WholeFieldReadsAndClampsToItsRange) {
  struct Case {
    const char* text;
    // The first result is the number before clamping, the second after it: "" parses as 0 but
    // becomes 1 in the range 1 to 10.
    int32_t parsed, inRange1To10;
  } cases[] = {
      {"25", 25, 10}, {"-3", -3, 1}, {"5x", 5, 5},   {"x5", 5, 5},     {"", 0, 1},     {"10", 10, 10},
      {"1", 1, 1},    {"a-3", -3, 1}, {"3-4", 34, 10}, {"--7", -7, 1}, {"9 9", 99, 10}, {"99999999999", INT32_MAX, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseWholeText(c.text), c.parsed) << c.text;
    EXPECT_EQ(WholeFieldValue(c.text, 1, 10), c.inRange1To10) << c.text;
  }
  // The maximum wins when the range is upside down.
  EXPECT_EQ(ClampWholeValue(5, 10, 1), 1);
}

// Surplus decimals are cut towards zero, not rounded: "3.19" with one decimal gives 3.1, and
// "-0.129" with two gives -0.12. Allowances of -1 and 19 cut nothing in these cases.
TEST(NumberEntry, RealFieldDropsDecimalsBeyondItsAllowance) {
  struct Case {
    const char* text;
    char separator;
    int decimals;
    double value;
  } cases[] = {
      {"3.14159", '.', 2, 3.14}, {"3,14159", ',', 2, 3.14}, {"3.14159", '.', 0, 3.0},  {"3.19", '.', 1, 3.1},
      {"3.1", '.', 2, 3.1},      {"2.5", '.', -1, 2.5},     {"2.555", '.', 19, 2.555}, {"-0.129", '.', 2, -0.12},
      {"abc", '.', 2, 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RealFieldValue(c.text, c.separator, c.decimals), c.value) << c.text;
  EXPECT_EQ(FormatRealField(1, 2, ','), "1,00");
  // Formatting rounds where reading cuts, so 3.14159 with three decimals is written as 3.142.
  EXPECT_EQ(FormatRealField(3.14159, 3, '.'), "3.142");
  // The counts -1 and 19 are not usable for formatting, and two decimals are written instead.
  EXPECT_EQ(FormatRealField(5, -1, '.'), "5.00");
  EXPECT_EQ(FormatRealField(5, 19, '.'), "5.00");
}

TEST(NumberEntry, FilterTakesOneSeparatorUnlessTheFirstIsSelected) {
  // The first flag admits the decimal separator, the second the minus sign.
  const NumberCharRule real{true, true, '.'}, whole{false, false, '.'};
  struct Case {
    const NumberCharRule* rule;
    unsigned char character;
    const char* text;
    // The selection runs from start up to, but not including, end; equal values are a bare caret.
    // In "1.2" the range 1 to 2 covers the separator, so a new one replaces it and is accepted,
    // while 0 to 1 covers only the "1" and a second separator is refused.
    int start, end;
    bool accepted;
  } cases[] = {
      {&whole, '7', "12", 2, 2, true},    {&whole, ' ', "12", 2, 2, true},   {&whole, '\b', "12", 2, 2, true},
      {&whole, 'x', "12", 2, 2, false},   {&whole, '.', "12", 2, 2, false},  {&whole, '-', "", 0, 0, false},
      {&real, '.', "12", 2, 2, true},     {&real, '.', "1.2", 3, 3, false},  {&real, '.', "1.2", 1, 2, true},
      {&real, '.', "1.2", 0, 3, true},    {&real, '.', "1.2", 0, 1, false},  {&real, '-', "", 0, 0, true},
      {&real, '-', "-1", 2, 2, false},    {&real, '-', "-1", 0, 2, true},    {&real, ',', "1", 1, 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AcceptsNumberChar(*c.rule, c.character, c.text, c.start, c.end), c.accepted)
        << c.character << " in " << c.text << " [" << c.start << "," << c.end << "]";
}

}  // namespace
