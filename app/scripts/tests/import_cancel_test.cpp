// Import of scripts stopped part way: the progress is asked after each
// script with how many of how many are done; a stop before the last keeps
// the scripts imported so far (named with the import's suffix), leaves no entry for the
// others, and empties the imported scripts' references to them (counted as
// unresolved), while a reference to a script imported with them points at
// its new id. A stop after the last changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editing_fixture.h"
#include "import_scripts.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_core.h"
#include "script_list_models.h"

namespace tabulo::scripts {
namespace {

using namespace tabulo::core;
using scripts_dialog::ScriptKey;
using scripts_dialog::ScriptStep;

class ImportCancel : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    OpenOtherDocument(&source_, "Source.TQ5");
    // A performs B, B beeps, C performs A.
    a_ = Script("A");
    b_ = Script("B");
    c_ = Script("C");
    Steps(a_, {Perform(b_)});
    Steps(b_, {Beep()});
    Steps(c_, {Perform(a_)});
  }
  void TearDown() override {
    CloseOtherDocument(&source_);
    EditingTest::TearDown();
  }
  ScriptKey Script(const std::string& name) {
    ScriptKey id{};
    EXPECT_EQ(scripts_dialog::CreateScript(&source_, name, true, &id), 0);
    return id;
  }
  static ScriptStep Perform(const ScriptKey& id) {
    ScriptStep step;
    step.record[1] = 1;
    step.SetFlags(0x10);
    std::copy_n(id.begin(), id[0] + 1, step.record.begin() + 6);
    scripts_dialog::SetStepRecordLength(&step);
    return step;
  }
  static ScriptStep Beep() {
    ScriptStep step;
    step.record[1] = 93;
    scripts_dialog::SetStepRecordLength(&step);
    return step;
  }
  void Steps(const ScriptKey& id, const std::vector<ScriptStep>& steps) {
    scripts_dialog::CStepListDataSpec rows(&source_);
    for (const ScriptStep& step : steps) ASSERT_TRUE(rows.InsertRow(rows.RowCount(), std::string(), step));
    ASSERT_EQ(rows.SaveSteps(id.data(), true), 0);
  }
  // The target's scripts by name, in order.
  std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const ScriptKey& id : scripts_dialog::StoredScriptOrder(&doc_))
      names.push_back(scripts_dialog::ScriptName(&doc_, id.data()));
    return names;
  }
  // The script entries the target's catalog holds, listed or not.
  int EntryCount() {
    StoreKey path, key;
    KeyJoin2(path, KeyOfByte(17), KeyOfByte(5));
    NodeCursor entries(doc_.mainSlot, path);
    int count = 0;
    for (bool more = entries.open() && entries.First(key); more; more = entries.Next(key)) ++count;
    return count;
  }
  // The block of the target script's first step, as a key.
  ScriptKey FirstBlock(const ScriptKey& id) {
    const std::vector<ScriptStep> steps = scripts_dialog::ReadScriptSteps(&doc_, id.data());
    EXPECT_FALSE(steps.empty());
    return steps.empty() ? ScriptKey{} : scripts_dialog::ToScriptKey(steps[0].record.data() + 6);
  }
  ScriptImport Import(size_t stopAfter, std::vector<std::pair<size_t, size_t>>* asked) {
    return ImportScripts(&source_, &doc_, {a_, b_, c_}, "Copy", [=](size_t done, size_t total) {
      asked->emplace_back(done, total);
      return done < stopAfter;
    });
  }
  DocRecord source_{};
  ScriptKey a_{}, b_{}, c_{};
};

TEST_F(ImportCancel, StoppedAfterTheFirstKeepsItAloneWithItsReferenceEmptied) {
  std::vector<std::pair<size_t, size_t>> asked;
  const ScriptImport outcome = Import(1, &asked);
  EXPECT_EQ(outcome.error, 0);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(outcome.unresolved);
  EXPECT_EQ(asked, (std::vector<std::pair<size_t, size_t>>{{1, 3}}));
  ASSERT_EQ(outcome.made.size(), 1u);
  EXPECT_EQ(TargetNames(), std::vector<std::string>{"A Copy"});
  EXPECT_EQ(EntryCount(), 1);
  EXPECT_EQ(FirstBlock(outcome.made[0])[0], 0);  // B was not imported
}

TEST_F(ImportCancel, StoppedAfterTheSecondKeepsTheReferenceBetweenThem) {
  std::vector<std::pair<size_t, size_t>> asked;
  const ScriptImport outcome = Import(2, &asked);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.unresolved);  // C, not imported, was named by nothing imported
  EXPECT_EQ(asked, (std::vector<std::pair<size_t, size_t>>{{1, 3}, {2, 3}}));
  ASSERT_EQ(outcome.made.size(), 2u);
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"A Copy", "B Copy"}));
  EXPECT_EQ(EntryCount(), 2);
  EXPECT_EQ(FirstBlock(outcome.made[0]), outcome.made[1]);
}

TEST_F(ImportCancel, AStopAnsweredAfterTheLastChangesNothing) {
  std::vector<std::pair<size_t, size_t>> asked;
  const ScriptImport outcome = Import(3, &asked);  // false only once all three are in
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_FALSE(outcome.unresolved);
  EXPECT_EQ(asked, (std::vector<std::pair<size_t, size_t>>{{1, 3}, {2, 3}, {3, 3}}));
  ASSERT_EQ(outcome.made.size(), 3u);
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"A Copy", "B Copy", "C Copy"}));
  EXPECT_EQ(EntryCount(), 3);
  EXPECT_EQ(FirstBlock(outcome.made[2]), outcome.made[0]);
}

}  // namespace
}  // namespace tabulo::scripts
