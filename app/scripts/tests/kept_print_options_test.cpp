// Print options kept with a script: the document's options are stored below
// [2][7] as the 24-byte record (numbers big-endian) at [3] and the 26-byte
// page setup head (page rectangle big-endian) with the printer's device
// settings after it at [2]; storing a script with a Page Setup step copies
// them below its entry at [2][2] byte for byte; when the step runs asked to
// restore them (flag 0x40) the document's options read back as the kept
// ones, while without the flag, or for a script keeping none, the
// document's stay as they were.
#include <gtest/gtest.h>

#include <vector>

#include "editing_fixture.h"
#include "kept_settings.h"
#include "key_schema.h"
#include "script_engine.h"
#include "step_kept_settings.h"
#include "storage_facade.h"
#include "store_key.h"
#include "stored_print_options.h"

namespace tabulo::scripts {
namespace {

using namespace tabulo::core;
using browse::PrintOptionsRecord;
using Bytes = std::vector<uint8_t>;

struct Printer {
  PrintOptionsRecord options{};
  Bytes deviceMode;
};

Printer Landscape() {
  Printer printer;
  browse::InitPrintOptions(&printer.options, true);
  printer.options.scale = 80;
  printer.options.portrait = 0;
  printer.options.copies = 2;
  printer.options.pageSetup.flags = 1;
  printer.options.pageSetup.page[2] = 540;
  printer.options.pageSetup.page[3] = 720;
  for (int n = 0; n < 156; ++n) printer.deviceMode.push_back(uint8_t(n * 7));
  return printer;
}

Printer Portrait() {
  Printer printer;
  browse::InitPrintOptions(&printer.options, true);
  printer.deviceMode.assign(156, 0x55);
  return printer;
}

class KeptPrintOptions : public testing::EditingTest {
 protected:
  void Store(const Printer& printer) {
    ASSERT_EQ(browse::WriteStoredPrintSettings(doc_.localSlot, kPrintOptionsKey, printer.options, printer.deviceMode),
              kEngineNoErr);
  }
  Printer Read(int16_t slot, const uint8_t* node) {
    Printer printer;
    browse::InitPrintOptions(&printer.options, false);
    EXPECT_TRUE(browse::ReadStoredPrintSettings(slot, node, &printer.options, &printer.deviceMode));
    return printer;
  }
  Printer Document() { return Read(doc_.localSlot, kPrintOptionsKey); }
  static void ExpectSame(const Printer& got, const Printer& want) {
    // The records are packed: their fields are compared as copies.
    EXPECT_EQ(int(got.options.scale), int(want.options.scale));
    EXPECT_EQ(int(got.options.portrait), int(want.options.portrait));
    EXPECT_EQ(int(got.options.copies), int(want.options.copies));
    EXPECT_EQ(int(got.options.pageSetup.flags), int(want.options.pageSetup.flags));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(int(got.options.pageSetup.page[i]), int(want.options.pageSetup.page[i])) << i;
    EXPECT_EQ(got.deviceMode, want.deviceMode);
  }
  ScriptId NewScript(const char* name) {
    ScriptId id{};
    EXPECT_EQ(scripts_dialog::CreateScript(&doc_, name, true, &id), kEngineNoErr);
    return id;
  }
  void StoreWithPageSetupStep(const ScriptId& id) {
    scripts_dialog::KeptSettingUse used{};
    used[size_t(scripts_dialog::KeptSetting::kPageSetup)] = true;
    const auto plan = scripts_dialog::PlanKeptSettings(&doc_, id.data(), used);
    ASSERT_EQ(plan.actions[size_t(scripts_dialog::KeptSetting::kPageSetup)],
              scripts_dialog::KeptSettingAction::kCopyIn);
    ASSERT_EQ(scripts_dialog::ApplyKeptSettings(&doc_, id.data(), plan, {}), kEngineNoErr);
  }
  static void KeptNode(const ScriptId& id, uint8_t* key) {
    KeyJoin3(key, KeyOfByte(17), KeyOfByte(5), id.data());
    KeyAppend(key, KeyOfByte(2));
    KeyAppend(key, KeyOfByte(2));
  }
};

TEST_F(KeptPrintOptions, StoredLayoutByteForByte) {
  Store(Landscape());
  StoreKey key;
  KeyCopy(key, kPrintOptionsKey);
  KeyAppend(key, KeyOfByte(3));
  uint8_t record[kMaxStoreData] = {};
  uint16_t length = 0;
  ASSERT_TRUE(StoreGetData(doc_.localSlot, key, record, &length));
  // From 1, browsed records, style 1, all scripts, pages 1-9999, 2 copies,
  // 80 %, landscape, all pages, not to a file, collated.
  const Bytes wantRecord = {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0x27, 0x0F, 0, 2, 0, 80, 0, 1, 0, 1};
  EXPECT_EQ(Bytes(record, record + length), wantRecord);

  KeyCopy(key, kPrintOptionsKey);
  KeyAppend(key, KeyOfByte(2));
  XHandle handle = nullptr;
  int32_t size = 0;
  ASSERT_EQ(StoreBigGet(doc_.localSlot, key, &handle, &size), 0);
  const Bytes setup(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + size);
  XDisposeHandle(handle);
  ASSERT_EQ(setup.size(), browse::kStoredPageSetupSize + 156);
  // Standard colours, page 0, 0, 540, 720, no link refresh, zeros to 26.
  const Bytes wantHead = {1, 0, 0, 0, 0, 0x02, 0x1C, 0x02, 0xD0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(setup.begin(), setup.begin() + 26), wantHead);
  EXPECT_EQ(Bytes(setup.begin() + 26, setup.end()), Landscape().deviceMode);
}

TEST_F(KeptPrintOptions, KeptWhenStoredAndRestoredByTheStepAskedTo) {
  Store(Landscape());
  const ScriptId id = NewScript("Print landscape");
  StoreWithPageSetupStep(id);
  StoreKey kept;
  KeptNode(id, kept);
  ExpectSame(Read(doc_.mainSlot, kept), Landscape());

  // The document's setup changed since: a step not asked to restore leaves it.
  Store(Portrait());
  bool restored = true;
  ASSERT_EQ(RestoreKeptPrintOptions(&doc_, id, kStepWithoutDialog, &doc_, &restored), kEngineNoErr);
  EXPECT_FALSE(restored);
  ExpectSame(Document(), Portrait());

  // Asked to (0x40): the kept options are the document's for the run.
  ASSERT_EQ(RestoreKeptPrintOptions(&doc_, id, kStepWithoutDialog | kStepKeptSettings, &doc_, &restored), kEngineNoErr);
  EXPECT_TRUE(restored);
  ExpectSame(Document(), Landscape());

  // A script keeping none leaves the document's options alone.
  Store(Portrait());
  const ScriptId other = NewScript("Keeps nothing");
  ASSERT_EQ(RestoreKeptPrintOptions(&doc_, other, kStepKeptSettings, &doc_, &restored), kEngineNoErr);
  EXPECT_FALSE(restored);
  ExpectSame(Document(), Portrait());
}

TEST_F(KeptPrintOptions, NothingCopiedBeforeTheDocumentHasOptions) {
  const ScriptId id = NewScript("Early");
  scripts_dialog::KeptSettingUse used{};
  used[size_t(scripts_dialog::KeptSetting::kPageSetup)] = true;
  EXPECT_EQ(scripts_dialog::PlanKeptSettings(&doc_, id.data(), used).actions[size_t(scripts_dialog::KeptSetting::kPageSetup)],
            scripts_dialog::KeptSettingAction::kNone);
}

}  // namespace
}  // namespace tabulo::scripts
