// Request 39 and notice 11 between two guests and their host over the
// transport's TCP stand-in. Ann's new script, made through the host, is told
// to Bob as notice 11 (Ann, who sent it, is not told) and Bob's Scripts menu
// then lists it as the host's own menu does; a name Ann stored without
// rebuilding the index reaches Bob's menu only once the host served 39.
// After Ann changed a script's steps and sent 39, the script Bob performs
// runs the new steps. The host's own user's 39 reaches both guests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "built_in_step_table.h"
#include "engine_doubles.h"
#include "script_engine.h"
#include "script_list_models.h"
#include "scripts_menu.h"
#include "scripts_sharing.h"
#include "sharing/change_notices.h"
#include "sharing/guest_locks.h"
#include "sharing/network_session.h"
#include "storage_facade.h"
#include "store_key.h"
#include "two_guests_fixture.h"

namespace tabulo::scripts {
namespace {

using namespace tabulo::core;
using sharing::testing::RecordedNotice;
using sharing::testing::RecordedNotices;

class ScriptsBetweenUsers : public sharing::testing::TwoGuests {
 protected:
  void SetUp() override {
    TwoGuests::SetUp();
    MakeDocument(&annDocument_, annSlot_, "Ann");
    MakeDocument(&bobDocument_, bobSlot_, "Bob");
    hostDocument_.mainSlot = hostDocument_.localSlot = hostSlot_;
    hostDocument_.scratchSlot = NewFile("Host-scratch.TQ5");
    sharing::testing::RecordNotices();
    sharing::SetHostWorkService(ServeScriptsChanged);
    ASSERT_TRUE(scripts_dialog::RestoreScriptLists(&hostDocument_, true));
  }
  void TearDown() override {
    sharing::SetHostWorkService(nullptr);
    sharing::SetOtherNoticeProc(nullptr);
    TwoGuests::TearDown();
  }
  int ScriptNotices(const DocRecord* to) {
    return int(std::count_if(RecordedNotices().begin(), RecordedNotices().end(), [&](const RecordedNotice& notice) {
      return notice.document == to && notice.type == sharing::kNoticeScripts;
    }));
  }
  // The menu's texts without their mnemonics and keys.
  static std::vector<std::string> MenuTexts(DocRecord* document) {
    std::vector<std::string> texts;
    for (const ScriptsMenuItem& item : DocumentScriptsMenuItems(document)) texts.push_back(item.text);
    return texts;
  }
  // The script's steps replaced by steps of these codes, as the editor
  // stores them.
  static void WriteSteps(DocRecord* document, const scripts_dialog::ScriptKey& id, const std::vector<uint8_t>& codes) {
    scripts_dialog::CStepListDataSpec steps(document);
    for (uint8_t code : codes) {
      ScriptStep step;
      step.record[0] = 5;
      step.record[1] = code;
      ASSERT_TRUE(steps.InsertRow(steps.RowCount(), "", step));
    }
    ASSERT_EQ(steps.SaveSteps(id.data(), true), 0);
  }
  // The codes of the steps a run of the script reaches on the document.
  static std::vector<uint8_t> Run(DocRecord* document, const scripts_dialog::ScriptKey& id) {
    StoredScriptSteps source;
    RecordingHost host;
    ScriptEngine engine(source, host, BuiltInStepTable());
    std::vector<uint8_t> run;
    engine.onStepRun = [&](const ScriptId&, int32_t, uint8_t code, int16_t) { run.push_back(code); };
    EXPECT_EQ(engine.PerformScript(document, id, 0, false, true, true), 0);
    engine.RunSteps([] { return true; });
    return run;
  }

  DocRecord hostDocument_;
};

TEST_F(ScriptsBetweenUsers, AGuestsNewScriptReachesTheOtherGuestsMenu) {
  scripts_dialog::ScriptKey id{};
  ASSERT_EQ(scripts_dialog::CreateScript(&annDocument_, "Ann's ranks", true, &id), 0);
  ASSERT_TRUE(SendScriptsChanged(annSlot_));
  sharing::PollNetwork(0);
  EXPECT_EQ(ScriptNotices(&bobDocument_), 1);
  EXPECT_EQ(ScriptNotices(&annDocument_), 0) << "the sender is not told";
  const std::vector<std::string> bobs = MenuTexts(&bobDocument_);
  EXPECT_EQ(bobs, MenuTexts(&hostDocument_));
  ASSERT_EQ(bobs.size(), 1u);
  EXPECT_NE(bobs[0].find("Ann's ranks"), std::string::npos) << bobs[0];

  // A name stored without the index: the host's rebuild brings it.
  StoreKey name;
  KeyFromByte(name, 17);
  KeyAppend(name, KeyOfByte(5));
  KeyAppend(name, id.data());
  KeyAppend(name, KeyOfByte(1));
  static const uint8_t kRenamed[] = "\x0C" "Ann's totals";
  ASSERT_EQ(StorePut(annSlot_, name, kRenamed), 0);
  EXPECT_NE(MenuTexts(&bobDocument_)[0].find("Ann's ranks"), std::string::npos) << "the index is as it was";
  RecordedNotices().clear();
  ASSERT_TRUE(SendScriptsChanged(annSlot_));
  sharing::PollNetwork(0);
  EXPECT_EQ(ScriptNotices(&bobDocument_), 1);
  EXPECT_NE(MenuTexts(&bobDocument_)[0].find("Ann's totals"), std::string::npos) << MenuTexts(&bobDocument_)[0];
}

TEST_F(ScriptsBetweenUsers, AChangedScriptRunsItsNewStepsAfterTheNotice) {
  scripts_dialog::ScriptKey id{};
  ASSERT_EQ(scripts_dialog::CreateScript(&annDocument_, "Shared", true, &id), 0);
  WriteSteps(&annDocument_, id, {93});
  ASSERT_TRUE(SendScriptsChanged(annSlot_));
  sharing::PollNetwork(0);
  ASSERT_EQ(ScriptNotices(&bobDocument_), 1);
  EXPECT_EQ(Run(&bobDocument_, id), (std::vector<uint8_t>{93}));

  WriteSteps(&annDocument_, id, {80, 89, 93});
  ASSERT_TRUE(SendScriptsChanged(annSlot_));
  sharing::PollNetwork(0);
  ASSERT_EQ(ScriptNotices(&bobDocument_), 2);
  EXPECT_EQ(Run(&bobDocument_, id), (std::vector<uint8_t>{80, 89, 93}));
}

TEST_F(ScriptsBetweenUsers, TheHostsOwnChangeReachesBothGuests) {
  scripts_dialog::ScriptKey id{};
  ASSERT_EQ(scripts_dialog::CreateScript(&hostDocument_, "Host's", true, &id), 0);
  ASSERT_TRUE(SendScriptsChanged(hostSlot_)) << "served here";
  sharing::PollNetwork(0);
  EXPECT_EQ(ScriptNotices(&annDocument_), 1);
  EXPECT_EQ(ScriptNotices(&bobDocument_), 1);
  EXPECT_EQ(MenuTexts(&annDocument_), MenuTexts(&hostDocument_));
}

}  // namespace
}  // namespace tabulo::scripts
