// Number, date and time display texts against Python's decimal (half up)
// and datetime, the general number format against Python's exponent form,
// and the formats' edge cases.
#include "value_formats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "format_cases.h"

namespace tabulo::browse {
namespace {

// A number format is 36 raw bytes. The constructor sets only the flags at offset 0 and the decimal
// places at offset 18, both in the machine's own byte order; everything else stays zero until a
// test writes it by offset.
struct NumberFormat {
  uint8_t bytes[36] = {};
  NumberFormat(uint16_t flags, int16_t decimals = 0) {
    std::memcpy(bytes, &flags, 2);
    std::memcpy(bytes + 18, &decimals, 2);
  }
};

// Puts the negative style in byte 3, clear of the two flag bytes. FormatNumberValue is always
// handed a real bool, a local one when the caller does not ask whether the value was negative.
std::string Number(const std::string& text, uint16_t flags, int16_t decimals = 0, uint8_t negativeStyle = 0,
                   bool* negative = nullptr) {
  NumberFormat f(flags, decimals);
  f.bytes[3] = negativeStyle;
  bool ignored = false;
  return FormatNumberValue(text, f.bytes, DocFormats(), negative ? negative : &ignored);
}

TEST(NumberFormats, FixedDecimalsMatchPythonHalfUp) {
  for (const NumberCase& c : kNumberCases) {
    uint16_t flags = kNumberFixed | (c.thousands ? kNumberThousands : 0);
    EXPECT_EQ(Number(c.value, flags, int16_t(c.decimals)), c.shown) << c.value << " to " << c.decimals;
  }
}

// Large, small, negative and rounding edges, and random ones.
TEST(NumberFormats, TheGeneralFormatMatchesPython) {
  for (const GeneralCase& c : kGeneralCases) EXPECT_EQ(Number(c.value, kNumberExponent), c.shown) << c.value;
  // Its own decimal separator, and a text that is no number kept.
  NumberFormat comma(kNumberExponent);
  // Byte 12 holds the format's own decimal separator. The decimal places are zero here, yet four
  // digits follow the comma, so this form does not take its precision from offset 18.
  comma.bytes[12] = ',';
  bool ignored = false;
  EXPECT_EQ(FormatNumberValue("1234567890123", comma.bytes, DocFormats(), &ignored), "1,2346E+12");
  EXPECT_EQ(Number("n/a", kNumberExponent), "n/a");
}

TEST(NumberFormats, EdgeCases) {
  EXPECT_EQ(Number("?", kNumberFixed, 2), "?");
  EXPECT_EQ(Number("1234567", kNumberThousands), "1,234,567");
  EXPECT_EQ(Number("123", kNumberThousands), "123");
  // The as-entered flag wins over the fixed one: rounding to 0 places would have given 13.
  EXPECT_EQ(Number("12.5", kNumberAsEntered | kNumberFixed, 0), "12.5");
  EXPECT_EQ(Number("-12", 0, 0, 2), "(12)");
  // Starts true so that the next call has to clear it: -0 counts as zero and gets neither brackets
  // nor the negative mark.
  bool negative = true;
  EXPECT_EQ(Number("-0", kNumberNegativeColour, 0, 2, &negative), "0");
  EXPECT_FALSE(negative);
  EXPECT_EQ(Number("-3", kNumberNegativeColour, 0, 1, &negative), "3-");
  EXPECT_TRUE(negative);
  EXPECT_EQ(Number("0", kNumberZeroEmpty), "");
  // Under a fixed format a text without digits shows as empty, while the lone "?" above is kept.
  EXPECT_EQ(Number("abc", kNumberFixed, 2), "");
  // The value is scaled before it is rounded: 0.256 becomes 25.6, whereas rounding to one place
  // first would give 0.3 and so 30.0%.
  EXPECT_EQ(Number("0.256", kNumberSymbol | kNumberPercent | kNumberFixed, 1), "25.6%");
  NumberFormat boolean(kNumberBoolean);
  // Texts inside a format start with a length byte, so "\3Yes" takes 4 bytes. Offset 20 holds the
  // text for non-zero values, offset 28 the one for zero, -0 included.
  std::memcpy(boolean.bytes + 20, "\3Yes", 4);
  std::memcpy(boolean.bytes + 28, "\2No", 3);
  bool ignored = false;
  EXPECT_EQ(FormatNumberValue("-0", boolean.bytes, DocFormats(), &ignored), "No");
  EXPECT_EQ(FormatNumberValue("7", boolean.bytes, DocFormats(), &ignored), "Yes");
  NumberFormat currency(kNumberSymbol | kNumberSymbolLeads | kNumberFixed, 2);
  std::memcpy(currency.bytes + 4, "\1$", 2);
  // The minus sign goes before the leading currency symbol, not between it and the digits.
  EXPECT_EQ(FormatNumberValue("-5", currency.bytes, DocFormats(), &ignored), "-$5.00");
}

TEST(DateFormats, NumericAndLongFormsMatchPython) {
  uint8_t numeric[50] = {7, 0, 1, 1};
  uint8_t custom[50] = {1, 0, 1, 1, 0, 0, 3, 6, 1, 8};
  // The separators are counted texts 8 bytes apart; the copied sizes cover the length byte and the
  // characters, not the C terminator.
  std::memcpy(custom + 18, "\2, ", 3);
  std::memcpy(custom + 26, "\1 ", 2);
  std::memcpy(custom + 34, "\2, ", 3);
  for (const DateCase& c : kDateCases) {
    EXPECT_EQ(FormatDateValue(c.typed, numeric, DocFormats()), c.numeric);
    EXPECT_EQ(FormatDateValue(c.typed, custom, DocFormats()), c.longForm);
  }
  // With a zero first byte the date comes back as typed, its two-digit year included.
  uint8_t asEntered[50] = {0};
  EXPECT_EQ(FormatDateValue("3/4/99", asEntered, DocFormats()), "3/4/99");
  DocFormats yearFirst;
  // The format bytes equal those of the numeric form above, so the year-first order comes from the
  // document's formats alone.
  yearFirst.dateOrder = 2;
  uint8_t four[50] = {7, 0, 1, 1};
  EXPECT_EQ(FormatDateValue("2026/3/4", four, yearFirst), "2026/03/04");
  EXPECT_EQ(FormatDateValue("2/30/2026", four, DocFormats()), "2/30/2026");  // not a date: unchanged
}

TEST(TimeFormats, TwelveAndTwentyFourHoursMatchPython) {
  uint8_t twelve[34] = {kTimeHours | kTimeMinutes | kTimeSeconds, 0, 0, 1, 1};
  std::memcpy(twelve + 8, "\3 AM", 4);
  std::memcpy(twelve + 16, "\3 PM", 4);
  uint8_t twentyFour[34] = {kTimeHours | kTimeMinutes | kTime24, 0, 0, 1, 1};
  for (const TimeCase& c : kTimeCases) {
    EXPECT_EQ(FormatTimeValue(c.typed, twelve, DocFormats()), c.twelve);
    EXPECT_EQ(FormatTimeValue(c.typed, twentyFour, DocFormats()), c.twentyFour) << c.typed;
  }
}

// The 24-hour clock's text keeps all of its nine characters; the morning
// and afternoon texts their seven.
TEST(TimeFormats, TheTwentyFourHourTextShowsNineCharacters) {
  uint8_t twentyFour[34] = {kTimeHours | kTimeMinutes | kTime24, 0, 0, 0, 1};
  // The length byte and nine characters fill offsets 24 to 33, the very end of the 34-byte format.
  std::memcpy(twentyFour + 24, "\x09 h (24 h)", 10);
  EXPECT_EQ(FormatTimeValue("13:05", twentyFour, DocFormats()), "13:05 h (24 h)");
  uint8_t twelve[34] = {kTimeHours | kTimeMinutes, 0, 0, 0, 1};
  // 13:05 takes the afternoon text at offset 16, whose 8 bytes end right where the 24-hour text
  // begins.
  std::memcpy(twelve + 16, "\x07 in the", 8);
  EXPECT_EQ(FormatTimeValue("13:05", twelve, DocFormats()), "1:05 in the");
}

// Negative places count left of the decimal point: 1250 to hundreds is 12.5 hundreds, which half
// up makes 1300 and half to even would make 1200. A value rounded away leaves a single "0", and a
// carry may add a digit, as 999.5 does.
TEST(Rounding, NegativePlacesRoundInsideTheInteger) {
  EXPECT_EQ(RoundDigits("1250", -2), "1300");
  EXPECT_EQ(RoundDigits("49", -2), "0");
  EXPECT_EQ(RoundDigits("999.5", 0), "1000");
  EXPECT_EQ(RoundDigits("0.05", 1), "0.1");
}

}  // namespace
}  // namespace tabulo::browse
