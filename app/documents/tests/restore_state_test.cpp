// The language record and the opening information of an opened file: a
// writable file is brought up to date, a read-only one that lacks the
// record is refused with 804 and left as it was; request 23 answers the
// orderly-close value (taking it away from a writable file) and the number
// of layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosted_open_info.h"
#include "key_schema.h"
#include "layout_list.h"
#include "layout_requests.h"
#include "layout_store_writer.h"
#include "window_layout.h"
#include "new_document_content.h"
#include "new_document_keys.h"
#include "restore_state.h"
#include "storage_fixture.h"

namespace tabulo::documents {
namespace {

const uint8_t kLanguageKey[] = {4, 1, 2, 1, 13};
const uint8_t kOrderlyCloseKey[] = {4, 1, 2, 1, 4};

TFileFormatRec AppRecord(uint8_t language) {
  TFileFormatRec record{};
  record.recordLength = 49;
  record.indexLanguage = language;
  record.dateSeparator = '/';
  return record;
}

class Restore : public core::testing::StorageTest {};

TEST_F(Restore, LanguageRecordMissing) {
  const struct {
    bool readOnly;
    int16_t result;
    bool storedAfter;
  } kCases[] = {{false, 0, true}, {true, 804, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.readOnly);
    int16_t slot = NewFile(c.readOnly ? "ReadOnly.TQ5" : "Writable.TQ5");
    ASSERT_EQ(WriteInitialKeys(slot), 0);
    TFileFormatRec read{};
    EXPECT_EQ(ReadDocLanguage(slot, slot, c.readOnly, AppRecord(7), &read), c.result);
    EXPECT_EQ(core::StoreKeyExists(slot, kLanguageKey), c.storedAfter);
    if (c.result == 0) {
      EXPECT_EQ(read.indexLanguage, 7);
      // Read back length first, the value is the record itself, as the
      // engine reads it for index words and sort keys.
      uint8_t stored[256] = {};
      ASSERT_TRUE(core::StoreGet(slot, kLanguageKey, stored));
      TFileFormatRec app = AppRecord(7);
      EXPECT_EQ(stored[0], kFileFormatRecordLength);
      EXPECT_EQ(std::memcmp(stored, &app, sizeof app), 0);
    }
  }
}

TEST_F(Restore, StoredLanguageRecordWinsOverTheApplications) {
  int16_t slot = NewFile("Stored.TQ5");
  ASSERT_EQ(WriteInitialKeys(slot), 0);
  TFileFormatRec stored = AppRecord(12);
  stored.decimalSeparator = ',';
  ASSERT_EQ(core::StorePut(slot, kLanguageKey, reinterpret_cast<const uint8_t*>(&stored)), 0);
  for (bool readOnly : {false, true}) {
    TFileFormatRec read{};
    EXPECT_EQ(ReadDocLanguage(slot, slot, readOnly, AppRecord(3), &read), 0);
    EXPECT_EQ(std::memcmp(&read, &stored, sizeof read), 0);
  }
}

// A record stored with its length byte inside the value (by an earlier
// writer) is read past that byte; a writable file gets it back in the form
// the engine reads, a read-only one is left as it was.
TEST_F(Restore, LanguageRecordWithItsLengthWithinTheValue) {
  for (bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly);
    int16_t slot = NewFile(readOnly ? "WithinRO.TQ5" : "Within.TQ5");
    ASSERT_EQ(WriteInitialKeys(slot), 0);
    TFileFormatRec stored = AppRecord(12);
    stored.decimalSeparator = '.';
    stored.thousandsSeparator = ',';
    ASSERT_EQ(core::StorePutData(slot, kLanguageKey, &stored, int32_t(sizeof stored)), 0);
    TFileFormatRec read{};
    EXPECT_EQ(ReadDocLanguage(slot, slot, readOnly, AppRecord(3), &read), 0);
    EXPECT_EQ(std::memcmp(&read, &stored, sizeof read), 0);
    uint8_t after[256] = {};
    ASSERT_TRUE(core::StoreGet(slot, kLanguageKey, after));
    EXPECT_EQ(after[0], readOnly ? sizeof stored : kFileFormatRecordLength);
    EXPECT_EQ(std::memcmp(after + (readOnly ? 1 : 0), &stored, sizeof stored), 0);
  }
}

TEST_F(Restore, FailureResultDependsOnReadOnly) {
  EXPECT_EQ(RestoreFailureResult(true), 804);
  EXPECT_EQ(RestoreFailureResult(false), -1);
}

TEST_F(Restore, OpenInfoRequest) {
  const struct {
    const char* name;
    bool closedInOrder, noWindow, writable;
    int32_t orderlyClose;
    bool keyAfter;
  } kCases[] = {
      {"closed in order, writable: the value is taken away", true, false, true, 0, false},
      {"closed in order, read-only: the value stays", true, false, false, 0, true},
      {"asked for a document without a window: the value stays", true, true, true, 0, true},
      {"not closed in order", false, false, true, -1, false},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int16_t slot = NewFile("Info" + std::to_string(n++) + ".TQ5");
    ASSERT_EQ(WriteInitialKeys(slot), 0);
    if (c.closedInOrder) {
      ASSERT_EQ(WriteNewDocumentKeys(slot, NewDocumentFacts{1, 2026, 12, 15}), 0);
    }
    ASSERT_TRUE(GenerateFirstLayout(slot, "Layout #1"));
    OpenInfo info = AnswerOpenInfoRequest(slot, c.noWindow, c.writable, -1, "Unnamed");
    EXPECT_EQ(info.orderlyClose, c.orderlyClose);
    EXPECT_EQ(info.layoutCount, 1);
    EXPECT_EQ(core::StoreKeyExists(slot, kOrderlyCloseKey), c.keyAfter);
  }
}

TEST_F(Restore, OpenInfoKeepsAKnownLayoutCount) {
  int16_t slot = NewFile("Known.TQ5");
  ASSERT_EQ(WriteInitialKeys(slot), 0);
  EXPECT_EQ(AnswerOpenInfoRequest(slot, false, true, 5, "Unnamed").layoutCount, 5);
  EXPECT_EQ(AnswerOpenInfoRequest(slot, false, true, -1, "Unnamed").layoutCount, 0);
}

// Layouts stored without their list (4/1) and order (4/3), as an older
// writer left them: a writable file gets both made from the layouts' data,
// in key order, with the names, the hidden mark and the numbering the
// layout menu reads; a read-only one counts none and is left as it was. A
// file whose order list is there keeps it and gets the list alone.
TEST_F(Restore, OpenInfoBuildsAMissingLayoutList) {
  const uint8_t kList[] = {4, 1, 4, 1, 1}, kOrder[] = {4, 1, 4, 1, 3};
  const struct {
    const char* name;
    bool writable, keepOrder;
    int32_t count;
  } kCases[] = {
      {"writable, list and order missing", true, false, 3},
      {"writable, the list alone missing", true, true, 3},
      {"read-only", false, false, 0},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int16_t slot = NewFile("Lists" + std::to_string(n++) + ".TQ5");
    ASSERT_EQ(WriteInitialKeys(slot), 0);
    uint8_t keys[3][8] = {};
    const char* names[] = {"Entry", "", "Hidden"};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(layout::CreateLayoutStorage(slot, names[i], keys[i]));
    // The second layout has no name, the third is hidden.
    core::StoreKey nameKey;
    core::KeyJoin4(nameKey, core::KeyOfByte(4), core::KeyOfByte(5), keys[1], core::KeyOfByte(1));
    ASSERT_TRUE(core::StoreDelete(slot, nameKey).removed);
    layout::LayoutSettings settings;
    ASSERT_TRUE(layout::ReadLayoutSettings(slot, keys[2], &settings));
    settings.viewFlags |= layout::kViewHidden;
    ASSERT_EQ(layout::SaveLayoutSettings(slot, keys[2], settings), 0);
    ASSERT_TRUE(core::StoreDelete(slot, kList).removed);
    if (!c.keepOrder) {
      ASSERT_TRUE(core::StoreDelete(slot, kOrder).removed);
    }
    ASSERT_FALSE(core::StoreKeyExists(slot, kList));

    OpenInfo info = AnswerOpenInfoRequest(slot, false, c.writable, -1, "Unnamed");
    EXPECT_EQ(info.layoutCount, c.count);
    EXPECT_EQ(core::StoreKeyExists(slot, kList), c.writable);
    if (!c.writable) {
      EXPECT_FALSE(core::StoreKeyExists(slot, kOrder));
      continue;
    }
    std::vector<std::vector<uint8_t>> order;
    layout::ForEachLayoutKey(slot, [&](const uint8_t* key) {
      order.emplace_back(key, key + key[0] + 1);
      return true;
    });
    ASSERT_EQ(order.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(order[size_t(i)], std::vector<uint8_t>(keys[i], keys[i] + keys[i][0] + 1)) << i;
    layout::LayoutNameList list;
    layout::RebuildLayoutList(&list, slot, layout::CurrentLayoutView{}, "Default", nullptr);
    ASSERT_EQ(list.items.size(), 3u);
    const struct {
      const char* name;
      bool shown;
    } kItems[] = {{"Entry", true}, {"Unnamed", true}, {"Hidden", false}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(list.items[size_t(i)].name, kItems[i].name) << i;
      EXPECT_EQ(list.items[size_t(i)].shown, kItems[i].shown) << i;
    }
    // Each entry's change counter, as a new layout's.
    core::StoreKey counterKey;
    core::KeyJoin4(counterKey, core::KeyOfByte(4), core::KeyOfByte(1), keys[0], core::KeyOfByte(0));
    uint8_t counter[8] = {};
    uint16_t length = 0;
    ASSERT_TRUE(core::StoreGetData(slot, counterKey, counter, &length));
    EXPECT_EQ(length, 2);
    EXPECT_EQ(counter[0] << 8 | counter[1], 0x3FFF);
  }
}

TEST(WindowPlace, FollowsTheStoredRectangle) {
  const PlaceRect client{0, 0, 600, 800};
  const struct {
    PlaceRect stored, placed;
  } kCases[] = {
      {{40, 60, 300, 460}, {40, 60, 300, 460}},       // inside: as stored
      {{-20, -30, 200, 300}, {0, 0, 220, 330}},       // partly above and left: moved in, size kept
      {{100, 700, 400, 1100}, {100, 700, 400, 1100}}, // meets on the right: kept where it was
      {{-5000, -5000, -4700, -4600}, {0, 0, 300, 400}},  // far outside: to the corner
      {{10, 10, 2010, 3010}, {10, 10, 2010, 3010}},   // larger than the client but in it: as closed
      {{-900, -1200, -100, 0}, {0, 0, 600, 800}},     // large and outside: the client's size
  };
  for (const auto& c : kCases) {
    PlaceRect placed = PlacedWindowRect(c.stored, client);
    EXPECT_EQ(placed.top, c.placed.top) << c.stored.top << " " << c.stored.left;
    EXPECT_EQ(placed.left, c.placed.left) << c.stored.top << " " << c.stored.left;
    EXPECT_EQ(placed.bottom, c.placed.bottom) << c.stored.top << " " << c.stored.left;
    EXPECT_EQ(placed.right, c.placed.right) << c.stored.top << " " << c.stored.left;
  }
}

// The dependency lists: trusted only after an orderly close, with this
// release's mark in a writable file and [14] alone in one that cannot be
// written; otherwise rebuilt, or refused when the file cannot be written.
TEST_F(Restore, DependencyListsOfAnOpenedFile) {
  const uint8_t area[] = {2, 1, 14};
  const uint8_t list[] = {4, 1, 14, 1, 0};
  const struct {
    bool readOnly, lists, mark;
    int32_t orderlyClose;
    DependencyLists expected;
  } kCases[] = {
      {false, true, true, 0, DependencyLists::kUsable},
      {false, true, false, 0, DependencyLists::kRebuild},
      {false, false, false, 0, DependencyLists::kRebuild},
      {false, true, true, -1, DependencyLists::kRebuild},
      {true, true, false, 0, DependencyLists::kUsable},
      {true, true, true, 0, DependencyLists::kUsable},
      {true, false, false, 0, DependencyLists::kRefused},
      {true, true, true, -1, DependencyLists::kRefused},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(n);
    int16_t slot = NewFile("Lists" + std::to_string(n++) + ".TQ5");
    ASSERT_EQ(WriteInitialKeys(slot), 0);
    if (c.lists) {
      ASSERT_EQ(core::StorePutKey(slot, list), 0);
    }
    if (c.mark) {
      ASSERT_EQ(MarkDependencyLists(slot), 0);
    }
    EXPECT_EQ(core::StoreKeyExists(slot, area), c.lists || c.mark);
    EXPECT_EQ(CheckDependencyLists(slot, c.readOnly, c.orderlyClose), c.expected);
    if (c.expected == DependencyLists::kRebuild && c.orderlyClose != -1) {
      ASSERT_EQ(MarkDependencyLists(slot), 0);
      EXPECT_EQ(CheckDependencyLists(slot, c.readOnly, c.orderlyClose), DependencyLists::kUsable);
    }
  }
}

}  // namespace
}  // namespace tabulo::documents
