// Number, date, time and counting functions given arguments beyond every
// range: the ends of 32 bits and one past them, the ends of the doubles'
// whole numbers (2^53), infinities made by 0^-1, not-a-numbers made by
// infinity minus infinity and by Sqrt(-1), and the invalid value of 0/0.
// Each one, in every argument position and written as every result type,
// gives a result (in the sanitizer build any overflow in the arithmetic
// would end the process); a date that is no day of the calendar gives the
// invalid value where a day count is asked, and no weekday.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_test_resources.h"
#include "calc_test_source.h"

namespace tabulo::core {
namespace {

using testing::CompileForRecord;
using testing::MakeRecordField;
using testing::RecordFormulaDocument;
using testing::TestFieldSource;

const char* const kHostileArguments[] = {
    "2147483647",          "2147483648",          "(-2147483648)",    "(-2147483649)",
    "9007199254740992",    "(-9007199254740992)", "0^-1",             "(-(0^-1))",
    "((0^-1) - (0^-1))",   "(0/0)",               "Sqrt(-1)",         "((0^-1) * 0)",
    "(2147483647 * 7 + 6)",
};

struct Function {
  const char* name;
  std::vector<std::string> ordinaryArguments;
};

// Every function that reads a number, a date, a time or a count, with
// arguments it takes in its ordinary use.
const Function kFunctions[] = {
    {"Abs", {"1"}},
    {"ArcTan", {"1"}},
    {"Cos", {"1"}},
    {"Sin", {"1"}},
    {"Tan", {"1"}},
    {"Exp", {"1"}},
    {"Ln", {"2"}},
    {"Log10", {"2"}},
    {"Degrees", {"1"}},
    {"Radians", {"1"}},
    {"Sign", {"1"}},
    {"Sqrt", {"4"}},
    {"IntegerPart", {"2.5"}},
    {"RoundTo", {"2.5", "1"}},
    {"TruncateTo", {"2.5", "1"}},
    {"Remainder", {"7", "3"}},
    {"FutureValue", {"100", "0.05", "10"}},
    {"PresentValue", {"100", "0.05", "10"}},
    {"LoanPayment", {"1000", "0.05", "10"}},
    {"NumberAsText", {"1"}},
    {"MakeDate", {"1", "1", "2000"}},
    {"DayOfMonth", {"730000"}},
    {"MonthOf", {"730000"}},
    {"YearOf", {"730000"}},
    {"WeekdayNumber", {"730000"}},
    {"WeekdayName", {"730000"}},
    {"MonthName", {"730000"}},
    {"DayOfYear", {"730000"}},
    {"WeekOfYear", {"730000"}},
    {"FiscalWeekOfYear", {"730000", "2"}},
    {"DateAsText", {"730000"}},
    {"HourOf", {"3661"}},
    {"MinuteOf", {"3661"}},
    {"SecondOf", {"3661"}},
    {"MakeTime", {"1", "2", "3"}},
    {"TimeAsText", {"3661"}},
    {"LeftChars", {"\"abc\"", "2"}},
    {"RightChars", {"\"abc\"", "2"}},
    {"MidChars", {"\"abcdef\"", "2", "3"}},
    {"ReplaceRange", {"\"abcdef\"", "2", "3", "\"x\""}},
    {"FindPosition", {"\"abcabc\"", "\"b\"", "1", "1"}},
    {"FirstWords", {"\"one two three\"", "2"}},
    {"LastWords", {"\"one two three\"", "2"}},
    {"WordRange", {"\"one two three\"", "2", "1"}},
    {"Choose", {"1", "\"a\"", "\"b\""}},
    {"Sum", {"1", "2"}},
    {"Average", {"1", "2"}},
    {"StdDevSample", {"1", "2"}},
    {"StdDevPopulation", {"1", "2"}},
};

class CalcHostileArguments : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testing::UseCalcResources()); }

  std::string Run(const std::string& formula, uint8_t resultType) {
    CalcCompileOutcome compiled = CompileForRecord(document, fields, formula);
    if (!compiled.compiled) return "#" + std::to_string(compiled.error);
    return fields.Evaluate(compiled.code, resultType).text;
  }

  TestFieldSource fields;
  RecordFormulaDocument document{fields};
};

std::string Call(const Function& function, size_t position, const std::string& argument) {
  std::string formula = std::string(function.name) + "(";
  for (size_t i = 0; i < function.ordinaryArguments.size(); ++i) {
    if (i > 0) formula += ", ";
    formula += i == position ? argument : function.ordinaryArguments[i];
  }
  return formula + ")";
}

TEST_F(CalcHostileArguments, EveryFunctionGivesAResult) {
  int evaluated = 0;
  for (const Function& function : kFunctions) {
    for (size_t position = 0; position < function.ordinaryArguments.size(); ++position) {
      for (const char* argument : kHostileArguments) {
        const std::string formula = Call(function, position, argument);
        // A compile error would mean the argument never reached the function.
        CalcCompileOutcome compiled = CompileForRecord(document, fields, formula);
        ASSERT_TRUE(compiled.compiled) << formula << ": error " << compiled.error;
        for (uint8_t resultType : {1, 2, 3, 4}) {
          fields.Evaluate(compiled.code, resultType);
          ++evaluated;
        }
      }
    }
  }
  EXPECT_GT(evaluated, 2000);
}

// Beyond the calendar (years 1 to 3000) a day count has no answer, and a
// day count beyond 32 bits no weekday; the parts of a date that is no day
// are 0, as are the parts of a time beyond its longest.
TEST_F(CalcHostileArguments, DatesBeyondTheCalendarGiveTheInvalidValue) {
  for (const char* argument : kHostileArguments) {
    const std::string a = argument;
    for (const char* counter : {"DayOfYear(", "WeekOfYear("}) {
      EXPECT_EQ(Run(counter + a + ")", 2), "?") << counter << a;
    }
    EXPECT_EQ(Run("FiscalWeekOfYear(" + a + ", 2)", 2), "?") << a;
    for (const char* part : {"DayOfMonth(", "MonthOf(", "YearOf("}) {
      EXPECT_EQ(Run(part + a + ")", 2), "0") << part << a;
    }
    // The weekday: only where the argument's whole number fits 32 bits.
    const std::string weekday = Run("WeekdayNumber(" + a + ")", 2);
    const std::string name = Run("WeekdayName(" + a + ")", 1);
    if (weekday == "?") {
      EXPECT_EQ(name, "") << a;
    } else {
      EXPECT_TRUE(weekday.size() == 1 && weekday[0] >= '1' && weekday[0] <= '7') << a << " gave " << weekday;
    }
    // A time beyond the longest reads as the longest time's marker, minus
    // 32767 hours; no time (a not-a-number) as 0.
    const std::string hours = Run("HourOf(" + a + ")", 2);
    EXPECT_TRUE(hours == "-32767" || hours == "0") << a << " gave " << hours;
    EXPECT_EQ(Run("MinuteOf(" + a + ") + SecondOf(" + a + ")", 2), "0") << a;
  }
  for (const char* beyond : {"2147483648", "(-2147483649)", "9007199254740992", "0^-1", "((0^-1) - (0^-1))"}) {
    EXPECT_EQ(Run(std::string("WeekdayNumber(") + beyond + ")", 2), "?") << beyond;
    EXPECT_EQ(Run(std::string("WeekdayName(") + beyond + ")", 1), "") << beyond;
  }
  // A year the date record cannot hold makes no date.
  EXPECT_EQ(Run("MakeDate(1, 1, 40000)", 2), "?");
  EXPECT_EQ(Run("MakeDate(2147483647, 1, 2000)", 2), "?");
  EXPECT_EQ(Run("DateAsText(MakeDate(1, 1, -2147483648))", 1), "?");
}

}  // namespace
}  // namespace tabulo::core
