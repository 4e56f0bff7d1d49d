// Random texts and random index bytes through every conversion: nothing reads
// or writes out of bounds (the sanitizer build watches), every record ends in a
// defined status, and every valid value survives writing and reading back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "value_text.h"
#include "value_text_cases.h"

namespace tabulo {
namespace {

// Adds the one suffix UsFormat leaves unset, so the time test can switch between the 12-hour and
// 24-hour clock on one format.
TFileFormatRec UsFormatWith24HourSuffix() {
  TFileFormatRec format = testing::UsFormat();
  testing::ToPascal(" h", format.suffix24);
  return format;
}

// Texts built mostly from characters that mean something to the parsers.
std::string RandomText(std::mt19937& random) {
  // Digits fill 40 of the 69 places, so more than half of the picks are digits and numbers arise
  // often enough to be valid.
  static const std::string kAlphabet = "0123456789012345678901234567890123456789 ,./:-()-:/ ampAMPhYyNnTtFfe$";
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<int> pick(0, int(kAlphabet.size()) - 1);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string text;
  // About 3 texts in 100 are 200 to 214 bytes long, the others 0 to 14, so empty input occurs too.
  // All stay below the 255 bytes at which ToPascal cuts.
  const int count = percent(random) < 3 ? 200 + length(random) : length(random);
  for (int i = 0; i < count; ++i) {
    const int roll = percent(random);
    // Rolls 0 to 3 give the byte 0xCA, 4 and 5 a zero byte, 6 to 9 any byte, and the other 90 the
    // alphabet. Zero bytes are legal here because the texts carry a length rather than a
    // terminator.
    if (roll < 4) {
      text += char(0xCA);
    } else if (roll < 6) {
      text += char(0);
    } else if (roll < 10) {
      text += char(anyByte(random));
    } else {
      text += kAlphabet[pick(random)];
    }
  }
  return text;
}

// Texts shaped like dates: up to three digit runs joined by one separator,
// sometimes with spaces around or a stray character.
std::string RandomDateLikeText(std::mt19937& random) {
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> digitCount(1, 4);
  std::uniform_int_distribution<int> digit(0, 9);
  static const std::string kSeparators = "/-. x";
  // Drawn once per text, so all runs are joined by the same character; each of the five is equally
  // likely.
  const char separator = kSeparators[percent(random) % kSeparators.size()];
  const int parts = percent(random) < 30 ? 2 : 3;
  std::string text = percent(random) < 10 ? " " : "";
  for (int p = 0; p < parts; ++p) {
    if (p > 0) text += separator;
    // The remainder form maps 1, 2, 3, 4 to 2, 3, 1, 2 digits, which favours two-digit runs. Only
    // runs after the first can take the plain count and so reach four digits, as a year may need.
    const int count = p == 0 || percent(random) < 50 ? digitCount(random) % 3 + 1 : digitCount(random);
    for (int d = 0; d < count; ++d) text += char('0' + digit(random));
  }
  if (percent(random) < 10) text += RandomText(random).substr(0, 2);
  return text;
}

// Accepts an optional leading minus, then digits with at most one point. "-12.5" passes; an empty
// text and "-" fail because nothing follows the sign, "1.2.3" fails at the second point and
// "1,000" at the comma.
bool IsCanonicalNumber(const std::string& digits) {
  size_t i = digits.size() > 0 && digits[0] == '-' ? 1 : 0;
  if (i == digits.size()) return false;
  bool point = false;
  for (; i < digits.size(); ++i) {
    if (digits[i] == '.') {
      if (point) return false;
      point = true;
    } else if (digits[i] < '0' || digits[i] > '9') {
      return false;
    }
  }
  return true;
}

TEST(ValueTextRandomInput, NumbersEndInADefinedStateAndKeepTheirValue) {
  // A fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const TFileFormatRec format = UsFormatWith24HourSuffix();
  int valid = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string input = RandomText(random);
    uint8_t text[256], written[256], index[256];
    testing::ToPascal(input, text);
    NumRec number;
    Intl_NumStrToNRec(text, &number, &format);
    ASSERT_LE(number.status, kNumInvalid) << testing::Quote(input);
    ASSERT_LE(number.digits[0], kNumRecMaxDigits) << testing::Quote(input);
    // Both writers run before the status is looked at, so they also have to cope with empty and
    // invalid records.
    Intl_NRecToNumStr(&number, written, &format);
    Intl_NRecToIndex(&number, index);
    if (number.status == kNumValid || number.status == kNumValidParenthesized) {
      const std::string digits = testing::FromPascal(number.digits);
      ASSERT_TRUE(IsCanonicalNumber(digits)) << testing::Quote(input) << " -> " << digits;
      NumRec back;
      Intl_IndexToNRec(index, &back);
      ASSERT_EQ(digits, testing::FromPascal(back.digits)) << testing::Quote(input);
      NumRec reread;
      Intl_NumStrToNRec(written, &reread, &format);
      ASSERT_EQ(digits, testing::FromPascal(reread.digits)) << testing::Quote(input);
      // The index trip compares digits only, but the written text must also bring back the status:
      // a number read as kNumValidParenthesized has to be written so that it reads as one again.
      ASSERT_EQ(number.status, reread.status) << testing::Quote(input);
      ++valid;
    }
  }
  // The round-trip checks run only for valid input; without this floor, a parser that refused
  // everything would pass.
  EXPECT_GT(valid, 1000) << "too few valid numbers to test anything";
}

TEST(ValueTextRandomInput, DatesEndInADefinedStateAndKeepTheirValue) {
  std::mt19937 random(8);
  TFileFormatRec format = UsFormatWith24HourSuffix();
  int valid = 0;
  for (int i = 0; i < 20000; ++i) {
    // Steps through date orders 0 to 5. The same format writes and rereads the text, so both sides
    // agree on the order.
    format.dateOrder = uint8_t(i % 6);
    const std::string input = i % 4 == 0 ? RandomText(random) : RandomDateLikeText(random);
    uint8_t text[256], written[256], index[256];
    testing::ToPascal(input, text);
    DateRec date;
    Intl_DateStrToDRec(text, &date, &format, uint8_t(i % 2), 0);
    ASSERT_LE(date.status, kDateInvalid) << testing::Quote(input);
    if (date.status >= kDateEmpty) {
      // The OR is zero only when month, day and year are all zero, so a record without a date may
      // not keep leftover parts.
      ASSERT_EQ(0, date.month | date.day | date.year) << testing::Quote(input);
    }
    Intl_DRecToDateStr(&date, written, &format);
    Intl_DRecToIndex(&date, index);
    if (date.status == kDateValid || date.status == kDateValidCurrentYear) {
      DateRec reread;
      Intl_DateStrToDRec(written, &reread, &format, 1, 1);
      // Plain kDateValid is required even if the first reading gave kDateValidCurrentYear, so the
      // written text has to read back as a full date.
      ASSERT_EQ(kDateValid, reread.status) << testing::Quote(input) << " written " << testing::Quote(testing::FromPascal(written));
      // Equal day numbers stand for equal day, month and year in one comparison.
      ASSERT_EQ(Intl_DRecToDays(&date), Intl_DRecToDays(&reread)) << testing::Quote(input);
      DateRec back;
      Intl_IndexToDRec(index, &back);
      ASSERT_EQ(Intl_DRecToDays(&date), Intl_DRecToDays(&back)) << testing::Quote(input);
      ++valid;
    }
  }
  EXPECT_GT(valid, 1000) << "too few valid dates to test anything";
}

TEST(ValueTextRandomInput, TimesEndInADefinedStateAndKeepTheirValue) {
  std::mt19937 random(9);
  TFileFormatRec format = UsFormatWith24HourSuffix();
  int valid = 0;
  for (int i = 0; i < 20000; ++i) {
    // The clock alternates every text and the parser's flag is set on every third, so six texts in
    // a row cover each pairing of the two.
    format.twelveHourClock = uint8_t(i % 2);
    const std::string input = RandomText(random);
    uint8_t text[256], written[256], index[256];
    testing::ToPascal(input, text);
    TimeRec time;
    Intl_TimeStrToTRec(text, &time, &format, uint8_t(i % 3 == 0));
    ASSERT_LE(time.status, kTimeInvalid) << testing::Quote(input);
    ASSERT_LE(time.precision, kTimeSeconds) << testing::Quote(input);
    Intl_TRecToTimeStr(&time, written, &format);
    Intl_TRecToIndex(&time, index);
    if (time.status <= kTimeClock24) {
      TimeRec reread;
      Intl_TimeStrToTRec(written, &reread, &format, 0);
      // The status may differ from the first reading as long as it stays in the valid range; what
      // must be kept is the second count.
      ASSERT_LE(reread.status, kTimeClock24) << testing::Quote(input) << " written " << testing::Quote(testing::FromPascal(written));
      ASSERT_EQ(Intl_TRecToSeconds(&time), Intl_TRecToSeconds(&reread)) << testing::Quote(input);
      TimeRec back;
      Intl_IndexToTRec(index, &back);
      ASSERT_EQ(Intl_TRecToSeconds(&time), Intl_TRecToSeconds(&back)) << testing::Quote(input);
      ++valid;
    } else {
      // Each status above kTimeClock24 must carry the marker value in hours.
      ASSERT_EQ(kTimeInvalidHours, time.hours);
    }
  }
  EXPECT_GT(valid, 1000) << "too few valid times to test anything";
}

TEST(ValueTextRandomInput, DamagedIndexFormsDecodeWithoutHarm) {
  std::mt19937 random(10);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> length(0, 12);
  const TFileFormatRec format = UsFormatWith24HourSuffix();
  for (int i = 0; i < 20000; ++i) {
    // Zeroed first, so bytes beyond the declared length have a known value.
    uint8_t index[256] = {};
    // Every fiftieth form claims the full 255 bytes and fills the array to its end; the others
    // claim 0 to 12, including the empty form.
    index[0] = uint8_t(i % 50 == 0 ? 255 : length(random));
    // The counter is an int because a uint8_t would wrap after 255 and never end the loop.
    for (int b = 1; b <= index[0]; ++b) index[b] = uint8_t(anyByte(random));
    uint8_t text[256];
    // The same bytes go through each type code, whether or not they suit it. The text is not
    // checked; the call only has to stay within its buffers.
    for (int16_t type : {int16_t(2), int16_t(3), int16_t(4), int16_t(9)}) {
      Intl_IndexToStr(type, index, &format, text);
    }
    NumRec number;
    Intl_IndexToNRec(index, &number);
    ASSERT_LE(number.digits[0], kNumRecMaxDigits);
    DateRec date;
    Intl_IndexToDRec(index, &date);
    ASSERT_TRUE(date.status == kDateValid || date.status == kDateInvalid);
    if (date.status == kDateValid) {
      DateRec check;
      Intl_DaysToDRec(Intl_DRecToDays(&date), &check);
      // A date the decoder calls valid must have a day that survives the trip through its day
      // number, so random bytes cannot pass as a day the calendar lacks.
      ASSERT_EQ(date.day, check.day);
    }
    TimeRec time;
    Intl_IndexToTRec(index, &time);
  }
}

}  // namespace
}  // namespace tabulo
