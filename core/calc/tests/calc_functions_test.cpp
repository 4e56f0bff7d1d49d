// The built-in functions: a generated table per family (numbers, rounding,
// remainders, financial functions, lists, dates and times) whose expected
// results Python computed independently (testdata/make_function_cases.py),
// hand-checked text functions, conditionals, and aggregates over the
// repetitions of a field.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "calc_environment.h"
#include "calc_evaluator.h"
#include "calc_number_text.h"
#include "calc_test_resources.h"
#include "calc_test_source.h"

namespace tabulo::core {
namespace {

using testing::CompileForRecord;
using testing::MakeRecordField;
using testing::RecordFormulaDocument;
using testing::TestFieldSource;

struct Case {
  const char* formula;
  const char* expected;
  uint8_t resultType = 1;
};

class CalcFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::UseCalcResources());
    fields.Add(MakeRecordField("Reps", 2, 1, 3, {"1", "x", "2"}));
    fields.Add(MakeRecordField("TextReps", 1, 1, 3, {"1", "x", "2"}));
    fields.Add(MakeRecordField("Payments", 2, 1, 4, {"100", "200", "", "300"}));
    fields.Add(MakeRecordField("Dates", 3, 1, 3, {"1/1/2000", "bad", "1/3/2000"}));
    fields.Add(MakeRecordField("Name", 1, 1, 1, {"ada lovelace"}));
    fields.Add(MakeRecordField("Nothing", 2, 1, 1, {""}));
    fields.Add(MakeRecordField("Blanks", 1, 1, 1, {"   "}));
    fields.Add(MakeRecordField("Single", 2, 1, 1, {"10"}));
  }

  // The result text, or "#" and the compile error.
  std::string Run(const std::string& formula, uint8_t resultType = 2, uint16_t repetition = 1,
                  bool alwaysEvaluate = false) {
    CalcCompileOutcome compiled = CompileForRecord(document, fields, formula);
    if (!compiled.compiled) return "#" + std::to_string(compiled.error);
    return fields.Evaluate(compiled.code, resultType, repetition, alwaysEvaluate).text;
  }

  template <size_t N>
  void ExpectCases(const Case (&cases)[N]);

  TestFieldSource fields;
  RecordFormulaDocument document{fields};
};

// Two number texts within a relative tolerance (when the row gives one).
bool CloseNumbers(const std::string& got, const std::string& expected, const std::string& tolerance) {
  if (tolerance.empty() || got.empty() || got == "?" || expected == "?") return false;
  const double a = std::stod(got);
  const double b = std::stod(expected);
  return std::fabs(a - b) <= std::stod(tolerance) * std::fabs(b);
}

TEST_F(CalcFunctions, GeneratedCasesAgreeWithPython) {
  std::ifstream in(std::string(TABULO_TEST_DATA_DIR) + "/function_cases.tsv", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::map<std::string, int> casesByFamily, failuresByFamily;
  std::string line;
  int reported = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    std::string family, formula, expected, type, tolerance;
    std::getline(row, family, '\t');
    std::getline(row, formula, '\t');
    std::getline(row, expected, '\t');
    std::getline(row, type, '\t');
    std::getline(row, tolerance, '\t');
    ++casesByFamily[family];
    const std::string got = Run(formula, static_cast<uint8_t>(std::stoi(type)));
    if (got != expected && !CloseNumbers(got, expected, tolerance)) {
      ++failuresByFamily[family];
      if (++reported <= 25) ADD_FAILURE() << family << ": " << formula << " gave " << got << ", expected " << expected;
    }
  }
  for (const char* family : {"number", "rounding", "remainder", "financial", "list", "date", "time"}) {
    EXPECT_GT(casesByFamily[family], 0) << family;
    EXPECT_EQ(failuresByFamily[family], 0) << family << " of " << casesByFamily[family];
  }
}

// Aggregates over lists holding the result of every function that can give
// an empty result, beside values that hold data: an empty result is no
// value (not counted, not averaged, not an extreme), also when an argument
// folded into it held data. Expected results computed by Python
// (testdata/make_empty_result_cases.py).
TEST_F(CalcFunctions, EmptyResultsAreNoValuesOfAList) {
  std::ifstream in(std::string(TABULO_TEST_DATA_DIR) + "/empty_result_cases.tsv", std::ios::binary);
  ASSERT_TRUE(in.good());
  int cases = 0, reported = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string formula = line.substr(0, tab), expected = line.substr(tab + 1);
    ++cases;
    const std::string got = Run(formula, 2);
    if (got != expected && ++reported <= 25) ADD_FAILURE() << formula << " gave " << got << ", expected " << expected;
  }
  EXPECT_GT(cases, 1000);
  EXPECT_EQ(reported, 0);
}

template <size_t N>
void CalcFunctions::ExpectCases(const Case (&cases)[N]) {
  for (const Case& row : cases) EXPECT_EQ(Run(row.formula, row.resultType), row.expected) << row.formula;
}

// Checked by hand: byte positions from 1, searches that ignore case,
// words as the word finder sees them.
const Case kTextCases[] = {
    {"MidChars(\"abcdef\", 0, 2)", "ab"},
    {"MidChars(\"abcdef\", 5, 10)", "ef"},
    {"MidChars(\"abcdef\", 7, 1)", ""},
    {"MidChars(\"abcdef\", 2, 0)", ""},
    {"LeftChars(\"abcdef\", 2)", "ab"},
    {"LeftChars(\"abcdef\", 0)", ""},
    {"LeftChars(\"abcdef\", 99)", "abcdef"},
    {"LeftChars(\"abcdef\", 2.9999999999999999)", "abc"},
    {"RightChars(\"abcdef\", 2)", "ef"},
    {"RightChars(\"abcdef\", -1)", ""},
    {"RightChars(\"abcdef\", 10)", "abcdef"},
    {"FindPosition(\"abcabc\", \"B\", 1, 2)", "5", 2},
    {"FindPosition(\"abcabc\", \"b\", 6, -1)", "5", 2},
    {"FindPosition(\"abcabc\", \"b\", 4, -1)", "2", 2},
    {"FindPosition(\"abcabc\", \"b\", 1, 3)", "0", 2},
    {"FindPosition(\"aaaa\", \"aa\", 1, 2)", "3", 2},
    {"FindPosition(\"abc\", \"\", 1, 1)", "0", 2},
    {"FindPosition(\"abc\", \"c\", 1, 0)", "0", 2},
    {"CountOccurrences(\"Banana\", \"AN\")", "2", 2},
    {"CountOccurrences(\"aaaa\", \"aa\")", "2", 2},
    {"CountOccurrences(\"ab\", \"abc\")", "0", 2},
    {"SubstituteAll(\"a-b-c\", \"-\", \"--\")", "a--b--c"},
    {"SubstituteAll(\"aaa\", \"a\", \"ab\")", "ababab"},
    {"SubstituteAll(\"Abc\", \"a\", \"x\")", "Abc"},
    {"SubstituteAll(\"abc\", \"\", \"x\")", "abc"},
    {"ReplaceRange(\"abcdef\", 2, 3, \"XY\")", "aXYef"},
    {"ReplaceRange(\"abcdef\", 0, 1, \"X\")", "Xbcdef"},
    {"ReplaceRange(\"abc\", 9, 2, \"X\")", "abcX"},
    {"ReplaceRange(\"abc\", 2, 99, \"\")", "a"},
    {"Trim(\"  a b  \")", "a b"},
    {"IsEmpty(Trim(Blanks))", "1", 2},
    {"UpperCase(\"abc \x8E\")", "ABC \x83"},
    {"LowerCase(\"ABC\")", "abc"},
    {"TitleCase(Name)", "Ada Lovelace"},
    {"TextLength(\"abcd\")", "4", 2},
    {"Identical(\"abc\", \"ABC\")", "0", 2},
    {"Identical(\"abc\", \"abc\")", "1", 2},
    {"\"abc\" = \"ABC\"", "1", 2},
    {"FirstWords(\"  one, two three \", 2)", "one, two"},
    {"FirstWords(\"one two\", 0)", ""},
    {"LastWords(\"one two, three.\", 2)", "two, three"},
    {"LastWords(\"one two\", 5)", "one two"},
    {"WordRange(\"one two three four\", 2, 2)", "two three"},
    {"WordRange(\"one two three\", 0, 1)", "one"},
    {"WordRange(\"one two three\", 3, 5)", "three"},
    {"WordCount(\"don't stop -- now\")", "3", 2},
    {"WordCount(\"\")", "0", 2},
    {"NumberAsText(0.5) & \"!\"", ".5!"},
    {"NumberAsText(-0.25)", "-.25"},
    {"TextAsNumber(\"a1b2\") + 1", "13", 2},
    {"NumberAsText(1/3)", ".333333333333333"},
    {"NumberAsText(123456789012345678)", "123456789012346000"},
};

TEST_F(CalcFunctions, TextFunctions) {
  ExpectCases(kTextCases);
}

const Case kConditionalCases[] = {
    {"Case(0, \"a\", 1, \"b\", \"c\")", "b"},
    {"Case(0, \"a\", 0, \"b\", \"c\")", "c"},
    {"Case(0, \"a\", 0, \"b\")", ""},
    {"Case(0.000000000001, \"a\", \"tiny is false\")", "tiny is false"},
    {"Choose(0, \"a\", \"b\", \"c\")", "a"},
    {"Choose(2, \"a\", \"b\", \"c\")", "c"},
    {"Choose(3, \"a\", \"b\", \"c\")", ""},
    {"Choose(-1, \"a\", \"b\")", ""},
    {"Choose(1.9, \"a\", \"b\", \"c\")", "b"},
    {"If(1, 2, 3) + Choose(1, 10, 20)", "22", 2},
};

TEST_F(CalcFunctions, Conditionals) {
  ExpectCases(kConditionalCases);
}

// A number field of repetitions 1, x and 2: the value that does not read as
// a number is skipped; as text it counts.
const Case kFieldAggregates[] = {
    {"Sum(Reps)", "3", 2},
    {"Count(Reps)", "2", 2},
    {"Average(Reps)", "1.5", 2},
    {"Count(TextReps)", "3", 2},
    {"Sum(TextReps)", "3", 2},
    {"Maximum(Reps)", "2", 2},
    {"Minimum(Reps)", "1", 2},
    {"StdDevPopulation(Reps)", ".5", 2},
    {"StdDevSample(Reps)", ".707106781186548", 2},
    {"FirstValue(Reps)", "1", 2},
    {"LastValue(Reps)", "2", 2},
    {"FirstValue(TextReps)", "1", 1},
    {"LastValue(TextReps)", "2", 1},
    {"Count(Payments)", "3", 2},
    {"Count(Dates)", "2", 2},
    {"RepetitionValue(Reps, 3)", "2", 2},
    {"RepetitionValue(Reps, 2)", "", 2},
    {"RepetitionValue(Reps, 0)", "", 2},
    {"RepetitionValue(TextReps, 2)", "x", 1},
    {"StdDevSample(Single)", "?", 2},
    {"StdDevPopulation(Single)", "0", 2},
    {"Sum(Nothing)", "", 2},
    {"Count(Nothing)", "", 2},
    {"Sum(Nothing, 2)", "2", 2},
};

TEST_F(CalcFunctions, AggregatesOverTheRepetitionsOfAField) {
  ExpectCases(kFieldAggregates);
  // Evaluated for a later repetition, the values of one field leave the
  // result empty; a list still gives it.
  EXPECT_EQ(Run("Sum(Reps)", 2, 2), "");
  EXPECT_EQ(Run("Sum(1, 2)", 2, 2), "3");
  // Always evaluated, an aggregate over nothing is 0.
  EXPECT_EQ(Run("Count(Nothing)", 2, 1, true), "0");
}

// The net present value of payments 100, 200 and 300 (the empty third
// repetition skipped) at 10%: the closed form sum of v / 1.1^i.
TEST_F(CalcFunctions, NetPresentValueDiscountsEachPaymentByItsPeriod) {
  const double expected = 100 / 1.1 + 200 / (1.1 * 1.1) + 300 / (1.1 * 1.1 * 1.1);
  uint8_t text[256];
  TFileFormatRec format = *fields.DocumentFormats(nullptr);
  NumberToText(&format, expected, text);
  EXPECT_EQ(Run("NetPresentValue(Payments, 0.1)"), std::string(reinterpret_cast<char*>(text + 1), text[0]));
}

// The edge cases of dates the generated table does not reach.
TEST_F(CalcFunctions, DatesFromStatesAndBounds) {
  EXPECT_EQ(Run("WeekdayNumber(7)", 2), "1");
  EXPECT_EQ(Run("WeekdayName(Nothing)", 1), "");
  EXPECT_EQ(Run("MonthName(Nothing)", 1), "");
  EXPECT_EQ(Run("DayOfYear(Nothing)", 2), "");
  EXPECT_EQ(Run("TextAsDate(\"no date\")", 3), "");
  EXPECT_EQ(Run("MakeDate(13, 1, 1999)", 3), "1/1/2000");
  EXPECT_EQ(Run("MakeDate(0, 1, 2000)", 3), "12/1/1999");
  const int32_t today = DefaultCalcEnvironment().CurrentDay();
  EXPECT_EQ(Run("Today", 2), std::to_string(today));
  EXPECT_EQ(Run("Today - Today", 2), "0");
}

TEST_F(CalcFunctions, RandomFractionsStayBetweenZeroAndOne) {
  for (int i = 0; i < 50; ++i) {
    const double value = std::stod("0" + Run("Random", 2));
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 1);
  }
  EXPECT_NE(Run("Random", 2), Run("Random", 2));
}

}  // namespace
}  // namespace tabulo::core
