// Clock conversions checked against a table that Python's datetime wrote
// (testdata/make_clock_table.py): every clock value converts to the date the
// table names, and every date converts back to its clock value.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/mac_clock.h"

namespace {

// Checks SecondsToDate and Date2Secs separately against rows read from a text file, then on a few
// fixed dates that need no file. LoadClockTable parses the rows once per table test, and each test
// sends every row through one direction. Dates are compared as the text Describe builds, so a
// mismatch prints as a readable date.
struct ClockRow {
  uint32_t seconds;
  XNDateTimeRec date;
};

std::vector<ClockRow> LoadClockTable() {
  std::vector<ClockRow> rows;
  std::ifstream in(std::string(TABULO_TEST_DATA_DIR) + "/clock_table.txt");
  uint32_t seconds;
  int year, month, day, hour, minute, second, dayOfWeek;
  // Stops at the first row that lacks a field or cannot be read. A file that does not open gives
  // an empty vector, which the size check in the first test reports.
  while (in >> seconds >> year >> month >> day >> hour >> minute >> second >> dayOfWeek) {
    rows.push_back({seconds,
                    {static_cast<int16_t>(year), static_cast<int16_t>(month),
                     static_cast<int16_t>(day), static_cast<int16_t>(hour),
                     static_cast<int16_t>(minute), static_cast<int16_t>(second),
                     static_cast<int16_t>(dayOfWeek)}});
  }
  return rows;
}

std::string Describe(const XNDateTimeRec& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) +
         " " + std::to_string(d.hour) + ":" + std::to_string(d.minute) + ":" +
         std::to_string(d.second) + " dow " + std::to_string(d.dayOfWeek);
}

TEST(Clock, SecondsToDateMatchesPythonDatetime) {
  const std::vector<ClockRow> rows = LoadClockTable();
  ASSERT_GT(rows.size(), 1000u) << "clock table missing";
  // The table has to reach both ends of the unsigned 32-bit clock, 0 and 2^32 - 1.
  EXPECT_EQ(rows.front().seconds, 0u);
  EXPECT_EQ(rows.back().seconds, 4294967295u);
  for (const ClockRow& row : rows) {
    XNDateTimeRec got{};
    tabulo::SecondsToDate(row.seconds, &got);
    ASSERT_EQ(Describe(got), Describe(row.date)) << "seconds " << row.seconds;
  }
}

TEST(Clock, Date2SecsMatchesPythonDatetime) {
  for (const ClockRow& row : LoadClockTable()) {
    XNDateTimeRec date = row.date;
    date.dayOfWeek = 99;  // not read
    // Starts at 1 so that the row for second 0 fails if nothing is written.
    uint32_t seconds = 1;
    tabulo::Date2Secs(&date, &seconds);
    ASSERT_EQ(seconds, row.seconds) << Describe(row.date);
  }
}

TEST(Clock, Date2SecsOfLandmarks) {
  // January and February 1904 have 31 + 29 = 60 days, as 1904 is a leap year, so the whole year
  // has 366.
  const struct {
    XNDateTimeRec date;
    uint32_t seconds;
  } cases[] = {
      {{1904, 1, 1, 0, 0, 0, 0}, 0},
      {{1904, 3, 1, 0, 0, 0, 0}, 60u * 86400},
      {{1905, 1, 1, 0, 0, 0, 0}, 366u * 86400},
  };
  for (const auto& c : cases) {
    uint32_t seconds = 12345;
    tabulo::Date2Secs(&c.date, &seconds);
    EXPECT_EQ(seconds, c.seconds) << Describe(c.date);
  }
}

// 2000 is a leap year because it divides by 400; the rule for centuries alone would lose this day.
TEST(Clock, LeapDayOf2000RoundTrips) {
  const XNDateTimeRec leapDay{2000, 2, 29, 13, 14, 15, 0};
  uint32_t seconds = 0;
  tabulo::Date2Secs(&leapDay, &seconds);
  XNDateTimeRec back{};
  tabulo::SecondsToDate(seconds, &back);
  EXPECT_EQ(back.year, 2000);
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.day, 29);
  EXPECT_EQ(back.hour, 13);
  EXPECT_EQ(back.minute, 14);
  EXPECT_EQ(back.second, 15);
}

}  // namespace
