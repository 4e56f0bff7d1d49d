// The printed lines of script steps: names, options in brackets, notes and
// the indentation of blocks, in the texts of the resource library.
#include "script_steps_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#ifdef _WIN32
#include <windows.h>

#include "xapp.h"
#endif

namespace tabulo::browse {
namespace {

using scripts_dialog::ScriptStep;

// A step record: code, flags, and bytes at 6 (the field, layout or script
// key) and, for steps that name a field too, the option block at 22.
ScriptStep Step(uint8_t code, uint32_t flags, std::vector<uint8_t> at6 = {}, std::vector<uint8_t> at22 = {},
                std::string attached = {}) {
  ScriptStep step;
  step.record[0] = 255;
  step.record[1] = code;
  step.SetFlags(flags);
  std::copy(at6.begin(), at6.end(), step.record.begin() + 6);
  std::copy(at22.begin(), at22.end(), step.record.begin() + 22);
  step.attached = std::move(attached);
  return step;
}

std::vector<uint8_t> Pascal(const std::string& text) {
  std::vector<uint8_t> bytes{uint8_t(text.size())};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

std::string TextOf(const ReportParagraph& paragraph) {
  std::string text;
  for (const ReportRun& run : paragraph) text += run.text;
  return text;
}

StepNamer Namer() {
  StepNamer namer;
  namer.field = [](const uint8_t* key) { return key[1] == 7 ? std::string("Amount") : std::string(); };
  namer.layout = [](const uint8_t* name) {
    const std::string asked(reinterpret_cast<const char*>(name + 1), name[0]);
    return asked == "Gone" ? std::string() : asked;
  };
  namer.script = [](const uint8_t* id) { return id[1] == 3 ? std::string("Monthly") : std::string(); };
  return namer;
}

class ScriptStepsReport : public ::testing::Test {
 protected:
#ifdef _WIN32
  // Under Wine the texts and tables come from the resource library beside the test.
  static void SetUpTestSuite() { ASSERT_NE(XLoadResourceLibrary(), nullptr); }
#endif
};

TEST_F(ScriptStepsReport, StepNamesComeFromTheStepListAndUnknownCodesAreNamedAsUnknown) {
  EXPECT_EQ(StepName(1), "Perform Script");
  EXPECT_EQ(StepName(89), "Comment");
  EXPECT_EQ(StepName(40), "Close");
  EXPECT_EQ(StepName(66), "Hidden Step");
  EXPECT_EQ(StepName(0), "<Unknown>");
  EXPECT_EQ(StepName(112), "<Unknown>");
  EXPECT_EQ(StepKindFlags(6), 0x45u);
  EXPECT_EQ(StepKindFlags(115), 0u);
}

TEST_F(ScriptStepsReport, EachStepsLineAndNotes) {
  const std::vector<uint8_t> choice5of17 = {5, 5, 0, 0, 0, 17}, choiceNext = {5, 4, 0, 0, 0, 1};
  struct Case {
    ScriptStep step;
    std::string line, notes;
  } cases[] = {
      // No options in the step's kind: the name alone.
      {Step(93, 0), "Beep", ""},
      // Options but none set: empty brackets.
      {Step(6, 0), "Go to Layout [  ]", ""},
      {Step(6, 0x04 | 0x40, Pascal("Invoices")), "Go to Layout [ \"Invoices\" ]", "[ Refresh window ]"},
      {Step(6, 0x04, Pascal("Gone")), "Go to Layout [ <Unknown> ]", ""},
      {Step(6, 0x04, {0}), "Go to Layout [ Original layout ]", ""},
      // A layout number from a field.
      {Step(6, 0x04 | 0x01, {3, 7, 1, 0}), "Go to Layout [ Amount ]", "[ By field value ]"},
      // A record by number: the number inside, the choice as a note; other
      // choices remove the brackets.
      {Step(16, 0x02 | 0x20, choice5of17), "Go to Record/Request/Page [ 17 ]", "[ By number, Perform without dialog ]"},
      {Step(16, 0x02 | 0x2000, choiceNext), "Go to Record/Request/Page", "[ Next, Exit after last ]"},
      {Step(76, 0x01 | 0x4000, {3, 9, 1, 0}), "Set Field [ <Unknown> ]", ""},
      {Step(61, 0x01 | 0x4000, {3, 7, 1, 0}, {}, "two\rlines"), "Insert Text [ Amount, \"two lines\" ]", ""},
      {Step(1, 0x10 | 0x200, {1, 3}), "Perform Script [ \"Monthly\" ]", "[ Perform sub-scripts ]"},
      {Step(1, 0x10, {1, 4}), "Perform Script [ <Unknown> ]", ""},
      // Sort without a stored order: no brackets.
      {Step(22, 0x20), "Sort", "[ No dialog ]"},
      {Step(22, 0x40), "Sort [  ]", "[ Restore order ]"},
      {Step(31, 0x80 | 0x400), "Adjust Window", "[ Resize to Fit ]"},
      {Step(30, 0), "View As", "[ Cycle ]"},
      {Step(29, 0x80), "Show/Hide Status Area", "[ Show ]"},
      {Step(81, 0x40000, {2, 4}), "Scroll Window", "[ Page Down ]"},
      {Step(97, 0x800000, {1, 4}), "Set Zoom Level", "[ 100% ]"},
      {Step(80, 0x40), "Refresh Window", "[ Bring to front ]"},
      {Step(17, 0x01 | 0x1000, {3, 7, 2, 0}), "Go to Field [ Amount ]", "[ Select entire contents ]"},
      {Step(111, 0x4000, {}, {}, "http://example.org/a"), "Open URL [ \"http://example.org/a\" ]", ""},
      {Step(87, 0x4000, {}, {}, std::string(102, 'x') + "Done\rnow"), "Show Message [ \"Done now\" ]", ""},
      // A comment: the sign and its text, no brackets.
      {Step(89, 0x4000, {}, {}, "abc"), "# abc", ""},
      {Step(112, 0x40), "<Unknown>", "[ Refresh window ]"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<ReportEntry> entries = ScriptStepEntries({c.step}, Namer());
    ASSERT_EQ(entries.size(), 1u);
    const std::vector<ReportParagraph>& paragraphs = entries[0].columns[0];
    ASSERT_EQ(paragraphs.size(), c.notes.empty() ? 1u : 2u);
    EXPECT_EQ(TextOf(paragraphs[0]), c.line);
    if (!c.notes.empty()) {
      EXPECT_EQ(TextOf(paragraphs[1]), c.notes);
    }
    // The step's name is emphasised, the field it names set apart.
    if (c.step.code() != 89) {
      EXPECT_EQ(paragraphs[0][0].face, kStepNameFace);
    }
  }
}

TEST_F(ScriptStepsReport, BlocksIndentTheirStepsAndElseAndEndStandAtTheirOpeningLevel) {
  const std::vector<ScriptStep> steps = {Step(71, 0),     Step(68, 0x4000), Step(93, 0), Step(69, 0),
                                         Step(90, 0),     Step(70, 0),      Step(73, 0), Step(93, 0)};
  std::vector<ReportEntry> entries = ScriptStepEntries(steps, Namer());
  std::vector<std::pair<std::string, int>> shown;
  for (const ReportEntry& entry : entries) shown.push_back({TextOf(entry.columns[0][0]), entry.level});
  const std::vector<std::pair<std::string, int>> expected = {
      {"Loop", 0}, {"If [  ]", 1}, {"Beep", 2}, {"Else", 1}, {"Halt Script", 2}, {"End If", 1}, {"End Loop", 0}, {"Beep", 0}};
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace tabulo::browse
