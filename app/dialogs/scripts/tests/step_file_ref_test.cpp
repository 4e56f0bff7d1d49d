// The file an option dialog gives a step: a path becomes a stored file
// reference at 22 of the record with flag 0x08 and the record's length
// covering it, read back as the file's name; the same name again changes
// nothing; another file or none gives back the step's use of the old one
// (a reference nothing uses is gone); a name the store refuses leaves the
// step as it was.
#include <gtest/gtest.h>

#include <string>

#include "editing_fixture.h"
#include "relations/relationships.h"
#include "step_file_ref.h"

namespace tabulo::scripts_dialog {
namespace {

class StepFileRef : public core::testing::EditingTest {
 protected:
  static ScriptStep OpenDocumentStep() {
    ScriptStep step;
    step.record[1] = 57;
    step.SetFlags(kStepTextAttached);
    SetStepRecordLength(&step);
    return step;
  }
  std::string Resolved(const uint8_t* key) {
    std::string name;
    return core::ResolveFileReference(&doc_, key, &name) ? name : std::string("(none)");
  }
};

TEST_F(StepFileRef, AChosenFileBecomesTheStepsReference) {
  ScriptStep step = OpenDocumentStep();
  EXPECT_EQ(StepFilePath(&doc_, step), "");
  ASSERT_TRUE(StoreStepFile(&doc_, &step, "C:\\My Docs\\Report one.txt"));
  EXPECT_TRUE(step.flags() & kStepFileRef);
  const uint8_t length = step.record[22];
  ASSERT_GT(length, 0);
  EXPECT_EQ(step.record[0], 22 + length);
  EXPECT_EQ(StepFilePath(&doc_, step), "Report one.txt");

  // The name it holds already: the same reference.
  const ScriptStep before = step;
  ASSERT_TRUE(StoreStepFile(&doc_, &step, "Report one.txt"));
  EXPECT_EQ(step.record, before.record);

  // Another file: the old reference, used by nothing else, is gone.
  uint8_t old[16] = {};
  std::copy_n(step.record.begin() + 22, 16, old);
  ASSERT_TRUE(StoreStepFile(&doc_, &step, "Z:\\Orders.csv"));
  EXPECT_EQ(StepFilePath(&doc_, step), "Orders.csv");
  EXPECT_EQ(Resolved(old), "(none)");

  // None: the flag and the key cleared, the record back to its option block.
  ASSERT_TRUE(StoreStepFile(&doc_, &step, ""));
  EXPECT_FALSE(step.flags() & kStepFileRef);
  EXPECT_EQ(step.record[22], 0);
  EXPECT_EQ(step.record[0], OpenDocumentStep().record[0]);
  EXPECT_EQ(StepFilePath(&doc_, step), "");
}

TEST_F(StepFileRef, ARefusedNameLeavesTheStep) {
  ScriptStep step = OpenDocumentStep();
  ASSERT_TRUE(StoreStepFile(&doc_, &step, "Kept.txt"));
  const ScriptStep before = step;
  EXPECT_FALSE(StoreStepFile(&doc_, &step, "C:\\" + std::string(300, 'n')));  // a name past 255 characters
  EXPECT_EQ(step.record, before.record);
  EXPECT_EQ(StepFilePath(&doc_, step), "Kept.txt");
}

}  // namespace
}  // namespace tabulo::scripts_dialog
