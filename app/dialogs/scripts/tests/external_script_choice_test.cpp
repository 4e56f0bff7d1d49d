// A script in another file chosen for a Perform Script step: a step of
// this file's script offers no popup and refuses OK until a file is chosen;
// a chosen file that opens offers all its scripts in their order with none
// selected, and OK stores the chosen one's id as the option block with the
// file as the step's reference (flag 0x08, 0x10); opened again, the step's
// file is looked in with its script selected and a hosted file's host named;
// a file that cannot be opened hides the popup again; a cancel leaves the
// step and its reference untouched.
#include <gtest/gtest.h>

#include <string>

#include "editing_fixture.h"
#include "external_script_choice.h"
#include "records/record_core.h"
#include "step_file_ref.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace tabulo::core;

class ExternalScript : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    OpenOtherDocument(&other_, "Orders.TQ5");
    ASSERT_EQ(CreateScript(&other_, "Tally", true, &tally_), 0);
    ASSERT_EQ(CreateScript(&other_, "Rank big orders", false, &rank_), 0);
    ASSERT_EQ(CreateScript(&doc_, "Here", true, &here_), 0);
  }
  void TearDown() override {
    CloseOtherDocument(&other_);
    EditingTest::TearDown();
  }
  // A path ending in Orders.TQ5 opens (found on the host "Main" when `hosted`); others do not.
  OpenExternalFile Opener(bool hosted = false) {
    return [this, hosted](const std::string& name) {
      opened_.push_back(name);
      ExternalFile file;
      const std::string wanted = "Orders.TQ5";
      if (name.size() >= wanted.size() && name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0)
        file = {&other_, hosted ? "Main" : ""};
      return file;
    };
  }
  // Perform Script of this file's "Here".
  ScriptStep PerformHere() {
    ScriptStep step;
    step.record[1] = 1;
    step.SetFlags(0x10);
    std::copy_n(here_.begin(), here_[0] + 1, step.record.begin() + 6);
    SetStepRecordLength(&step);
    return step;
  }
  DocRecord other_{};
  ScriptKey tally_{}, rank_{}, here_{};
  std::vector<std::string> opened_;
};

TEST_F(ExternalScript, ChosenFromAnotherFileAndStored) {
  ScriptStep step = PerformHere();
  ExternalScriptChoice choice(&doc_, step, Opener(), "(no file)");
  EXPECT_FALSE(choice.hasTarget());
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(choice.FileText("Scripts in \"^0\" ^1"), "Scripts in \"(no file)\" ");
  EXPECT_FALSE(choice.Accept(1, &step));

  choice.ChooseFile("C:\\Data\\Orders.TQ5");
  ASSERT_TRUE(choice.hasTarget());
  EXPECT_EQ(choice.scriptNames(), (std::vector<std::string>{"Tally", "Rank big orders"}));
  EXPECT_EQ(choice.currentPosition(), 0);
  EXPECT_EQ(choice.FileText("Scripts in \"^0\" ^1"), "Scripts in \"Orders.TQ5\" ");
  EXPECT_FALSE(choice.Accept(3, &step));  // no third script
  EXPECT_EQ(step.record, PerformHere().record);

  ASSERT_TRUE(choice.Accept(2, &step));
  EXPECT_EQ(step.flags(), 0x18u);
  EXPECT_EQ(std::string(step.record.begin() + 6, step.record.begin() + 7 + rank_[0]),
            std::string(rank_.begin(), rank_.begin() + rank_[0] + 1));
  EXPECT_EQ(StepFilePath(&doc_, step), "Orders.TQ5");
  EXPECT_EQ(step.record[0], 22 + step.record[22]);

  // Opened again on the stored step: its file, hosted now, its script chosen.
  opened_.clear();
  ExternalScriptChoice again(&doc_, step, Opener(true), "(no file)");
  EXPECT_EQ(opened_, std::vector<std::string>{"Orders.TQ5"});
  ASSERT_TRUE(again.hasTarget());
  EXPECT_EQ(again.currentPosition(), 2);
  EXPECT_EQ(again.FileText("^0 ^1"), "Orders.TQ5 (Main)");

  // A file that cannot be opened: no popup, OK refused, the step as it was;
  // the dialog given up keeps the stored reference.
  again.ChooseFile("C:\\Gone.TQ5");
  EXPECT_FALSE(again.hasTarget());
  EXPECT_TRUE(again.scriptNames().empty());
  EXPECT_EQ(again.FileText("^0 ^1"), "Gone.TQ5 ");
  const ScriptStep stored = step;
  EXPECT_FALSE(again.Accept(1, &step));
  EXPECT_EQ(step.record, stored.record);
  EXPECT_EQ(StepFilePath(&doc_, step), "Orders.TQ5");
}

}  // namespace
}  // namespace tabulo::scripts_dialog
