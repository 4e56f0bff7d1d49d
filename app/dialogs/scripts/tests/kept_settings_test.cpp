// Settings kept with a script, decided on when it is stored: a new sort
// step copies the document's sort order in without asking; a kept order no
// step uses is dropped without asking; a kept order still used is asked
// about, and until the plan is carried out (the user may cancel) the kept
// bytes stay as they were; replacing copies the document's current order.
#include <gtest/gtest.h>

#include <string>

#include "editing_fixture.h"
#include "kept_settings.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace tabulo::core;

class KeptSettings : public testing::EditingTest {
 protected:
  // The document's sort order: one entry holding `text`.
  void SetDocumentSort(const std::string& text) {
    EXPECT_EQ(IgnoreMissing(StoreDelete(doc_.localSlot, KeyOfByte(10))), kEngineNoErr);
    NodeCursor sort(doc_.localSlot, KeyOfByte(10), NodeCursor::Missing::kCreate);
    ASSERT_TRUE(sort.open());
    uint8_t value[64] = {uint8_t(text.size())};
    std::copy(text.begin(), text.end(), value + 1);
    StoreKey number;
    KeyFromNumber(number, 0);
    ASSERT_EQ(StorePut(sort.slot(), number, value), kEngineNoErr);
  }
  std::string KeptSort(const ScriptKey& id) {
    StoreKey path, number;
    KeyJoin3(path, KeyOfByte(17), KeyOfByte(5), id.data());
    KeyAppend(path, KeyOfByte(10));
    KeyFromNumber(number, 0);
    KeyAppend(path, number);
    uint8_t value[kMaxStoreData] = {};
    if (!StoreGet(doc_.mainSlot, path, value)) return "(none)";
    return std::string(reinterpret_cast<char*>(value + 1), value[0]);
  }
  static KeptSettingUse Sorting(bool used) {
    KeptSettingUse use{};
    use[size_t(KeptSetting::kSort)] = used;
    return use;
  }
  const std::array<bool, kKeptSettingCount> keep_{};
};

TEST_F(KeptSettings, CopiedDroppedOrAskedOnlyWhenStored) {
  ScriptKey id{};
  ASSERT_EQ(CreateScript(&doc_, "Rank", true, &id), kEngineNoErr);
  SetDocumentSort("by amount");
  KeptSettingsPlan plan = PlanKeptSettings(&doc_, id.data(), Sorting(true));
  EXPECT_EQ(plan.actions[size_t(KeptSetting::kSort)], KeptSettingAction::kCopyIn);
  EXPECT_FALSE(plan.asks());
  EXPECT_EQ(KeptSort(id), "(none)");  // a plan writes nothing
  ASSERT_EQ(ApplyKeptSettings(&doc_, id.data(), plan, keep_), kEngineNoErr);
  EXPECT_EQ(KeptSort(id), "by amount");

  // Still used: asked; a cancelled store leaves the kept order as it was,
  // keeping leaves it, replacing takes the document's current one.
  SetDocumentSort("by date");
  plan = PlanKeptSettings(&doc_, id.data(), Sorting(true));
  EXPECT_TRUE(plan.asks());
  EXPECT_EQ(KeptSort(id), "by amount");
  ASSERT_EQ(ApplyKeptSettings(&doc_, id.data(), plan, keep_), kEngineNoErr);
  EXPECT_EQ(KeptSort(id), "by amount");
  std::array<bool, kKeptSettingCount> replace{};
  replace[size_t(KeptSetting::kSort)] = true;
  ASSERT_EQ(ApplyKeptSettings(&doc_, id.data(), plan, replace), kEngineNoErr);
  EXPECT_EQ(KeptSort(id), "by date");

  // No sort step any more: dropped, nothing asked.
  plan = PlanKeptSettings(&doc_, id.data(), Sorting(false));
  EXPECT_EQ(plan.actions[size_t(KeptSetting::kSort)], KeptSettingAction::kDrop);
  EXPECT_FALSE(plan.asks());
  ASSERT_EQ(ApplyKeptSettings(&doc_, id.data(), plan, keep_), kEngineNoErr);
  EXPECT_FALSE(ScriptKeepsSetting(&doc_, id.data(), KeptSetting::kSort));
  // Settings the document does not hold are never copied in.
  KeptSettingUse importing{};
  importing[size_t(KeptSetting::kImport)] = true;
  EXPECT_EQ(PlanKeptSettings(&doc_, id.data(), importing).actions[size_t(KeptSetting::kImport)],
            KeptSettingAction::kNone);
}

// An import step copies the document's import order [11] in with its import
// setting [2][14]; the script keeps them under its entry, byte for byte, and
// drops both when no import step is left.
TEST_F(KeptSettings, ImportOrderGoesWithItsSetting) {
  ScriptKey id{};
  ASSERT_EQ(CreateScript(&doc_, "Load", true, &id), kEngineNoErr);
  const std::string entries[] = {std::string("\x01\x03\x02\x00\x05", 5), std::string("\x00", 1)};
  {
    NodeCursor order(doc_.localSlot, KeyOfByte(11), NodeCursor::Missing::kCreate);
    ASSERT_TRUE(order.open());
    for (uint16_t n = 0; n < 2; ++n) {
      StoreKey number;
      KeyFromNumber(number, uint16_t(n + 1));
      ASSERT_EQ(StorePutData(order.slot(), number, entries[n].data(), int32_t(entries[n].size())), kEngineNoErr);
    }
  }
  const std::string setting("\x07\x02TABS\x02\x01", 8);
  StoreKey documentSetting, keptSetting, keptOrder;
  KeyJoin2(documentSetting, KeyOfByte(2), KeyOfByte(14));
  ASSERT_EQ(StorePutData(doc_.localSlot, documentSetting, setting.data(), int32_t(setting.size())), kEngineNoErr);
  KeyJoin3(keptSetting, KeyOfByte(17), KeyOfByte(5), id.data());
  KeyCopy(keptOrder, keptSetting);
  KeyAppend(keptOrder, KeyOfByte(11));
  KeyAppend(keptSetting, KeyOfByte(2));
  KeyAppend(keptSetting, KeyOfByte(14));
  const auto stored = [&](const uint8_t* key) {
    uint8_t bytes[kMaxStoreData] = {};
    uint16_t length = 0;
    return StoreGetData(doc_.mainSlot, key, bytes, &length) ? std::string(reinterpret_cast<char*>(bytes), length)
                                                             : std::string("(none)");
  };
  KeptSettingUse importing{};
  importing[size_t(KeptSetting::kImport)] = true;
  KeptSettingsPlan plan = PlanKeptSettings(&doc_, id.data(), importing);
  EXPECT_EQ(plan.actions[size_t(KeptSetting::kImport)], KeptSettingAction::kCopyIn);
  ASSERT_EQ(ApplyKeptSettings(&doc_, id.data(), plan, keep_), kEngineNoErr);
  for (uint16_t n = 0; n < 2; ++n) {
    StoreKey entry, number;
    KeyCopy(entry, keptOrder);
    KeyFromNumber(number, uint16_t(n + 1));
    KeyAppend(entry, number);
    EXPECT_EQ(stored(entry), entries[n]) << n;
  }
  EXPECT_EQ(stored(keptSetting), setting);
  plan = PlanKeptSettings(&doc_, id.data(), KeptSettingUse{});
  EXPECT_EQ(plan.actions[size_t(KeptSetting::kImport)], KeptSettingAction::kDrop);
  ASSERT_EQ(ApplyKeptSettings(&doc_, id.data(), plan, keep_), kEngineNoErr);
  EXPECT_FALSE(ScriptKeepsSetting(&doc_, id.data(), KeptSetting::kImport));
  EXPECT_EQ(stored(keptSetting), "(none)");
}

}  // namespace
}  // namespace tabulo::scripts_dialog
