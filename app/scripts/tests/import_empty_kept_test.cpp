// Import of scripts when a step restores a setting its script does not
// keep (Perform Find, Enter Find Mode, Sort, Import and Export Records with
// the restore option): the imported script keeps that setting empty (its
// key with no entries below) and the import reports an unresolved
// reference. A step without the restore option writes nothing, and a
// setting the source script does keep is carried, not emptied.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "import_scripts.h"
#include "kept_settings.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "script_list_models.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::scripts {
namespace {

using namespace tabulo::core;
using scripts_dialog::KeptSetting;
using scripts_dialog::ScriptKey;
using scripts_dialog::ScriptStep;

constexpr uint32_t kRestore = 0x40;

class ImportEmptyKept : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    OpenOtherDocument(&source_, "Source.TQ5");
  }
  void TearDown() override {
    CloseOtherDocument(&source_);
    EditingTest::TearDown();
  }
  ScriptKey ScriptOf(uint8_t code, uint32_t flags) {
    ScriptKey id{};
    EXPECT_EQ(scripts_dialog::CreateScript(&source_, "S", true, &id), 0);
    ScriptStep step;
    step.record[1] = code;
    step.SetFlags(flags);
    scripts_dialog::SetStepRecordLength(&step);
    scripts_dialog::CStepListDataSpec rows(&source_);
    EXPECT_TRUE(rows.InsertRow(0, std::string(), step));
    EXPECT_EQ(rows.SaveSteps(id.data(), true), 0);
    return id;
  }
  // The key of a kept setting below the script's entry ([17][5][id][n]).
  static void SettingKey(const ScriptKey& id, uint8_t node, uint8_t* key) {
    KeyJoin3(key, KeyOfByte(17), KeyOfByte(5), id.data());
    KeyAppend(key, KeyOfByte(node));
  }
  // How many entries lie right below the key in the target.
  int EntriesBelow(const uint8_t* key) {
    StoreKey child;
    NodeCursor entries(doc_.mainSlot, key);
    int count = 0;
    for (bool more = entries.open() && entries.First(child); more; more = entries.Next(child)) ++count;
    return count;
  }
  DocRecord source_{};
};

struct EmptyCase {
  const char* name;
  uint8_t code;
  uint32_t flags;
  KeptSetting setting;
  uint8_t node;  // the setting's key below the script's entry
  bool emptied;
};

TEST_F(ImportEmptyKept, ARestoredSettingTheScriptLacksIsWrittenEmptyAndUnresolved) {
  const EmptyCase cases[] = {
      {"enter find", 22, kRestore, KeptSetting::kFind, 6, true},
      {"perform find", 28, kRestore, KeptSetting::kFind, 6, true},
      {"sort", 39, kRestore, KeptSetting::kSort, 10, true},
      {"import", 35, kRestore, KeptSetting::kImport, 11, true},
      {"export", 36, kRestore | 0x20, KeptSetting::kExport, 12, true},
      {"sort without restore", 39, 0x20, KeptSetting::kSort, 10, false},
      {"export without restore", 36, 0x20, KeptSetting::kExport, 12, false},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptKey from = ScriptOf(c.code, c.flags);
    const ScriptImport outcome = ImportScripts(&source_, &doc_, {from}, "Copy", nullptr);
    ASSERT_EQ(outcome.error, 0);
    ASSERT_EQ(outcome.made.size(), 1u);
    EXPECT_EQ(outcome.unresolved, c.emptied);
    const ScriptKey& made = outcome.made[0];
    EXPECT_EQ(scripts_dialog::ScriptKeepsSetting(&doc_, made.data(), c.setting), c.emptied);
    StoreKey key;
    SettingKey(made, c.node, key);
    EXPECT_EQ(StoreKeyExists(doc_.mainSlot, key), c.emptied);
    EXPECT_EQ(EntriesBelow(key), 0);
    // Nothing else is kept with the imported script.
    for (uint8_t other : {6, 10, 11, 12})
      if (other != c.node) {
        SettingKey(made, other, key);
        EXPECT_FALSE(StoreKeyExists(doc_.mainSlot, key)) << int(other);
      }
  }
}

TEST_F(ImportEmptyKept, ASettingTheScriptKeepsIsCarriedNotEmptied) {
  const ScriptKey from = ScriptOf(35, kRestore);
  // The source script keeps an import order of one column left out (a
  // mark byte and no field).
  StoreKey kept, column;
  SettingKey(from, 11, kept);
  KeyJoin2(column, kept, KeyOfByte(1));
  const uint8_t value[] = {1, 0};
  ASSERT_EQ(StorePut(source_.mainSlot, column, value), 0);
  ASSERT_TRUE(scripts_dialog::ScriptKeepsSetting(&source_, from.data(), KeptSetting::kImport));
  const ScriptImport outcome = ImportScripts(&source_, &doc_, {from}, "Copy", nullptr);
  ASSERT_EQ(outcome.error, 0);
  ASSERT_EQ(outcome.made.size(), 1u);
  EXPECT_FALSE(outcome.unresolved);
  StoreKey key;
  SettingKey(outcome.made[0], 11, key);
  KeyAppend(key, KeyOfByte(1));
  uint8_t carried[256] = {};
  ASSERT_TRUE(StoreGet(doc_.mainSlot, key, carried));
  EXPECT_EQ(std::vector<uint8_t>(carried, carried + 2), std::vector<uint8_t>(value, value + 2));
}

}  // namespace
}  // namespace tabulo::scripts
