// Typed value text checks: each data type with valid, not clean, invalid and
// empty texts, loose and strict, and the rewrite of a date without a year.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "conversion/value_check.h"
#include "value_text_cases.h"
#include "value_text.h"

namespace tabulo::core {
namespace {

struct CheckCase {
  int16_t type;
  const char* text;
  bool strict;
  int16_t result;
};

const CheckCase kCases[] = {
    {kValueNumber, "12.5", false, 0},
    {kValueNumber, "12.5", true, 0},
    {kValueNumber, "(12)", true, 0},
    {kValueNumber, "", true, 0},
    {kValueNumber, "abc", false, 0},
    {kValueNumber, "abc", true, kAlertBadNumber},
    {kValueNumber, "12abc", true, kAlertBadNumber},
    {kValueDate, "3/15/1998", false, 0},
    {kValueDate, "3/15/1998", true, 0},
    {kValueDate, "3/15/98", false, 0},
    {kValueDate, "3/15/98", true, kAlertBadDate},
    {kValueDate, "13/45", false, kAlertBadDate},
    {kValueDate, "2/30/1998", false, kAlertBadDate},
    {kValueDate, "0/0/0", false, kAlertBadDate},
    {kValueDate, "", false, 0},
    {kValueDate, "", true, 0},
    {kValueTime, "12:30", false, 0},
    {kValueTime, "1:05:09 PM", true, 0},
    {kValueTime, "", false, 0},
    // The strict time parse wants at least hours and minutes, so an empty
    // text is refused too.
    {kValueTime, "", true, kAlertBadTime},
    {kValueTime, "12", false, 0},
    {kValueTime, "12", true, kAlertBadTime},
    {kValueTime, "25:00", false, 0},
    {kValueTime, "25:00", true, kAlertBadTime},
    {kValueTime, "abc", false, kAlertBadTime},
    {kValueTime, "abc", true, kAlertBadTime},
    {1, "anything at all", true, 0},
    {5, "abc", true, 0},
};

TEST(ValidateValueText, TableOfTypesAndTexts) {
  const TFileFormatRec format = tabulo::testing::UsFormat();
  for (const CheckCase& c : kCases) {
    uint8_t text[256];
    tabulo::testing::ToPascal(c.text, text);
    EXPECT_EQ(ValidateValueText(c.type, text, &format, c.strict), c.result)
        << "type " << c.type << " text '" << c.text << "' strict " << c.strict;
  }
}

TEST(ValidateValueText, DateWithoutYearGetsTheCurrentYearWritten) {
  const TFileFormatRec format = tabulo::testing::UsFormat();
  uint8_t text[256];
  tabulo::testing::ToPascal("3/15", text);
  ASSERT_EQ(ValidateValueText(kValueDate, text, &format, false), 0);
  const std::time_t now = std::time(nullptr);
  const int year = std::localtime(&now)->tm_year + 1900;
  EXPECT_EQ(tabulo::testing::FromPascal(text), "3/15/" + std::to_string(year));
}

TEST(ValidateValueText, OtherTextsAreLeftAsTyped) {
  const TFileFormatRec format = tabulo::testing::UsFormat();
  for (const char* typed : {"03/15/1998", "abc", "3/15/98"}) {
    uint8_t text[256];
    tabulo::testing::ToPascal(typed, text);
    // Valid or not, the text is what this test looks at.
    static_cast<void>(ValidateValueText(kValueDate, text, &format, false));
    EXPECT_EQ(tabulo::testing::FromPascal(text), typed);
  }
}

// Whether a typed date is a real day, by Python's datetime
// (testdata/make_date_validity.py), loose and strict alike.
TEST(ValidateValueText, DatesAgreeWithPythonDatetime) {
  const TFileFormatRec format = tabulo::testing::UsFormat();
  std::ifstream file(TABULO_TEST_DATA_DIR "/date_validity.txt");
  ASSERT_TRUE(file.is_open());
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string typed;
    int valid = 0;
    in >> typed >> valid;
    for (bool strict : {false, true}) {
      uint8_t text[256];
      tabulo::testing::ToPascal(typed, text);
      EXPECT_EQ(ValidateValueText(kValueDate, text, &format, strict), valid ? 0 : kAlertBadDate)
          << typed << " strict " << strict;
      EXPECT_EQ(tabulo::testing::FromPascal(text), typed);
    }
  }
}

}  // namespace
}  // namespace tabulo::core
