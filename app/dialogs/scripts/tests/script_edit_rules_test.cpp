// The editor's structure check and levels: End If first is misplaced on
// row 0; an open If is unclosed on the row after it; If/Else/End If at
// rows 2, 5, 8 leave 5 in the If and 8 in the Else; Loop and End Loop name
// each other; Exit Loop If inside an If inside a Loop passes, outside any
// Loop it is misplaced. New steps take the flags and blocks of their kind,
// a new script's default steps follow what the window shows.
#include <gtest/gtest.h>

#include <vector>

#include "script_edit_rules.h"
#include "step_resources.h"

namespace tabulo::scripts_dialog {
namespace {

struct Script {
  std::vector<ScriptStep> steps;
  explicit Script(std::initializer_list<uint8_t> codes) {
    for (uint8_t code : codes) steps.push_back(NewStepRecord(code, StepKindFlagsOf(code)));
  }
  StructureCheck Check() {
    std::vector<ScriptStep*> rows;
    for (ScriptStep& step : steps) rows.push_back(&step);
    return CheckScriptStructure(rows);
  }
  // The partner row a step holds; -1 for none.
  int Partner(size_t row) const {
    const uint8_t* key = steps[row].record.data() + 6;
    return key[0] == 3 && key[1] == 2 ? key[2] << 8 | key[3] : -1;
  }
};

TEST(ScriptStructure, ErrorsAndTheirRows) {
  struct Case {
    const char* what;
    Script script;
    StructureError error;
    int row;
  };
  const std::vector<Case> cases = {
      {"End If first", Script{70, 2}, StructureError::kMisplaced, 0},
      {"an open If", Script{2, 68, 2, 2}, StructureError::kUnclosed, 2},
      {"an open If on the last row", Script{68}, StructureError::kUnclosed, 1},
      {"an open Loop", Script{71, 68, 70}, StructureError::kUnclosed, 1},
      {"Else after Else", Script{68, 69, 69, 70}, StructureError::kMisplaced, 2},
      {"End Loop in an If", Script{71, 68, 73}, StructureError::kMisplaced, 2},
      {"End If in a Loop", Script{71, 70, 73}, StructureError::kMisplaced, 1},
      {"Exit Loop If outside a Loop", Script{68, 72, 70}, StructureError::kMisplaced, 1},
      {"Exit Loop If at the top", Script{72}, StructureError::kMisplaced, 0},
      {"Exit Loop If in an If in a Loop", Script{71, 68, 72, 70, 73}, StructureError::kNone, -1},
      {"Exit Loop If in an Else in a Loop", Script{71, 68, 69, 72, 70, 73}, StructureError::kNone, -1},
      {"no control steps", Script{2, 5, 93}, StructureError::kNone, -1},
  };
  for (const Case& c : cases) {
    Script script = c.script;
    const StructureCheck check = script.Check();
    EXPECT_EQ(check.error, c.error) << c.what;
    EXPECT_EQ(check.row, c.row) << c.what;
  }
}

TEST(ScriptStructure, PartnerRowsAreWritten) {
  Script ifElse{2, 2, 68, 2, 2, 69, 2, 2, 70, 2};
  ASSERT_EQ(ifElse.Check().error, StructureError::kNone);
  EXPECT_EQ(ifElse.Partner(2), 5);
  EXPECT_EQ(ifElse.Partner(5), 8);
  Script loop{71, 68, 70, 93, 73};
  ASSERT_EQ(loop.Check().error, StructureError::kNone);
  EXPECT_EQ(loop.Partner(0), 4);
  EXPECT_EQ(loop.Partner(4), 0);
  EXPECT_EQ(loop.Partner(1), 2);
  // The Else and End Loop keep their partner when stored: their length
  // covers the option block although their kind has no option.
  ScriptStep* elseStep = &ifElse.steps[5];
  SetStepRecordLength(elseStep);
  EXPECT_EQ(elseStep->record[0], 6 + 3);
}

TEST(ScriptStructure, Levels) {
  EXPECT_EQ(NestingLevels({68, 2, 69, 2, 70, 71, 68, 72, 70, 73, 2}),
            (std::vector<int>{0, 1, 0, 1, 0, 0, 1, 2, 1, 0, 0}));
  // Closing steps never take a level below 0.
  EXPECT_EQ(NestingLevels({70, 69, 73, 2}), (std::vector<int>{0, 0, 0, 0}));
}

TEST(NewSteps, FlagsAndBlocksOfTheirKind) {
  const ScriptStep sort = NewStepRecord(39, StepKindFlagsOf(39));
  EXPECT_EQ(sort.flags() & 0x60u, 0x60u);  // restored, without its dialog
  const ScriptStep goToRecord = NewStepRecord(16, StepKindFlagsOf(16));
  EXPECT_EQ(goToRecord.flags() & 0x2u, 0x2u);
  EXPECT_EQ(std::vector<uint8_t>(goToRecord.record.begin() + 6, goToRecord.record.begin() + 12),
            (std::vector<uint8_t>{5, 1, 0, 0, 0, 1}));
  const ScriptStep zoom = NewStepRecord(97, StepKindFlagsOf(97));
  EXPECT_EQ(zoom.record[6], 1);
  EXPECT_EQ(zoom.record[7], 4);
  const ScriptStep goToField = NewStepRecord(17, StepKindFlagsOf(17));
  EXPECT_EQ(goToField.flags() & 0x1000u, 0u);
}

TEST(NewSteps, DefaultStepsOfANewScript) {
  auto codes = [](const std::vector<ScriptStep>& steps) {
    std::vector<int> out;
    for (const ScriptStep& step : steps) out.push_back(step.code());
    return out;
  };
  NewScriptContext all{"Orders", false, false, false};
  EXPECT_EQ(codes(DefaultScriptSteps(all, StepKindFlagsOf)), (std::vector<int>{55, 6, 42, 23, 43}));
  NewScriptContext found{"Orders", true, true, true};
  const std::vector<ScriptStep> steps = DefaultScriptSteps(found, StepKindFlagsOf);
  EXPECT_EQ(codes(steps), (std::vector<int>{55, 6, 42, 28, 39, 43}));
  EXPECT_EQ(steps[1].flags(), 0x4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(steps[1].record.data() + 7), steps[1].record[6]), "Orders");
  NewScriptContext requestsOnly{"Orders", true, false, false};
  EXPECT_EQ(codes(DefaultScriptSteps(requestsOnly, StepKindFlagsOf)), (std::vector<int>{55, 6, 42, 23, 21, 43}));
}

}  // namespace
}  // namespace tabulo::scripts_dialog
