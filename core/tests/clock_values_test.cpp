// Clock values into dates, times, day numbers and value texts, checked against
// a table that Python's datetime wrote (testdata/make_clock_values.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "conversion/clock_values.h"
#include "value_text_cases.h"
#include "core/mac_clock.h"

namespace tabulo::core {
namespace {

// One data line of the table: a clock value, then the results expected for it. ReadRows reads the
// columns in this order, so a new field needs a matching column and a matching extraction there.
struct ClockRow {
  uint32_t clockSeconds;
  int year, month, day, hour, minute, second, weekday;
  int32_t dayNumber, daySeconds;
  std::string dateText, timeText;
};

// A file that cannot be opened makes the first getline fail and yields no rows rather than an
// error, so the caller has to check for an empty result.
std::vector<ClockRow> ReadRows() {
  std::ifstream file(TABULO_TEST_DATA_DIR "/clock_values.txt");
  std::vector<ClockRow> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    ClockRow row;
    in >> row.clockSeconds >> row.year >> row.month >> row.day >> row.hour >> row.minute >> row.second >>
        row.weekday >> row.dayNumber >> row.daySeconds >> row.dateText >> row.timeText;
    // Extraction with >> stops at blanks, so the table writes a blank inside a time text as an
    // underscore: 5:04:09_PM becomes 5:04:09 PM. Date texts are not converted and must contain no
    // blanks.
    std::replace(row.timeText.begin(), row.timeText.end(), '_', ' ');
    rows.push_back(row);
  }
  return rows;
}

TEST(ClockValues, AgreeWithPythonDatetime) {
  const std::vector<ClockRow> rows = ReadRows();
  // Without this check a missing table would let the loop run zero times and the test pass.
  ASSERT_FALSE(rows.empty());
  const TFileFormatRec format = tabulo::testing::UsFormat();
  for (const ClockRow& row : rows) {
    SCOPED_TRACE(row.clockSeconds);
    XNDateTimeRec clock;
    tabulo::SecondsToDate(row.clockSeconds, &clock);
    int32_t days = 0, seconds = 0;
    DateTimeToDays(&clock, &days);
    DateTimeToSeconds(&clock, &seconds);
    EXPECT_EQ(days, row.dayNumber);
    EXPECT_EQ(seconds, row.daySeconds);

    // Pascal text: a length byte followed by up to 255 characters.
    uint8_t text[256];
    DateTimeToDateText(&clock, text, &format);
    EXPECT_EQ(tabulo::testing::FromPascal(text), row.dateText);
    DateTimeToTimeText(&clock, text, &format);
    EXPECT_EQ(tabulo::testing::FromPascal(text), row.timeText);

    // The one-step conversion must give the same texts as the path through the clock record above.
    EXPECT_EQ(SecondsToValueText(&format, row.clockSeconds, kValueDate, text), 0);
    EXPECT_EQ(tabulo::testing::FromPascal(text), row.dateText);
    EXPECT_EQ(SecondsToValueText(&format, row.clockSeconds, kValueTime, text), 0);
    EXPECT_EQ(tabulo::testing::FromPascal(text), row.timeText);
  }
}

TEST(ClockValues, RecordsCarryTheirStatus) {
  // 15 March 1998, 17:04:09. That day was a Sunday, which the last field counts as 1.
  const XNDateTimeRec clock{1998, 3, 15, 17, 4, 9, 1};
  DateRec date;
  DateTimeToDRec(&clock, &date);
  EXPECT_EQ(date.status, kDateValid);
  EXPECT_EQ(date.fourDigitYear, 1);
  EXPECT_EQ(date.separator, 0);
  EXPECT_EQ(date.year, 1998);

  TimeRec time;
  // With no format the status is the same as with the twelve-hour format below.
  DateTimeToTRec(&clock, &time, nullptr);
  EXPECT_EQ(time.status, kTimeClock);
  EXPECT_EQ(time.precision, kTimeSeconds);
  TFileFormatRec format = tabulo::testing::UsFormat();
  DateTimeToTRec(&clock, &time, &format);
  EXPECT_EQ(time.status, kTimeClock);
  // Only the status follows this flag; the hour is stored as 17, not as 5.
  format.twelveHourClock = 0;
  DateTimeToTRec(&clock, &time, &format);
  EXPECT_EQ(time.status, kTimeClock24);
  EXPECT_EQ(time.hours, 17);
  EXPECT_EQ(time.minutes, 4);
  EXPECT_EQ(time.seconds, 9);
}

TEST(ClockValues, NumberFieldsGetEmptyTextOtherTypesFail) {
  const TFileFormatRec format = tabulo::testing::UsFormat();
  // The text starts out non-empty, so a length of 0 afterwards proves that the call wrote it.
  uint8_t text[256] = {3, 'a', 'b', 'c'};
  EXPECT_EQ(SecondsToValueText(&format, 86400, kValueNumber, text), 0);
  EXPECT_EQ(text[0], 0);
  text[0] = 3;
  EXPECT_NE(SecondsToValueText(&format, 86400, 1, text), 0);
  EXPECT_NE(NowToValueText(5, &format, text), 0);
}

TEST(ClockValues, NowIsTodaysDate) {
  const TFileFormatRec format = tabulo::testing::UsFormat();
  uint8_t text[256];
  ASSERT_EQ(NowToValueText(kValueDate, &format, text), 0);
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // tm_mon counts from 0 and tm_year from 1900, and nothing is padded: month 2, day 5, year 98
  // gives 3/5/1998.
  const std::string expected = std::to_string(local->tm_mon + 1) + "/" + std::to_string(local->tm_mday) + "/" +
                               std::to_string(local->tm_year + 1900);
  // Midnight may pass between the two readings.
  if (tabulo::testing::FromPascal(text) != expected) {
    const std::time_t later = std::time(nullptr);
    ASSERT_NE(std::localtime(&later)->tm_mday, local->tm_mday) << tabulo::testing::FromPascal(text);
  }
}

}  // namespace
}  // namespace tabulo::core
