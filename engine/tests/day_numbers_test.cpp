// Day numbers against Python's date.toordinal() (testdata/day_numbers.txt,
// written by tools/make_value_text_tables.py), both ways.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "value_text.h"

namespace {

// Each table line is converted in both directions, so an error that the two functions share still
// shows against Python's number.
TEST(DayNumbers, MatchPythonOrdinalsBothWays) {
  std::ifstream in(TABULO_TEST_DATA_DIR "/day_numbers.txt");
  ASSERT_TRUE(in) << "day_numbers.txt missing";
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    int year, month, day;
    long ordinal;
    ASSERT_EQ(4, std::sscanf(line.c_str(), "%d %d %d %ld", &year, &month, &day, &ordinal)) << line;
    DateRec date{int16_t(month), int16_t(day), int16_t(year), kDateValid, 1, 0};
    ASSERT_EQ(ordinal, Intl_DRecToDays(&date)) << line;
    DateRec back{};
    Intl_DaysToDRec(int32_t(ordinal), &back);
    ASSERT_EQ(kDateValid, back.status) << line;
    ASSERT_EQ(year, back.year) << line;
    ASSERT_EQ(month, back.month) << line;
    ASSERT_EQ(day, back.day) << line;
    ASSERT_EQ(1, back.fourDigitYear) << line;
    ++checked;
  }
  // A table holding just blank and comment lines would otherwise pass with nothing compared.
  EXPECT_GT(checked, 0);
}

// The last day, 1095727, is 31 December 3000: 3000 * 365 = 1095000, plus 750 - 30 + 7 = 727 leap
// days.
TEST(DayNumbers, EveryDayOfTheRangeComesBackAndNothingOutsideIt) {
  DateRec previous{};
  // Day 1 seeds the comparison with the day before, so the loop starts at 2.
  Intl_DaysToDRec(1, &previous);
  for (int32_t days = 2; days <= 1095727; ++days) {
    DateRec date;
    Intl_DaysToDRec(days, &date);
    ASSERT_EQ(kDateValid, date.status) << days;
    ASSERT_EQ(days, Intl_DRecToDays(&date)) << days;
    // Consecutive day numbers are consecutive dates.
    const bool nextDay = date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
    const bool nextMonth = date.year == previous.year && date.month == previous.month + 1 && date.day == 1;
    // The step from December to January; nextMonth cannot match it, since it needs the same year.
    const bool nextYear = date.year == previous.year + 1 && date.month == 1 && date.day == 1;
    ASSERT_TRUE(nextDay || nextMonth || nextYear) << days;
    previous = date;
  }
  // 0 and 1095728 lie directly outside the two ends of the range.
  for (int32_t outside : {0, -1, -730120, 1095728, 2000000000}) {
    DateRec date;
    Intl_DaysToDRec(outside, &date);
    EXPECT_EQ(kDateInvalid, date.status) << outside;
    EXPECT_EQ(0, date.month + date.day + date.year) << outside;
  }
}

}  // namespace
