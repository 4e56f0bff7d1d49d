// The scripts and steps list models over a real database file: rows in the
// stored order, check marks stored at once, a move rewriting the whole
// order and the menu index, deletion giving back file references, imported
// scripts taken in; steps saved under 0, 1, 2 with their lengths from the
// flags, their texts as items, read back in order; refused writes answered
// with the engine's error, never reported done.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "editing_fixture.h"
#include "node_cursor.h"
#include "script_list_models.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace tabulo::core;

class ScriptLists : public testing::EditingTest {
 protected:
  std::vector<std::string> Names(const CScriptListDataSpec& model) {
    std::vector<std::string> names;
    for (int row = 0; row < model.RowCount(); ++row) names.push_back(model.ItemText(row, 0));
    return names;
  }
  std::vector<std::string> StoredOrderNames() {
    std::vector<std::string> names;
    for (const ScriptKey& id : StoredScriptOrder(&doc_)) names.push_back(ScriptName(&doc_, id.data()));
    return names;
  }
  // The menu index: number key → name, as "n:name".
  std::vector<std::string> MenuIndex() {
    std::vector<std::string> entries;
    const uint8_t path[] = {4, 1, 17, 1, 1};
    NodeCursor index(doc_.mainSlot, path);
    if (!index.open()) return entries;
    StoreKey number;
    uint8_t value[kMaxStoreData];
    StoreSeekFirst(index.slot());
    while (StoreNext(index.slot(), number, value))
      entries.push_back(std::to_string(KeyToNumber(number)) + ":" +
                        std::string(reinterpret_cast<char*>(value + 1), value[0]));
    return entries;
  }
  // The stored flags value of a script: length byte, kind byte, u16.
  std::string FlagsBytes(const ScriptKey& id) {
    StoreKey path;
    KeyJoin3(path, KeyOfByte(17), KeyOfByte(5), id.data());
    KeyAppend(path, KeyOfByte(17));
    uint8_t bytes[kMaxStoreData];
    uint16_t length = 0;
    if (!StoreGetData(doc_.mainSlot, path, bytes, &length)) return "(none)";
    return std::string(reinterpret_cast<char*>(bytes), length);
  }
  // A new script, its creation checked.
  ScriptKey Made(const std::string& name, bool inMenu) {
    ScriptKey id{};
    EXPECT_EQ(CreateScript(&doc_, name, inMenu, &id), kEngineNoErr) << name;
    return id;
  }
  // A file reference object with the given number of uses.
  ScriptKey FileReference(uint32_t uses) {
    ItemList list;
    ItemListClear(&list);
    XHandle handle = _XNewHandle(8);
    std::memcpy(*handle, "Other.TQ", 8);
    ItemListAdd(&list, FourCharCode("NAME"), handle, false);
    StoreKey id;
    KeyClear(id);
    EXPECT_TRUE(CatalogPutItems(&doc_, kCatalogFileReferences, id, &list, CatalogStore::kReplace, ContentIndex::kNone));
    ItemListDispose(&list);
    EXPECT_TRUE(CatalogSetUseCount(&doc_, kCatalogFileReferences, id, uses));
    return ToScriptKey(id);
  }
  bool FileReferenceExists(const ScriptKey& id) {
    ItemList list;
    bool found = CatalogGetItems(&doc_, kCatalogFileReferences, id.data(), &list);
    ItemListDispose(&list);
    return found;
  }
  // An Open step of the file the reference names.
  static ScriptStep FileStep(const ScriptKey& reference) {
    ScriptStep open = Step(34, kStepFileRef);
    std::memcpy(open.record.data() + 22, reference.data(), size_t(reference[0]) + 1);
    return open;
  }
  static ScriptStep Step(uint8_t code, uint32_t flags, const std::string& options = "") {
    ScriptStep step;
    step.record[1] = code;
    step.SetFlags(flags);
    uint8_t* block = step.OptionBlock();
    block[0] = uint8_t(options.size());
    std::memcpy(block + 1, options.data(), options.size());
    return step;
  }
};

TEST_F(ScriptLists, RowsFollowTheStoredOrderAndMarks) {
  Made("Report", true);
  Made("Print", false);
  ScriptKey close = Made("Close", true);
  CScriptListDataSpec model(&doc_);
  ASSERT_TRUE(model.Fill());
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Report", "Print", "Close"}));
  EXPECT_TRUE(model.GetCheck(0));
  EXPECT_FALSE(model.GetCheck(1));
  // Cells: the name in column 0 only, image 0 there and none elsewhere, the
  // text cut to the buffer with its terminating zero.
  struct Cell {
    int row, column;
    std::string text;
    int image;
  } cells[] = {{0, 0, "Report", 0}, {0, 1, "", -2}, {2, 0, "Close", 0}, {5, 0, "", -2}};
  for (const Cell& cell : cells) {
    EXPECT_EQ(model.ItemText(cell.row, cell.column), cell.text) << cell.row << "," << cell.column;
    EXPECT_EQ(model.GetItemImage(cell.row, cell.column), cell.image) << cell.row << "," << cell.column;
  }
  char small[4];
  EXPECT_EQ(model.ItemText(0, 0, small, sizeof small), 3);
  EXPECT_STREQ(small, "Rep");
  // An order list naming a script twice and a missing one: the rows still
  // hold each script once, the unnamed ones after the listed ones.
  const uint8_t orderPath[] = {4, 1, 17, 1, 3};
  EXPECT_EQ(IgnoreMissing(StoreDelete(doc_.mainSlot, orderPath)), kEngineNoErr);
  {
    NodeCursor order(doc_.mainSlot, orderPath, NodeCursor::Missing::kCreate);
    StoreKey number, ghost;
    KeyFromByte(ghost, 99);
    ASSERT_EQ(StorePut(order.slot(), KeyFromNumber(number, 0), close.data()), kEngineNoErr);
    ASSERT_EQ(StorePut(order.slot(), KeyFromNumber(number, 1), ghost), kEngineNoErr);
    ASSERT_EQ(StorePut(order.slot(), KeyFromNumber(number, 2), close.data()), kEngineNoErr);
  }
  ASSERT_TRUE(model.Fill());
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Close", "Report", "Print"}));
}

TEST_F(ScriptLists, ChecksAndMovesAreStoredAtOnce) {
  ScriptKey report = Made("Report", true);
  ScriptKey print = Made("Print", false);
  Made("Close", false);
  CScriptListDataSpec model(&doc_);
  ASSERT_TRUE(model.Fill());
  EXPECT_EQ(MenuIndex(), (std::vector<std::string>{"1:Report", "2:Print", "4:Close"}));
  ASSERT_EQ(model.SetCheck(1, true), kEngineNoErr);
  EXPECT_EQ(FlagsBytes(print), std::string("\x03\x00\x00\x01", 4));
  EXPECT_EQ(MenuIndex(), (std::vector<std::string>{"1:Report", "3:Print", "4:Close"}));
  ASSERT_EQ(model.SetCheck(0, false), kEngineNoErr);
  EXPECT_EQ(FlagsBytes(report), std::string("\x03\x00\x00\x00", 4));
  // A move rewrites the whole order list and the index.
  ASSERT_EQ(model.MoveItem(2, 0), kEngineNoErr);
  EXPECT_TRUE(model.changed());
  EXPECT_EQ(StoredOrderNames(), (std::vector<std::string>{"Close", "Report", "Print"}));
  EXPECT_EQ(MenuIndex(), (std::vector<std::string>{"0:Close", "2:Report", "5:Print"}));
  CScriptListDataSpec reopened(&doc_);
  ASSERT_TRUE(reopened.Fill());
  EXPECT_EQ(Names(reopened), Names(model));
  EXPECT_TRUE(reopened.GetCheck(2));
  ASSERT_EQ(model.MoveItem(1, 1), kEngineNoErr);  // no move: nothing changed
  EXPECT_FALSE(model.changed());
}

TEST_F(ScriptLists, TheFirstSaveOfACopyChecksItsScripts) {
  Made("Report", false);
  ScriptKey print = Made("Print", false);
  Made("Close", false);
  // A guest's copy: the local slot differs from the file's own.
  DocRecord copy = doc_;
  copy.localSlot = doc_.scratchSlot;
  CScriptListDataSpec model(&copy);
  EXPECT_FALSE(model.orderChecked());
  ASSERT_TRUE(model.Fill());
  std::vector<int16_t> alerts;
  model.alert = [&](int16_t code, const std::string&) { alerts.push_back(code); };
  // Print's steps are gone from the copy: the check reports it once.
  StoreKey steps;
  KeyJoin3(steps, KeyOfByte(17), KeyOfByte(5), print.data());
  KeyAppend(steps, KeyOfByte(5));
  EXPECT_EQ(IgnoreMissing(StoreDelete(doc_.mainSlot, steps)), kEngineNoErr);
  ASSERT_EQ(model.MoveItem(0, 2), kEngineNoErr);
  EXPECT_EQ(alerts, std::vector<int16_t>{kScriptMissingAlert});
  EXPECT_TRUE(model.orderChecked());
  ASSERT_EQ(model.MoveItem(0, 1), kEngineNoErr);
  EXPECT_EQ(alerts.size(), 1u);
  CScriptListDataSpec local(&doc_);
  EXPECT_TRUE(local.orderChecked());
}

TEST_F(ScriptLists, DeletingScriptsGivesBackTheirFileReferences) {
  ScriptKey report = Made("Report", false);
  ScriptKey other = Made("Open Other", true);
  Made("Close", false);
  ScriptKey reference = FileReference(1);
  CStepListDataSpec steps(&doc_);
  ScriptStep open = FileStep(reference);
  steps.InsertRow(0, "Open [\"Other.TQ5\"]", open);
  ASSERT_EQ(steps.SaveSteps(other.data(), true), kEngineNoErr);
  CScriptListDataSpec model(&doc_);
  ASSERT_TRUE(model.Fill());
  ASSERT_EQ(model.DeleteSelectedRows({1}), kEngineNoErr);
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Report", "Close"}));
  EXPECT_FALSE(ScriptExists(&doc_, other.data()));
  EXPECT_TRUE(ScriptExists(&doc_, report.data()));
  EXPECT_FALSE(FileReferenceExists(reference));
  EXPECT_EQ(StoredOrderNames(), (std::vector<std::string>{"Report", "Close"}));
  EXPECT_EQ(MenuIndex(), (std::vector<std::string>{"0:Report", "2:Close"}));
}

TEST_F(ScriptLists, RenamedAndDuplicatedScripts) {
  // A rename reaches the menu index; a copy has the steps, texts and mark
  // of its original, comes last, and its file reference gains a use (the
  // reference outlives deleting the original).
  ScriptKey report = Made("Report", true);
  Made("Close", false);
  ScriptKey reference = FileReference(1);
  CStepListDataSpec steps(&doc_);
  ScriptStep open = FileStep(reference);
  steps.InsertRow(0, "Open", open);
  ScriptStep comment = Step(89, kStepTextAttached);
  comment.attached = "kept text";
  steps.InsertRow(1, "#kept text ", comment);
  ASSERT_EQ(steps.SaveSteps(report.data(), true), kEngineNoErr);
  ASSERT_EQ(RenameScript(&doc_, report.data(), "Monthly report"), kEngineNoErr);
  EXPECT_EQ(MenuIndex(), (std::vector<std::string>{"1:Monthly report", "2:Close"}));
  ScriptKey copy{};
  ASSERT_EQ(DuplicateScript(&doc_, report.data(), "Monthly report Copy", &copy), kEngineNoErr);
  ASSERT_NE(copy[0], 0);
  EXPECT_NE(copy, report);
  EXPECT_EQ(StoredOrderNames(), (std::vector<std::string>{"Monthly report", "Close", "Monthly report Copy"}));
  EXPECT_EQ(MenuIndex(), (std::vector<std::string>{"1:Monthly report", "2:Close", "5:Monthly report Copy"}));
  const std::vector<ScriptStep> copied = ReadScriptSteps(&doc_, copy.data());
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0].code(), 34);
  EXPECT_EQ(copied[1].attached, "kept text");
  CScriptListDataSpec model(&doc_);
  ASSERT_TRUE(model.Fill());
  ASSERT_EQ(model.DeleteSelectedRows({0}), kEngineNoErr);
  EXPECT_TRUE(FileReferenceExists(reference));
}

TEST_F(ScriptLists, ImportedScriptsJoinAtTheGivenRow) {
  Made("Report", false);
  Made("Close", false);
  CScriptListDataSpec model(&doc_);
  ASSERT_TRUE(model.Fill());
  ScriptKey a = Made("Imported A", true), b = Made("Imported B", false);
  for (const ScriptKey& id : {a, b}) {
    StoreKey path;
    KeyJoin3(path, KeyOfByte(254), KeyOfByte(17), id.data());
    ASSERT_EQ(StorePutKey(doc_.mainSlot, path), kEngineNoErr);
  }
  model.AppendImportedScripts(1);
  EXPECT_EQ(Names(model), (std::vector<std::string>{"Report", "Imported A", "Imported B", "Close"}));
  EXPECT_TRUE(model.GetCheck(1));
  EXPECT_FALSE(model.GetCheck(2));
  const uint8_t importKey[] = {4, 1, 254, 1, 17};
  EXPECT_FALSE(StoreKeyExists(doc_.mainSlot, importKey));
}

TEST_F(ScriptLists, StepsAreSavedInRowOrder) {
  ScriptKey script = Made("Report", false);
  CStepListDataSpec model(&doc_);
  ScriptStep go = Step(6, 0x04, "\x02\x01\x05");
  ScriptStep sort = Step(39, 0x60);
  ScriptStep comment = Step(89, kStepTextAttached);
  comment.attached = "Prints the monthly report";
  ASSERT_TRUE(model.InsertRow(0, "Go to Layout [\"Report\"]", go));
  ASSERT_TRUE(model.InsertRow(1, "Sort [Restore, No dialog]", sort));
  ASSERT_TRUE(model.InsertRow(1, "Comment", comment));
  EXPECT_FALSE(model.InsertRow(9, "too far", go));
  model.MoveItem(2, 1);
  EXPECT_TRUE(model.TakeChanged());
  EXPECT_FALSE(model.TakeChanged());
  model.SetRowText(0, std::string(300, 'x'));
  EXPECT_EQ(model.ItemText(0, 0).size(), 255u);
  EXPECT_EQ(model.GetListRowPointer(1)->code(), 39);
  EXPECT_EQ(model.GetListRowPointer(7), nullptr);
  ASSERT_EQ(model.SaveSteps(script.data(), true), kEngineNoErr);
  EXPECT_EQ(model.RowCount(), 0);

  std::vector<ScriptStep> stored = ReadScriptSteps(&doc_, script.data());
  ASSERT_EQ(stored.size(), 3u);
  // Ids 0, 1, 2 in row order; lengths from the flags: an option block only
  // for flag 4 (6 + its length), none for 0x60 (5), both blocks for 0x4000
  // (the item key in the block at 6).
  struct Row {
    uint8_t code;
    uint32_t flags;
    uint8_t length;
  } rows[] = {{6, 0x04, 6 + 3}, {39, 0x60, 5}, {89, kStepTextAttached, 22}};
  for (size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(stored[n].code(), rows[n].code) << n;
    EXPECT_EQ(stored[n].flags(), rows[n].flags) << n;
    EXPECT_EQ(stored[n].record[0], rows[n].length) << n;
  }
  EXPECT_EQ(stored[2].attached, "Prints the monthly report");
  // The flags are stored big-endian under the number keys.
  StoreKey path, number;
  KeyJoin3(path, KeyOfByte(17), KeyOfByte(5), script.data());
  KeyAppend(path, KeyOfByte(5));
  KeyAppend(path, KeyFromNumber(number, 1));
  uint8_t value[kMaxStoreData];
  ASSERT_TRUE(StoreGet(doc_.mainSlot, path, value));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 2), 4), std::string("\x00\x00\x00\x60", 4));
  // Saving again replaces the list.
  model.InsertRow(0, "Go", go);
  ASSERT_EQ(model.SaveSteps(script.data(), false), kEngineNoErr);
  EXPECT_EQ(ReadScriptSteps(&doc_, script.data()).size(), 1u);
  EXPECT_EQ(model.RowCount(), 1);
  const uint8_t missing[] = {1, 0x7E};
  EXPECT_EQ(model.SaveSteps(missing, false), kErrDamagedPath);
}

// On a slot that stands nowhere every write is refused: making a script,
// storing its mark and saving steps answer the engine's error, and no new
// script id is handed out as if it had been made.
TEST_F(ScriptLists, RefusedWritesAreAnsweredAndNothingIsReportedMade) {
  ScriptKey report = Made("Report", false);
  DocRecord detached = doc_;
  StoreNewCursor(&detached.mainSlot);
  ScriptKey id{};
  id[0] = 9;
  EXPECT_EQ(CreateScript(&detached, "Lost", true, &id), kErrBadParameter);
  EXPECT_EQ(id[0], 0);
  EXPECT_EQ(DefineScript(&detached, report.data(), true), kErrBadParameter);
  CStepListDataSpec steps(&detached);
  ASSERT_TRUE(steps.InsertRow(0, "Go", Step(6, 0x04, "\x02\x01\x05")));
  EXPECT_EQ(steps.SaveSteps(report.data(), false), kErrDamagedPath);
  EXPECT_EQ(steps.RowCount(), 1) << "the rows are kept for another try";
  StoreFreeCursor(detached.mainSlot);
  // The file itself kept its one script, unmarked.
  EXPECT_EQ(StoredOrderNames(), std::vector<std::string>{"Report"});
  EXPECT_EQ(FlagsBytes(report), std::string("\x03\x00\x00\x00", 4));
}

TEST(StepRecordLength, FromTheFlags) {
  struct Row {
    uint32_t flags;
    uint8_t block6, block22, length;
  } rows[] = {
      {0, 0, 0, 5},
      {0x01, 4, 0, 10},
      {0x04, 4, 0, 10},
      {kStepTextAttached, 3, 0, 22},  // 0x4000 is one of the block flags too
      {0x04 | kStepTextAttached, 3, 7, 29},
      {kStepFileRef, 0, 5, 27},
      {kStepSecondBlock, 2, 9, 31},
      {0x20, 9, 9, 5},
  };
  for (const Row& row : rows) {
    ScriptStep step;
    step.SetFlags(row.flags);
    step.record[6] = row.block6;
    step.record[22] = row.block22;
    SetStepRecordLength(&step);
    EXPECT_EQ(step.record[0], row.length) << std::hex << row.flags;
  }
}

// Opening a file: the three script lists are made when missing (the order
// from the catalog, the menu index from both), kept when present, and a file
// that cannot be written is refused without a change when one is missing.
TEST_F(ScriptLists, OpeningMakesTheMissingListsOfAWritableFile) {
  const uint8_t area[] = {2, 1, 17};
  const uint8_t catalogPath[] = {4, 1, 17, 1, 5};
  const uint8_t orderPath[] = {4, 1, 17, 1, 3};
  const uint8_t menuPath[] = {4, 1, 17, 1, 1};
  // A file without any script area.
  EXPECT_EQ(IgnoreMissing(StoreDelete(doc_.mainSlot, area)), kEngineNoErr);
  EXPECT_FALSE(RestoreScriptLists(&doc_, false));
  EXPECT_FALSE(StoreKeyExists(doc_.mainSlot, area));
  EXPECT_TRUE(RestoreScriptLists(&doc_, true));
  for (const uint8_t* path : {catalogPath, orderPath, menuPath}) EXPECT_TRUE(StoreKeyExists(doc_.mainSlot, path));
  EXPECT_TRUE(StoredOrderNames().empty());
  EXPECT_TRUE(MenuIndex().empty());
  // A catalog of three scripts whose order and menu index are gone.
  Made("Report", true);
  Made("Print", false);
  Made("Close", true);
  EXPECT_EQ(IgnoreMissing(StoreDelete(doc_.mainSlot, orderPath)), kEngineNoErr);
  EXPECT_EQ(IgnoreMissing(StoreDelete(doc_.mainSlot, menuPath)), kEngineNoErr);
  EXPECT_FALSE(RestoreScriptLists(&doc_, false));
  EXPECT_FALSE(StoreKeyExists(doc_.mainSlot, orderPath));
  EXPECT_TRUE(RestoreScriptLists(&doc_, true));
  EXPECT_EQ(StoredOrderNames(), (std::vector<std::string>{"Report", "Print", "Close"}));
  EXPECT_EQ(MenuIndex(), (std::vector<std::string>{"1:Report", "2:Print", "5:Close"}));
  // A stored order stays as it is; only the missing menu index follows it.
  CScriptListDataSpec model(&doc_);
  ASSERT_TRUE(model.Fill());
  ASSERT_EQ(model.MoveItem(2, 0), kEngineNoErr);
  EXPECT_EQ(IgnoreMissing(StoreDelete(doc_.mainSlot, menuPath)), kEngineNoErr);
  EXPECT_FALSE(RestoreScriptLists(&doc_, false));
  EXPECT_TRUE(RestoreScriptLists(&doc_, true));
  EXPECT_EQ(StoredOrderNames(), (std::vector<std::string>{"Close", "Report", "Print"}));
  EXPECT_EQ(MenuIndex(), (std::vector<std::string>{"1:Close", "3:Report", "4:Print"}));
  // With all three present a file that cannot be written opens.
  EXPECT_TRUE(RestoreScriptLists(&doc_, false));
}

}  // namespace
}  // namespace tabulo::scripts_dialog
