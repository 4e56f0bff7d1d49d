// Engine date texts against Python's datetime and strftime
// (testdata/date_texts.tsv, written by make_date_texts.py), and the date
// parser's faults with the engine's messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base_convert.h"
#include "flat_dates.h"
#include "sql_test_connection.h"
#include "table_file.h"

// Checks the engine's date conversions in both directions, number to text and text to number. A
// table of expected texts drives the bulk check: a row's first field picks the Julian formatter,
// the timestamp formatter or, for other kinds, the parser, which must get the number back from the
// text. The remaining tests pin the blank date, the parser's shortcuts and its refusals. A refused
// text must leave the caller's value as it was and its reason in takeError.
TEST_F(EngineTest, DateTextsMatchPython) {
  std::vector<TableRow> rows = readTable(std::string(TABULO_TEST_DATA_DIR) + "/date_texts.tsv");
  ASSERT_GT(rows.size(), 3000u);
  for (const TableRow& row : rows) {
    SCOPED_TRACE(row.line);
    const std::vector<std::string>& f = row.fields;
    ASSERT_EQ(f.size(), 5u);
    double number = std::strtod(f[1].c_str(), nullptr);
    auto format = static_cast<int16_t>(std::stoi(f[2]));
    // The word none stands for a zero separator, which asks for a text without separators.
    char separator = f[3] == "none" ? '\0' : f[3][0];
    char text[32];
    if (f[0] == "julian") {
      JulianToString(number, format, separator, text);
      EXPECT_EQ(std::string(text), f[4]);
    } else if (f[0] == "timestamp") {
      TimestampToString(number, format, text);
      EXPECT_EQ(std::string(text), f[4]);
    } else {
      double parsed = 0;
      ASSERT_EQ(parseDateText(f[4].c_str(), static_cast<SQLLEN>(f[4].size()), format, separator, &parsed), kQeSuccess)
          << takeError().second;
      // Near day 2,450,000 neighbouring doubles lie about 4.7e-10 days apart, so 1e-9 allows
      // roughly two steps, under 0.1 ms.
      EXPECT_NEAR(parsed, number, 1e-9);
    }
  }
}

TEST_F(EngineTest, BlankDateTexts) {
  char text[32];
  // The blank date keeps the width of a real one: two, two and four blanks around the separators
  // here, six blanks in the short form below.
  JulianToString(kFlatBlankDate, 10, '/', text);
  EXPECT_STREQ(text, "  /  /    ");
  JulianToString(kFlatBlankDate, 2, 0, text);
  EXPECT_STREQ(text, "      ");
  // Starting from 9 proves that the call writes the zeros itself.
  SQLSMALLINT year = 9;
  SQLUSMALLINT month = 9, day = 9;
  JulianToYrMoDy(kFlatBlankDate, &year, &month, &day);
  EXPECT_EQ(year + month + day, 0);
  // A whole day number is midnight, which the 12-hour clock shows as 12:00:00 AM.
  TimestampToString(BaseDateToJulian(2001, 3, 4), 0, text);
  EXPECT_STREQ(text, "03/04/01 12:00:00 AM");
}

TEST_F(EngineTest, ParseDateTextRules) {
  double value = 0;
  DATE_STRUCT today = baseToday();
  struct Good { const char* text; int y, m, d; double hours; };
  // A two-digit 99 means 1999, while 0099 is taken as the year 99. Hours are decimal: 10:30 is
  // 10.5, or 0.4375 of a day.
  const Good good[] = {
      {"2/29/2000", 2000, 2, 29, 0},  {"12/31/99", 1999, 12, 31, 0}, {"12/31/0099", 99, 12, 31, 0},
      {"12/31/1999 10:30:00", 1999, 12, 31, 10.5}, {" 1/2/2003 ", 2003, 1, 2, 0}, {"1/2/2003 7", 2003, 1, 2, 7},
  };
  for (const Good& g : good) {
    ASSERT_EQ(parseDateText(g.text, -1, 0, '/', &value), kQeSuccess) << g.text;
    EXPECT_NEAR(value, BaseDateToJulian(g.y, g.m, g.d) + g.hours / 24.0, 1e-9) << g.text;
  }
  // Without a year the current one is used, under either format.
  ASSERT_EQ(parseDateText("7/4", -1, 0, '/', &value), kQeSuccess);
  EXPECT_EQ(value, BaseDateToJulian(today.year, 7, 4));
  ASSERT_EQ(parseDateText("7/4", -1, 2, '/', &value), kQeSuccess);
  EXPECT_EQ(value, BaseDateToJulian(today.year, 7, 4));
  // All zeros is the blank date, not an error.
  ASSERT_EQ(parseDateText("0/0/0", -1, 0, '/', &value), kQeSuccess);
  EXPECT_EQ(value, kFlatBlankDate);

  struct Bad { const char* text; const char* message; };
  const Bad bad[] = {
      {"2/30/99", "Incorrect day: 2/30/99 "},     {"2/29/1900", "Incorrect day: 2/29/1900 "},
      {"7", "Incorrect day: 7 "},                 {"13/1/2000", "Incorrect month: 13/1/2000 "},
      {"1/1/2000 24:00:00", "Incorrect hour: 1/1/2000 24:00:00 "},
      {"1/1/2000 10:60:00", "Incorrect minute: 1/1/2000 10:60:00 "},
      {"1/1/2000 10:30:60", "Incorrect second: 1/1/2000 10:30:60 "},
      {"12/31/1999 10:30:00.5", "Invalid date value: 12/31/1999 10:30:00.5 "},
      {"1-1-2000", "Invalid date value: 1-1-2000 "},
  };
  for (const Bad& b : bad) {
    // The 123 must survive each refusal.
    value = 123.0;
    EXPECT_EQ(parseDateText(b.text, -1, 0, '/', &value), kQeFailure) << b.text;
    EXPECT_EQ(value, 123.0);
    auto [state, text] = takeError();
    EXPECT_EQ(state, "42000") << b.text;
    EXPECT_EQ(text, b.message);
  }
}

TEST_F(EngineTest, YearsOutsideTheCalendarAreRefused) {
  double value = 5;
  EXPECT_EQ(parseDateText("1/1/38263", -1, 0, '/', &value), kQeFailure);
  EXPECT_EQ(takeError().second, "Invalid date value: 1/1/38263 ");
  // A zero year with a real month and day is refused, unlike 0/0/0 above.
  EXPECT_EQ(parseDateText("01/01/0000", -1, 0, '/', &value), kQeFailure);
  EXPECT_EQ(takeError().first, "42000");
  EXPECT_EQ(value, 5);
  ASSERT_EQ(parseDateText("12/31/9999", -1, 0, '/', &value), kQeSuccess);
  EXPECT_EQ(value, BaseDateToJulian(9999, 12, 31));
}
