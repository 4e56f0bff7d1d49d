// The function, operator and selector lists of the resource library agree
// with what the functions take: every name's template gives the arguments
// of its opcode, every function opcode has exactly one name, the lists are
// sorted the way the lookup walks them, and the selectors cover 1 to 37.
#include "calc_name_lists.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "calc_byte_code.h"
#include "calc_test_resources.h"

namespace tabulo::core {
namespace {

// What each function takes: a fixed number of arguments (0: none, written
// without parentheses), or a list of values (written with the list marker,
// or as one bare field when the list template has no separator).
struct Arguments {
  int fixed;        // -1 for a list
  int listMinimum;  // separators the list template shows
};
// A fixed count leaves listMinimum at 0, where it goes unread: the argument test looks at it only
// when fixed is negative.
constexpr Arguments Fixed(int n) { return {n, 0}; }
constexpr Arguments List(int separators) { return {-1, separators}; }

// Keyed by opcode, with a gap between 105 and 124. The size of this map is compared with the size
// of each loaded list, so a function added to the lists needs a row here too.
const std::map<int, Arguments> kFunctionArguments = {
    {29, Fixed(1)},  {30, Fixed(1)},  {31, List(0)},   {32, List(1)},   {33, List(1)},   {34, Fixed(1)},
    {35, List(0)},   {36, Fixed(3)},  {37, Fixed(1)},  {38, Fixed(1)},  {39, Fixed(1)},  {40, Fixed(1)},
    {41, Fixed(1)},  {42, Fixed(1)},  {43, Fixed(2)},  {44, Fixed(1)},  {45, List(0)},   {46, Fixed(3)},
    {47, Fixed(2)},  {48, Fixed(2)},  {49, Fixed(1)},  {50, Fixed(3)},  {51, Fixed(1)},  {52, Fixed(1)},
    {53, Fixed(1)},  {54, List(0)},   {55, Fixed(2)},  {56, Fixed(2)},  {57, Fixed(1)},  {58, Fixed(1)},
    {59, Fixed(1)},  {60, Fixed(1)},  {61, List(0)},   {62, Fixed(3)},  {63, Fixed(3)},  {64, List(0)},
    {65, Fixed(1)},  {66, Fixed(2)},  {67, Fixed(1)},  {68, Fixed(1)},  {69, Fixed(2)},  {70, Fixed(1)},
    {71, Fixed(2)},  {72, Fixed(0)},  {73, Fixed(3)},  {74, Fixed(4)},  {75, Fixed(1)},  {76, Fixed(3)},
    {77, Fixed(1)},  {78, Fixed(0)},  {79, Fixed(4)},  {80, Fixed(2)},  {81, Fixed(2)},  {82, Fixed(2)},
    {83, Fixed(1)},  {84, Fixed(1)},  {85, Fixed(1)},  {86, Fixed(1)},  {87, Fixed(1)},  {88, List(0)},
    {89, List(0)},   {90, Fixed(3)},  {91, List(0)},   {92, Fixed(1)},  {93, Fixed(1)},  {94, Fixed(1)},
    {95, Fixed(1)},  {96, Fixed(3)},  {97, Fixed(1)},  {98, Fixed(0)},  {99, Fixed(1)},  {100, Fixed(2)},
    {101, Fixed(1)}, {102, Fixed(1)}, {103, Fixed(2)}, {104, Fixed(1)}, {105, Fixed(1)}, {124, Fixed(2)},
    {125, Fixed(0)}, {126, Fixed(1)}, {127, Fixed(2)}, {128, Fixed(1)}, {129, Fixed(2)}, {130, Fixed(1)},
    {131, Fixed(1)}, {132, Fixed(2)}, {133, Fixed(2)}, {134, Fixed(3)}, {135, Fixed(3)}, {136, Fixed(3)},
};

// The parameter picks the list that LoadCalcNameLists reads, so each TEST_P below runs once for
// each list named in the instantiation.
class CalcNameLists : public ::testing::TestWithParam<int16_t> {
 protected:
  void SetUp() override { ASSERT_TRUE(testing::UseCalcResources()); }
};

TEST_P(CalcNameLists, EveryFunctionHasTheArgumentsItTakes) {
  // The full qualification is needed: inside a TEST_P the plain name CalcNameLists means the
  // fixture class, not the loaded lists.
  const tabulo::core::CalcNameLists lists = LoadCalcNameLists(GetParam());
  // Equal sizes, together with no opcode named twice and a row for each one, leave no row of the
  // map without a name.
  ASSERT_EQ(lists.functions.size(), kFunctionArguments.size());
  std::set<int> named;
  for (const CalcFunctionEntry& function : lists.functions) {
    SCOPED_TRACE(function.name);
    ASSERT_TRUE(IsCalcFunctionOpcode(function.opcode));
    EXPECT_TRUE(named.insert(function.opcode).second) << "named twice";
    // An opcode without a row makes at() throw, which fails the test rather than comparing with a
    // default.
    const Arguments expected = kFunctionArguments.at(function.opcode);
    // A function without arguments is written bare, so its separators are not compared; fixed - 1
    // would ask for -1.
    if (expected.fixed == 0) {
      EXPECT_FALSE(function.parentheses);
      EXPECT_FALSE(function.takesList);
      continue;
    }
    EXPECT_TRUE(function.parentheses);
    EXPECT_EQ(function.takesList, expected.fixed < 0);
    // Separators stand between arguments: three fixed arguments need 2, a single one needs 0.
    // Opcode 32, a list with listMinimum 1, must show exactly 1.
    EXPECT_EQ(function.separators, expected.fixed < 0 ? expected.listMinimum : expected.fixed - 1);
  }
}

TEST_P(CalcNameLists, FunctionsAreSortedByFirstLetterAndFoundByName) {
  const tabulo::core::CalcNameLists lists = LoadCalcNameLists(GetParam());
  // Only the first byte is ordered; names that share it may stand in any order. The casts keep
  // bytes from 0x80 up above the ASCII letters where char is signed.
  for (size_t i = 1; i < lists.functions.size(); ++i)
    EXPECT_LE(uint8_t(lists.functions[i - 1].folded[0]), uint8_t(lists.functions[i].folded[0]))
        << lists.functions[i].name;
  for (const CalcFunctionEntry& function : lists.functions) {
    const CalcFunctionEntry* found = lists.FindFunction(function.folded, function.parentheses);
    ASSERT_NE(found, nullptr) << function.name;
    EXPECT_EQ(found->opcode, function.opcode);
    // Being written with or without parentheses is part of the match, so the same name in the
    // other form must find nothing.
    EXPECT_EQ(lists.FindFunction(function.folded, !function.parentheses), nullptr) << function.name;
    EXPECT_EQ(lists.FunctionOfOpcode(function.opcode), found);
  }
}

TEST_P(CalcNameLists, OperatorWordsAndSelectors) {
  const tabulo::core::CalcNameLists lists = LoadCalcNameLists(GetParam());
  EXPECT_EQ(lists.OperatorWordOf("AND"), kWordAnd);
  EXPECT_EQ(lists.OperatorWordOf("OR"), kWordOr);
  EXPECT_EQ(lists.OperatorWordOf("XOR"), kWordXor);
  EXPECT_EQ(lists.OperatorWordOf("NOT"), kWordNot);
  // 0 means no operator word. NAND ends in AND, so a match on part of a word would show here.
  EXPECT_EQ(lists.OperatorWordOf("NAND"), 0);
  // 37 entries, each with a code from 1 to 37 and none used twice, must cover the whole range
  // without a gap.
  ASSERT_EQ(lists.selectors.size(), 37u);
  std::set<int> codes;
  for (const CalcSelectorEntry& selector : lists.selectors) {
    EXPECT_GE(selector.code, 1);
    EXPECT_LE(selector.code, 37);
    EXPECT_TRUE(codes.insert(selector.code).second) << selector.name;
    EXPECT_EQ(lists.SelectorCodeOf(selector.folded), selector.code);
    // Addresses are compared, so the loop variable has to stay a reference into the list; a copy
    // would fail here.
    EXPECT_EQ(lists.SelectorOfCode(selector.code), &selector);
  }
  EXPECT_EQ(lists.SelectorCodeOf("NOSUCH"), 0);
}

INSTANTIATE_TEST_SUITE_P(BothLists, CalcNameLists, ::testing::Values(kCalcFunctionList, kConvertedFunctionList));

// A blank before the parenthesis ends the name. Commas and semicolons both count as separators,
// but not inside square brackets: the Case entry has four commas and counts only the one between a
// and b. Three dots, or the single Macintosh ellipsis byte C9, mark a list.
TEST(CalcFunctionTemplate, IsReadCharacterByCharacter) {
  struct Case {
    const char* entry;
    const char* name;
    bool parentheses;
    int separators;
    bool list;
  } cases[] = {
      {"Pi", "Pi", false, 0, false},
      {"Abs (number)", "Abs", true, 0, false},
      {"Mid(text;start;count)", "Mid(text;start;count)", false, 0, false},  // no blank: all name
      {"Mid (text;start, count)", "Mid", true, 2, false},
      {"Sum (field...)", "Sum", true, 0, true},
      {"Sum (field\xC9)", "Sum", true, 0, true},
      {"Case (a, b [, c, d][, e]...)", "Case", true, 1, true},
      {"Odd (a [, b)", "Odd", true, 0, false},  // an unclosed bracket skips the rest
  };
  for (const Case& c : cases) {
    CalcFunctionEntry entry = ParseCalcFunctionEntry(c.entry, 29);
    EXPECT_EQ(entry.name, c.name) << c.entry;
    EXPECT_EQ(entry.parentheses, c.parentheses) << c.entry;
    EXPECT_EQ(entry.separators, c.separators) << c.entry;
    EXPECT_EQ(entry.takesList, c.list) << c.entry;
  }
}

TEST(CalcNameFolding, UpperCasesAndCollapsesBlanks) {
  // A run of blanks at the front shrinks to one blank, while the blank at the end disappears.
  EXPECT_EQ(ChangeCaseCollapseBlanks("  first   name "), " FIRST NAME");
  EXPECT_EQ(ChangeCaseCollapseBlanks("caf\x8E"), "CAF\x83");  // Macintosh e acute to E acute
  EXPECT_EQ(ChangeCaseCollapseBlanks(""), "");
}

}  // namespace
}  // namespace tabulo::core
