// The status, design and external functions, answering from a test
// environment that plays the application: a document in browse mode with an
// active field, two open files with layouts, value lists, scripts,
// relationships and fields, and one plug-in function.
#include <gtest/gtest.h>

#include <string>

#include "calc_environment.h"
#include "calc_evaluator.h"
#include "calc_name_lists.h"
#include "calc_test_resources.h"
#include "calc_test_source.h"

namespace tabulo::core {
namespace {

using testing::CompileForRecord;
using testing::RecordFormulaDocument;
using testing::TestFieldSource;

// Plays two open files from fixed data. A file index counts from 0 in the order of OpenFileNames,
// so 0 is Contacts.TQ5 and 1 is Orders.TQ5. A lookup that returns false stands for a name that
// does not exist, and the expected text for it is empty. Whatever is not overridden here, such as
// the current day or the day and month names, is answered by CalcEnvironment itself.
class TestEnvironment : public CalcEnvironment {
 public:
  // Filled in by a test before it evaluates. StatusFacts copies it whole at each request, so a
  // change made between two evaluations shows in the second.
  CalcStatusFacts facts;
  std::vector<int> selectorsAsked;

  void StatusFacts(DocRecord*, int selector, CalcStatusFacts* out) override {
    selectorsAsked.push_back(selector);
    *out = facts;
  }
  std::vector<std::string> OpenFileNames() override { return {"Contacts.TQ5", "Orders.TQ5"}; }
  std::vector<std::string> LayoutNames(int file) override {
    return file == 0 ? std::vector<std::string>{"Form", "List"} : std::vector<std::string>{"Invoice"};
  }
  // The layout number here is not an index into LayoutNames: 0 stands for the whole file and the
  // layouts count from 1. An empty layout name therefore gives all four fields, "Form" is 1 with
  // Name and Kind, and "List" is 2 with Name alone.
  std::vector<std::string> LayoutFieldNames(int file, int layout) override {
    if (file != 0) return {};
    if (layout == 0) return {"Name", "Phone", "Kind", "Notes"};
    return layout == 1 ? std::vector<std::string>{"Name", "Kind"} : std::vector<std::string>{"Name"};
  }
  std::vector<std::string> ValueListNames(int file) override { return {"Kinds"}; }
  bool ValueListItems(int file, const std::string& name, std::vector<std::string>* items) override {
    if (name != "Kinds") return false;
    *items = {"Friend", "Client"};
    return true;
  }
  std::vector<std::string> ScriptNames(int) override { return {"Print", "Find Late"}; }
  std::vector<std::string> RelationshipNames(int) override { return {"ByCustomer"}; }
  // The last value combines two flags, 1 and 4, which come out as the words "Delete Sorted" after
  // the file and the two field names.
  bool RelationshipInfo(int, const std::string& name, CalcRelationshipDesign* design) override {
    if (name != "ByCustomer") return false;
    *design = CalcRelationshipDesign{"Orders.TQ5", "Id", "Customer Id", 1 | 4};
    return true;
  }
  // Two fields that differ in every value, so that a mixed-up position shows in the text: {1, 2,
  // true, 3} reads "Standard Number Indexed 3" and {5, 1, false, 1} reads "Global Text Unindexed
  // 1".
  bool FieldInfo(int, const std::string& name, CalcFieldDesign* design) override {
    if (name == "Amounts") *design = CalcFieldDesign{1, 2, true, 3};
    else if (name == "Greeting") *design = CalcFieldDesign{5, 1, false, 1};
    else return false;
    return true;
  }
  // Only layout 1, "Form", has field objects, which is why asking for the bounds of Kind on "List"
  // gives an empty text. The sign of the repetition count carries the direction: 5 reads "5
  // vertical", -3 reads "3 horizontal". The last value is in tenths, so 900 is reported as 90.
  bool FieldObject(int, int layout, const std::string& name, CalcFieldObjectDesign* design) override {
    if (layout != 1) return false;
    if (name == "Kind") *design = CalcFieldObjectDesign{4, "Kinds", 5, 10, 20, 110, 40, 900};
    else if (name == "Name") *design = CalcFieldObjectDesign{5, "", -3, 0, 0, 50, 15, 0};
    else return false;
    return true;
  }
  // Returning false means that no plug-in offers the function. "Repeat" needs a parameter that
  // starts with a number, since std::stoul throws on other text.
  bool CallExternal(const std::string& name, const std::string& parameter, int, std::string* result) override {
    if (name == "Repeat") {
      // As many x as the parameter says.
      *result = std::string(size_t(std::stoul(parameter)), 'x');
      return true;
    }
    if (name != "Echo") return false;
    *result = "echo:" + parameter;
    return true;
  }
};

class CalcEnvironmentFunctions : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testing::UseCalcResources()); }

  // Compiles and evaluates at repetition 1 with the test environment. A compile error comes back
  // as "#" and its number, so it fails the comparison with a readable value instead of passing for
  // an empty result. Result type 1 asks for text, 2 for a number.
  std::string Run(const std::string& formula, uint8_t resultType = 1) {
    CalcCompileOutcome compiled = CompileForRecord(document, fields, formula);
    if (!compiled.compiled) return "#" + std::to_string(compiled.error);
    CalcRequest request;
    request.environment = &environment;
    return fields.Evaluate(compiled.code, request, resultType, 1).text;
  }

  TestEnvironment environment;
  TestFieldSource fields;
  // Must stay declared after fields, which it is constructed from: members are initialised in
  // order of declaration.
  RecordFormulaDocument document{fields};
};

// The selector names are those of the resource library's list 2028; each
// selector is checked through its code so the names need not be known.
std::string StatusFormula(int selector) {
  // Loaded at the first call and kept for later ones. That call must come after SetUp has put the
  // calculation resources in place, so this cannot become a namespace-level constant.
  static const CalcNameLists lists = LoadCalcNameLists(kCalcFunctionList);
  const CalcSelectorEntry* entry = lists.SelectorOfCode(static_cast<uint8_t>(selector));
  EXPECT_NE(entry, nullptr) << selector;
  return entry != nullptr ? "Status(" + entry->name + ")" : std::string();
}

TEST_F(CalcEnvironmentFunctions, StatusSelectorsAnswerFromTheirFacts) {
  // A reference, not a copy: the changes further down must reach the environment.
  CalcStatusFacts& facts = environment.facts;
  facts.fileName = "Contacts.TQ5";
  facts.foundCount = 12;
  facts.totalCount = 40;
  facts.modeByte = 4;
  facts.systemFlags = 0x400;
  // The high byte is the major version and the low byte the minor one: 0x0400 reads "4.00".
  facts.windowsVersion = 0x0400;
  facts.activeFieldState[0] = 2;
  facts.activeFieldState[1] = 1;
  facts.activeFieldName = "Phone";
  facts.activeRepetition = 2;
  facts.portalRow = 3;
  // While no script runs, selectors 3 and 27 give "0" and an empty text, although an error and a
  // name are set below.
  facts.scriptRunning = false;
  facts.lastScriptError = 401;
  facts.scriptName = "Print";
  // Selector 37 reports one more than the stored count: 6 gives "7".
  facts.modificationCount = 6;
  facts.privilegeGroups = {"Sales", "Admin"};
  struct Row {
    int selector;
    const char* expected;
  } rows[] = {
      {5, "Contacts.TQ5"}, {7, "12"}, {20, "40"}, {14, "3"}, {17, "-2"}, {29, "4.00"}, {4, "Phone"},
      {22, "2"}, {18, "3"}, {3, "0"}, {27, ""}, {37, "7"}, {33, "Sales\rAdmin"},
  };
  for (const Row& row : rows) EXPECT_EQ(Run(StatusFormula(row.selector)), row.expected) << row.selector;

  // A running script gives its error and name; a field in the sixth state
  // is not active for its name, but is for the portal row.
  facts.scriptRunning = true;
  // Only the first state byte changes; the field name, repetition and portal row keep their
  // values, so the differing answers below come from the state alone.
  facts.activeFieldState[0] = 6;
  EXPECT_EQ(Run(StatusFormula(3)), "401");
  EXPECT_EQ(Run(StatusFormula(27)), "Print");
  EXPECT_EQ(Run(StatusFormula(4)), "");
  EXPECT_EQ(Run(StatusFormula(22)), "0");
  EXPECT_EQ(Run(StatusFormula(18)), "3");
  // An empty found set has no modification count; a version word of 0 no text.
  facts.foundCount = 0;
  facts.windowsVersion = 0;
  EXPECT_EQ(Run(StatusFormula(37)), "");
  EXPECT_EQ(Run(StatusFormula(29)), "");
  facts.systemFlags = 0;
  // The sign of selector 17 follows systemFlags: -2 with 0x400 set, 2 without it.
  EXPECT_EQ(Run(StatusFormula(17)), "2");
  EXPECT_EQ(Run(StatusFormula(2), 2), std::to_string(environment.CurrentDay()));
}

TEST_F(CalcEnvironmentFunctions, SelectorsOutsideTheTableGiveZero) {
  // The compiler writes only known selectors; code can hold any byte.
  for (const char* words : {"byte:0 fn:StatusValue", "byte:38 fn:StatusValue", "byte:255 fn:StatusValue"}) {
    EXPECT_EQ(fields.Evaluate(testing::AssembleCalc(words, fields), CalcRequest{}, 2, 1).text, "0") << words;
  }
  EXPECT_TRUE(environment.selectorsAsked.empty());
}

// File names match regardless of case, and only the first line of a name parameter counts. Lists
// are joined with carriage returns, without one at the end.
TEST_F(CalcEnvironmentFunctions, DesignFunctionsDescribeTheOpenFiles) {
  struct Row {
    const char* formula;
    const char* expected;
  } rows[] = {
      {"OpenFileNames", "Contacts.TQ5\rOrders.TQ5"},
      {"LayoutNames(\"contacts.tq5\")", "Form\rList"},
      {"LayoutNames(\"Contacts.TQ5\" & \"\r\" & \"more lines\")", "Form\rList"},
      {"LayoutNames(\"Missing.TQ5\")", ""},
      {"LayoutFieldNames(\"Contacts.TQ5\", \"List\")", "Name"},
      {"LayoutFieldNames(\"Contacts.TQ5\", \"\")", "Name\rPhone\rKind\rNotes"},
      {"LayoutFieldNames(\"Contacts.TQ5\", \"Nowhere\")", ""},
      {"ValueListNames(\"Contacts.TQ5\")", "Kinds"},
      {"ValueListItems(\"Contacts.TQ5\", \"Kinds\")", "Friend\rClient"},
      {"ValueListItems(\"Contacts.TQ5\", \"Colours\")", ""},
      {"ScriptNames(\"Orders.TQ5\")", "Print\rFind Late"},
      {"RelationshipNames(\"Contacts.TQ5\")", "ByCustomer"},
      {"RelationshipInfo(\"Contacts.TQ5\", \"ByCustomer\")", "Orders.TQ5\rId\rCustomer Id\rDelete Sorted"},
      {"RelationshipInfo(\"Contacts.TQ5\", \"Nothing\")", ""},
      {"FieldType(\"Contacts.TQ5\", \"Amounts\")", "Standard Number Indexed 3"},
      {"FieldType(\"Contacts.TQ5\", \"Greeting\")", "Global Text Unindexed 1"},
      {"FieldType(\"Contacts.TQ5\", \"Nobody\")", ""},
      {"FieldStyle(\"Contacts.TQ5\", \"Form\", \"Kind\")", "RadioButton Kinds"},
      {"FieldStyle(\"Contacts.TQ5\", \"Form\", \"Name\")", "Scrolling"},
      {"FieldRepetitions(\"Contacts.TQ5\", \"Form\", \"Kind\")", "5 vertical"},
      {"FieldRepetitions(\"Contacts.TQ5\", \"Form\", \"Name\")", "3 horizontal"},
      {"FieldBounds(\"Contacts.TQ5\", \"Form\", \"Kind\")", "10 20 110 40 90"},
      {"FieldBounds(\"Contacts.TQ5\", \"List\", \"Kind\")", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(Run(row.formula), row.expected) << row.formula;
}

TEST_F(CalcEnvironmentFunctions, ExternalFunctionsCallThePlugIn) {
  // The parameter is evaluated before the call and handed over as text, so the plug-in sees "2",
  // not "1 + 1".
  EXPECT_EQ(Run("External(\"Echo\", 1 + 1)"), "echo:2");
  EXPECT_EQ(Run("External(\"Echo\" & \"\r\" & \"ignored\", \"x\")"), "echo:x");
  // No plug-in offers it: an empty, invalid result.
  EXPECT_EQ(Run("External(\"Nobody\", \"x\")"), "");
  EXPECT_EQ(Run("IsValid(External(\"Nobody\", \"x\"))", 2), "0");
  EXPECT_EQ(Run("IsValid(External(\"Echo\", \"x\"))", 2), "1");
  // An answer of up to 64,000 bytes is a value; a longer one fails the calculation.
  EXPECT_EQ(Run("IsValid(External(\"Repeat\", 64000))", 2), "1");
  EXPECT_EQ(Run("IsValid(External(\"Repeat\", 64001))", 2), "0");
}

TEST_F(CalcEnvironmentFunctions, WithoutEnvironmentTheDefaultsAnswer) {
  CalcCompileOutcome compiled = CompileForRecord(document, fields, "OpenFileNames & External(\"Echo\", 1)");
  ASSERT_TRUE(compiled.compiled);
  EXPECT_EQ(fields.Evaluate(compiled.code, 1).text, "");
  compiled = CompileForRecord(document, fields, "WeekdayName(7) & MonthName(MakeDate(2, 1, 2000))");
  ASSERT_TRUE(compiled.compiled);
  EXPECT_EQ(fields.Evaluate(compiled.code, 1).text, "SundayFebruary");
}

// The program installs its own environment, which then answers every
// evaluation given none (the day and month names of the document's file).
TEST_F(CalcEnvironmentFunctions, AnInstalledEnvironmentAnswersEvaluationsGivenNone) {
  // Answers "?" for other numbers, so a wrong index shows in the result. Weekday 7 of the formula
  // arrives as 0, while months arrive unchanged, February as 2.
  class German : public CalcEnvironment {
   public:
    std::string DayName(DocRecord*, int weekday) override { return weekday == 0 ? "Sonntag" : "?"; }
    std::string MonthName(DocRecord*, int month) override { return month == 2 ? "Februar" : "?"; }
  } german;
  CalcCompileOutcome compiled = CompileForRecord(document, fields, "WeekdayName(7) & MonthName(MakeDate(2, 1, 2000))");
  ASSERT_TRUE(compiled.compiled);
  // This setting outlives the test and points to a local object. It is taken back before the first
  // check of the results, and no step in between may return early.
  SetDefaultCalcEnvironment(&german);
  const std::string installed = fields.Evaluate(compiled.code, 1).text;
  // An evaluation given its own environment is not affected.
  CalcRequest request;
  request.environment = &environment;
  const std::string given = fields.Evaluate(compiled.code, request, 1, 1).text;
  SetDefaultCalcEnvironment(nullptr);
  EXPECT_EQ(installed, "SonntagFebruar");
  EXPECT_EQ(given, "SundayFebruary");
  // Passing null brought the built-in English names back for the same compiled code.
  EXPECT_EQ(fields.Evaluate(compiled.code, 1).text, "SundayFebruary");
}

}  // namespace
}  // namespace tabulo::core
