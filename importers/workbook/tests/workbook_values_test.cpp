// Cell values as text: numbers in 15 digits of plain notation (1E20 whole,
// 1E300 "?", infinities), dates in both date systems and every locale
// order (value 61 is 1 March 1900, the year 3000 the last), times with the
// half second added (0.999999 is 24:00:00, whole days kept in the hours),
// RK numbers (integers, floats, divided by 100 exactly for numbers and by
// multiplying for dates), error names and the kinds of format texts.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "workbook_values.h"

namespace tabulo::importers {
namespace {

TEST(WorkbookValues, NumbersInPlainNotation) {
  WorkbookLocale locale;
  WorkbookLocale comma;
  comma.decimalSeparator = ',';
  const struct {
    double value;
    const WorkbookLocale* locale;
    const char* text;
  } cases[] = {
      {1234.5, &locale, "1234.5"},
      {0.000123, &locale, "0.000123"},
      {1e20, &locale, "100000000000000000000"},
      {1e300, &locale, "?"},
      {-2.5, &comma, "-2,5"},
      {0, &locale, "0"},
      {0.1 + 0.2, &locale, "0.3"},  // rounded to 15 digits
      {123456789012345678.0, &locale, "123456789012346000"},
      {std::numeric_limits<double>::infinity(), &locale, "ERR"},
      {-std::numeric_limits<double>::infinity(), &locale, "NA"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value, *c.locale), c.text) << c.value;
}

TEST(WorkbookValues, DatesInBothSystemsAndEveryOrder) {
  WorkbookLocale us;
  WorkbookLocale european;
  european.dateOrder = 1;
  european.dateSeparator = '.';
  WorkbookLocale iso;
  iso.dateOrder = 2;
  iso.dateSeparator = '-';
  EXPECT_EQ(DateText(36526, false, us), "1/1/2000");
  EXPECT_EQ(DateText(36526, true, us), "1/2/2004");
  EXPECT_EQ(DateText(36526.99, false, us), "1/1/2000");
  EXPECT_EQ(DateText(61, false, us), "3/1/1900");
  EXPECT_EQ(DateText(60, false, us), "2/28/1900");  // no 29 February 1900
  // Before the day that never was, serials count from 31 December 1899.
  EXPECT_EQ(DateText(1, false, us), "1/1/1900");
  EXPECT_EQ(DateText(59, false, us), "2/28/1900");
  EXPECT_EQ(DateText(59.75, false, us), "2/28/1900");
  EXPECT_EQ(DateText(1, true, us), "1/2/1904");
  EXPECT_EQ(DateText(36585, false, european), "29.2.2000");
  EXPECT_EQ(DateText(36526, false, iso), "2000-1-1");
  EXPECT_EQ(DateText(402133, false, us), "12/31/3000");
  EXPECT_EQ(DateText(402134, false, us), "");  // past the year 3000
  EXPECT_EQ(DateText(-700000, false, us), "");
}

TEST(WorkbookValues, TimesCountHoursPastADay) {
  WorkbookLocale locale;
  locale.timeSeparator = '.';
  EXPECT_EQ(TimeText(0.75, locale), "18.00.00");
  EXPECT_EQ(TimeText(0.999999, locale), "24.00.00");
  EXPECT_EQ(TimeText(1.25, locale), "30.00.00");
  EXPECT_EQ(TimeText(-0.5, locale), "-12.00.00");
  EXPECT_EQ(TimeText(18.5 / 24 + 5.0 / 86400, locale), "18.30.05");
}

uint32_t RkOfDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return uint32_t(bits >> 32);
}

TEST(WorkbookValues, RkNumbers) {
  WorkbookLocale locale;
  EXPECT_EQ(RkText(1234u << 2 | 3, FormatKind::kNumber, false, locale), "12.34");
  EXPECT_EQ(RkText(uint32_t(-7) << 2 | 2, FormatKind::kNumber, false, locale), "-7");
  EXPECT_EQ(RkText(RkOfDouble(2.5), FormatKind::kNumber, false, locale), "2.5");
  EXPECT_EQ(RkText(RkOfDouble(2.5) | 1, FormatKind::kNumber, false, locale), "0.025");
  EXPECT_EQ(RkText(3652600u << 2 | 3, FormatKind::kDate, false, locale), "1/1/2000");
  EXPECT_EQ(RkText(75u << 2 | 3, FormatKind::kTime, false, locale), "18:00:00");
}

TEST(WorkbookValues, ErrorNames) {
  const struct {
    uint8_t code;
    const char* text;
  } cases[] = {{0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
               {0x1D, "#NAME?"}, {0x24, "#NUM!"},  {0x2A, "#N/A"},    {0x99, "#ERR!"}};
  for (const auto& c : cases) EXPECT_EQ(ErrorCodeText(c.code), c.text);
}

TEST(WorkbookValues, KindsOfFormats) {
  const struct {
    const char* text;
    FormatKind kind;
  } cases[] = {
      {"d-mmm-yy", FormatKind::kDate},      {"0.00;[Red]0.00", FormatKind::kNumber},
      {"hh:mm", FormatKind::kTime},         {"mmm", FormatKind::kDate},
      {"#,##0.00", FormatKind::kNumber},    {"General", FormatKind::kNumber},
      {"[Red]d/m", FormatKind::kDate},      {"h:mm:ss AM/PM", FormatKind::kTime},
      // Codes in either case; quoted, escaped and bracketed letters are none.
      {"M/D/YYYY", FormatKind::kDate},      {"D-MMM-YY", FormatKind::kDate},
      {"YYYY", FormatKind::kDate},          {"HH:MM:SS", FormatKind::kTime},
      {"[h]:mm", FormatKind::kTime},        {"[$-409]h:mm AM/PM", FormatKind::kTime},
      {"mm:ss.00", FormatKind::kTime},      {"0 \"days\"", FormatKind::kNumber},
      {"0.0\\d", FormatKind::kNumber},     {"[Blue]0.00", FormatKind::kNumber},
      {"A/P", FormatKind::kTime},           {"[$-F800]dddd, mmmm dd, yyyy", FormatKind::kDate},
  };
  for (const auto& c : cases) EXPECT_EQ(KindOfFormatText(c.text), c.kind) << c.text;
  EXPECT_EQ(KindOfBuiltInFormat(14), FormatKind::kDate);
  EXPECT_EQ(KindOfBuiltInFormat(20), FormatKind::kTime);
  EXPECT_EQ(KindOfBuiltInFormat(46), FormatKind::kTime);
  EXPECT_EQ(KindOfBuiltInFormat(4), FormatKind::kNumber);
}

}  // namespace
}  // namespace tabulo::importers
