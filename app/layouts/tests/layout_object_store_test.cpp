// The write side of loaded layouts: appending, deleting and moving records,
// entry reuse, styles, texts and items under object keys from the styles
// area's counter, saving and reloading arrays, writing parts, and that a
// layout whose place is gone has its style and text work refused without
// touching another layout's stores; a text's own style runs below its text
// (the table big-endian as Python's struct packs it, the descriptor beside
// it), kept when the text or paragraph changes, damaged tables refused.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <numeric>
#include <vector>

#include "core/xcore.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_parts.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "new_objects.h"
#include "node_cursor.h"
#include "python_script.h"
#include "storage_fixture.h"
#include "window_layout.h"

namespace tabulo::layout {
namespace {

using core::testing::StorageTest;

LayoutObjectRecord Numbered(int16_t n) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = kRectangle;
  r.bounds = {n, 0, int16_t(n + 1), 10};
  r.portalIndex = -1;
  return r;
}

// An entry of records numbered 0 to count - 1 by their tops.
int16_t NumberedEntry(int count) {
  std::vector<uint8_t> bytes;
  for (int16_t n = 0; n < count; ++n) {
    LayoutObjectRecord r = Numbered(n);
    const auto* at = reinterpret_cast<const uint8_t*>(&r);
    bytes.insert(bytes.end(), at, at + sizeof r);
  }
  return MakeLayoutEntry(1, nullptr, false, bytes);
}

std::vector<int16_t> Tops(int16_t id) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(id, &count);
  std::vector<int16_t> tops;
  for (int16_t i = 0; i < count; ++i) tops.push_back(records[i].bounds.top);
  return tops;
}

TEST(MoveObjectRecords, MovesBlocksAndRefusesWhatCannotMove) {
  const struct {
    int16_t first, count, before;
    bool moved;
    std::vector<int16_t> order;
  } cases[] = {
      {2, 2, 7, true, {0, 1, 4, 5, 6, 2, 3, 7, 8, 9}},
      {5, 2, 1, true, {0, 5, 6, 1, 2, 3, 4, 7, 8, 9}},
      {0, 1, 10, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},  // to the front of the drawing order
      {9, 1, 0, true, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},   // to the back
      {2, 2, 4, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // before = first + count
      {2, 2, 3, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // inside the block
      {8, 3, 0, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // the block runs past the array
      {2, 2, 11, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    int16_t id = NumberedEntry(10);
    EXPECT_EQ(MoveObjectRecords(id, c.first, c.count, c.before), c.moved) << c.first << " " << c.before;
    EXPECT_EQ(Tops(id), c.order) << c.first << " " << c.before;
    DisposeLayoutEntry(id);
  }
}

TEST(LoadedLayoutTable, ReusesFreeEntriesAndTrimsOnlyFromTheFreedOne) {
  ASSERT_EQ(LayoutEntryCount(), 0);
  int16_t a = NumberedEntry(1), b = NumberedEntry(1), c = NumberedEntry(1), d = NumberedEntry(1);
  ASSERT_EQ(std::vector<int16_t>({a, b, c, d}), std::vector<int16_t>({0, 1, 2, 3}));
  DisposeLayoutEntry(b);
  DisposeLayoutEntry(c);
  EXPECT_EQ(LayoutEntryCount(), 4);
  EXPECT_EQ(NumberedEntry(1), 1);  // the first free entry
  DisposeLayoutEntry(1);
  DisposeLayoutEntry(d);  // [used, free, free, freed now]
  EXPECT_EQ(LayoutEntryCount(), 3);
  int16_t count = 5;
  EXPECT_EQ(LookupLayoutEntry(1, &count), nullptr);
  EXPECT_EQ(count, 0);
  DisposeLayoutEntry(a);
  DisposeLayoutEntry(2);
  EXPECT_EQ(LayoutEntryCount(), 0);
}

TEST(LoadedLayoutTable, AppendsUpToTheLimitAndRemovesRecords) {
  int16_t id = NumberedEntry(kMaxObjects - 1);
  EXPECT_TRUE(AppendObjectRecord(id, Numbered(7)));
  EXPECT_FALSE(AppendObjectRecord(id, Numbered(8)));
  int16_t count = 0;
  LookupLayoutEntry(id, &count);
  EXPECT_EQ(count, kMaxObjects);
  EXPECT_TRUE(RemoveObjectRecordAt(id, int16_t(kMaxObjects - 1)));  // the last: nothing moves
  EXPECT_FALSE(RemoveObjectRecordAt(id, int16_t(kMaxObjects - 1)));
  LayoutObjectRecord* records = LookupLayoutEntry(id, &count);
  EXPECT_EQ(count, kMaxObjects - 1);
  EXPECT_EQ(records[count - 1].bounds.top, kMaxObjects - 2);
  EXPECT_FALSE(AppendObjectRecord(int16_t(id + 1), Numbered(0)));
  DisposeLayoutEntry(id);
}

class ObjectStoreTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("objects.TQ5");
    FillBuiltInDefaultFormats(&formats_);
    formats_.text.lineHeight = 12;
    formats_.text.ascent = 9;
  }
  void TearDown() override {
    UnloadWindowLayout(&window_);
    ResetLayoutStores();
    StorageTest::TearDown();
  }
  // A new, empty layout loaded as a window loads it.
  void OpenNewLayout(const std::string& name) {
    ASSERT_TRUE(CreateLayoutStorage(slot_, name, key_));
    UnloadWindowLayout(&window_);
    ASSERT_TRUE(OpenWindowLayout(&window_, slot_, key_));
  }
  // The stored bytes of the styles (3) or texts (5) area under a key; empty when none.
  std::vector<uint8_t> Stored(uint8_t area, const uint8_t* objectKey, const uint8_t* itemKey = nullptr) {
    core::StoreKey dataKey, full;
    LayoutDataKey(window_.key, dataKey);
    core::NodeCursor data(slot_, dataKey);
    core::NodeCursor areaCursor(data.slot(), core::KeyOfByte(area));
    if (itemKey != nullptr) core::KeyJoin2(full, objectKey, itemKey);
    else std::memcpy(full, objectKey, objectKey[0] + 1);
    uint8_t bytes[1024];
    uint16_t length = 0;
    if (!areaCursor.open()) return {};
    if (core::StoreGetData(areaCursor.slot(), full, bytes, &length) && length > 0)
      return std::vector<uint8_t>(bytes, bytes + length);
    // Items are large values.
    XHandle handle = nullptr;
    int32_t size = 0;
    std::vector<uint8_t> big;
    if (core::StoreBigGet(areaCursor.slot(), full, &handle, &size) == 0 && handle != nullptr)
      big.assign(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + size);
    XDisposeHandle(handle);
    return big;
  }
  int16_t AddText(const std::string& text, uint16_t textFlags = 0) {
    LayoutObjectRecord r;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(kTextObject, {10, 10, 30, 100}, &r, style, nullptr, formats_);
    r.kind.text.flags = textFlags;
    int16_t index = AddObjectRecord(window_.id, &r, style, formats_);
    if (index >= 0 && !text.empty()) {
      int16_t count = 0;
      LayoutObjectRecord* stored = LookupLayoutEntry(window_.id, &count) + index;
      EXPECT_TRUE(WriteObjectText(window_.id, stored, text));
    }
    return index;
  }
  LayoutObjectRecord Record(int16_t index) {
    int16_t count = 0;
    return LookupLayoutEntry(window_.id, &count)[index];
  }

  int16_t slot_ = 0;
  uint8_t key_[6] = {};
  WindowLayout window_;
  DefaultFormats formats_;
};

// Keys come from the styles area's counter one above the last; a text
// object's style is 18 bytes, 138 with flag 0x08; texts and styles read back.
TEST_F(ObjectStoreTest, StylesAndTextsTakeKeysFromTheCounter) {
  OpenNewLayout("Keys");
  ASSERT_EQ(AddText("first"), 0);
  ASSERT_EQ(AddText("second", 0x08), 1);
  LayoutObjectRecord a = Record(0), b = Record(1);
  EXPECT_EQ(std::vector<uint8_t>(a.styleKey, a.styleKey + a.styleKey[0] + 1), std::vector<uint8_t>({2, 1, 1}));
  EXPECT_EQ(std::vector<uint8_t>(b.styleKey, b.styleKey + b.styleKey[0] + 1), std::vector<uint8_t>({2, 1, 2}));
  EXPECT_EQ(Stored(kStylesArea, a.styleKey).size(), 18u);
  EXPECT_EQ(Stored(kStylesArea, b.styleKey).size(), 138u);
  // The size is stored big-endian, as the readers take it.
  EXPECT_EQ(Stored(kStylesArea, a.styleKey)[3], 12);
  std::string text;
  ASSERT_TRUE(ReadObjectText(window_.id, b, &text));
  EXPECT_EQ(text, "second");
  // A long text goes as a large value and still reads back.
  std::string longText(700, 'x');
  ASSERT_TRUE(WriteObjectText(window_.id, &a, longText));
  ASSERT_TRUE(ReadObjectText(window_.id, a, &text));
  EXPECT_EQ(text, longText);
  // An empty text deletes it.
  ASSERT_TRUE(WriteObjectText(window_.id, &a, ""));
  EXPECT_FALSE(ReadObjectText(window_.id, a, &text));
}

// Word lists are stored big-endian and come back in memory order; an
// empty list deletes the item; a field needs an item key.
TEST_F(ObjectStoreTest, ItemsAndWordListsRoundTrip) {
  OpenNewLayout("Items");
  LayoutObjectRecord field;
  uint8_t style[kStyleBufferSize];
  NewObjectRecord(kFieldObject, {40, 138, 54, 391}, &field, style, nullptr, formats_);
  ASSERT_EQ(AddObjectRecord(window_.id, &field, style, formats_), 0);
  ASSERT_TRUE(WriteObjectWordList(window_.id, &field, kWordArrayItemKey, {3, -1, 0x0102}));
  EXPECT_EQ(Stored(kTextsArea, field.styleKey, kWordArrayItemKey),
            std::vector<uint8_t>({0, 3, 0xFF, 0xFF, 1, 2}));
  EXPECT_EQ(ReadObjectWordList(window_.id, field, kWordArrayItemKey), std::vector<int16_t>({3, -1, 0x0102}));
  EXPECT_FALSE(WriteObjectWordList(window_.id, &field, nullptr, {1}));
  ASSERT_TRUE(WriteObjectWordList(window_.id, &field, kWordArrayItemKey, {}));
  EXPECT_TRUE(ReadObjectWordList(window_.id, field, kWordArrayItemKey).empty());
  // A group gets a key for its item although it has no style.
  LayoutObjectRecord group = Numbered(0);
  group.objectType = kGroupStart;
  ASSERT_TRUE(WriteObjectTextItem(window_.id, &group, nullptr, {9, 8, 7}));
  EXPECT_EQ(std::vector<uint8_t>(group.styleKey, group.styleKey + group.styleKey[0] + 1), std::vector<uint8_t>({2, 1, 2}));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadObjectTextItem(window_.id, group, nullptr, &bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>({9, 8, 7}));
}

// Deleting reads the type and key first: a text loses its style and text,
// a field without a key deletes nothing stored, records below move up.
TEST_F(ObjectStoreTest, DeletingRemovesTheObjectsStores) {
  OpenNewLayout("Delete");
  ASSERT_EQ(AddText("gone"), 0);
  ASSERT_EQ(AddText("kept"), 1);
  LayoutObjectRecord gone = Record(0), kept = Record(1);
  ASSERT_FALSE(Stored(kStylesArea, gone.styleKey).empty());
  DeleteObjectRecord(window_.id, 0, gone);
  EXPECT_TRUE(Stored(kStylesArea, gone.styleKey).empty());
  EXPECT_TRUE(Stored(kTextsArea, gone.styleKey).empty());
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count);
  ASSERT_EQ(count, 1);
  std::string text;
  ASSERT_TRUE(ReadObjectText(window_.id, Record(0), &text));
  EXPECT_EQ(text, "kept");
  // A keyless field record naming the kept object's place deletes no store.
  LayoutObjectRecord keyless = Numbered(0);
  keyless.objectType = kFieldObject;
  ASSERT_TRUE(AppendObjectRecord(window_.id, keyless));
  DeleteObjectRecord(window_.id, 1, keyless);
  EXPECT_FALSE(Stored(kStylesArea, kept.styleKey).empty());
  DeleteObjectRecord(window_.id, 5, kept);  // out of range: nothing
  LookupLayoutEntry(window_.id, &count);
  EXPECT_EQ(count, 1);
}

// A run table in memory order: per run start, line height, ascent, font,
// face, size and the colour's components.
std::vector<uint8_t> RunTable(const std::vector<std::array<int32_t, 9>>& runs, int16_t count) {
  std::vector<uint8_t> table(2);
  std::memcpy(table.data(), &count, 2);
  for (const std::array<int32_t, 9>& run : runs) {
    const size_t at = table.size();
    table.resize(at + 20);
    std::memcpy(&table[at], &run[0], 4);
    for (int i = 1; i < 9; ++i) {
      const uint16_t word = uint16_t(run[size_t(i)]);
      std::memcpy(&table[at + 4 + 2 * size_t(i - 1)], &word, 2);
    }
  }
  return table;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

TEST_F(ObjectStoreTest, TextRunsLieBelowTheTextInStoredOrder) {
  OpenNewLayout("Runs");
  ASSERT_EQ(AddText("Edsger"), 0);
  LayoutObjectRecord text = Record(0);
  const std::vector<std::array<int32_t, 9>> two = {{0, 21, 17, 3, 0x0100, 18, 0xFFFF, 0, 0},
                                                   {3, 13, 10, 3, 0x0200, 10, 0, 0x8080, 0xFFFF}};
  const TextRuns runs{0x0E, RunTable(two, 2)};
  ASSERT_TRUE(WriteObjectTextRuns(window_.id, &text, runs));
  core::StoreKey runsKey;
  ASSERT_TRUE(core::KeyJoin2(runsKey, text.styleKey, core::kNumberKeyFF00));
#ifndef _WIN32
  const std::string packed = RunPythonScript(
      "import struct\n"
      "runs = [(0, 21, 17, 3, 0x100, 18, 0xFFFF, 0, 0), (3, 13, 10, 3, 0x200, 10, 0, 0x8080, 0xFFFF)]\n"
      "print((struct.pack('>h', 2) + b''.join(struct.pack('>i8H', *r) for r in runs)).hex())\n"
      "print(struct.pack('>BB', 0x80 | 0x0E, 0).hex())\n");
  EXPECT_EQ(Hex(Stored(kTextsArea, text.styleKey, core::kNumberKeyFF00)) + "\n" +
                Hex(Stored(kTextsArea, runsKey, core::KeyOfByte(0))) + "\n",
            packed);
#endif
  TextRuns read;
  ASSERT_TRUE(ReadObjectTextRuns(window_.id, text, &read));
  EXPECT_EQ(read.modes, 0x0E);
  EXPECT_EQ(read.table, runs.table);
  std::string stored;
  ASSERT_TRUE(ReadObjectText(window_.id, text, &stored));
  EXPECT_EQ(stored, "Edsger");
  // A new text and a paragraph leave the runs; new runs leave the paragraph.
  ASSERT_TRUE(WriteObjectText(window_.id, &text, "Edsger W."));
  ASSERT_TRUE(WriteObjectTextItem(window_.id, &text, kParaScrapItemKey, {0, 1, 2, 3}));
  ASSERT_TRUE(ReadObjectTextRuns(window_.id, text, &read));
  EXPECT_EQ(read.table, runs.table);
  const TextRuns one{0x08, RunTable({{0, 13, 10, 3, 0, 12, 0, 0xFFFF, 0}}, 1)};
  ASSERT_TRUE(WriteObjectTextRuns(window_.id, &text, one));
  std::vector<uint8_t> paragraph;
  ASSERT_TRUE(ReadObjectTextItem(window_.id, text, kParaScrapItemKey, &paragraph));
  EXPECT_EQ(paragraph, std::vector<uint8_t>({0, 1, 2, 3}));
  ASSERT_TRUE(ReadObjectText(window_.id, text, &stored));
  EXPECT_EQ(stored, "Edsger W.");
  ASSERT_TRUE(ReadObjectTextRuns(window_.id, text, &read));
  EXPECT_EQ(read.modes, 0x08);
  EXPECT_EQ(read.table, one.table);
  // A count the bytes do not hold, or none, is refused and nothing changes.
  EXPECT_FALSE(WriteObjectTextRuns(window_.id, &text, TextRuns{0x08, RunTable(two, 3)}));
  EXPECT_FALSE(WriteObjectTextRuns(window_.id, &text, TextRuns{0x08, RunTable({}, 0)}));
  ASSERT_TRUE(ReadObjectTextRuns(window_.id, text, &read));
  EXPECT_EQ(read.table, one.table);
  // No modes remove the runs, the text stays.
  ASSERT_TRUE(WriteObjectTextRuns(window_.id, &text, TextRuns{0, one.table}));
  EXPECT_FALSE(ReadObjectTextRuns(window_.id, text, &read));
  EXPECT_TRUE(Stored(kTextsArea, text.styleKey, core::kNumberKeyFF00).empty());
  EXPECT_TRUE(Stored(kTextsArea, runsKey, core::KeyOfByte(0)).empty());
  ASSERT_TRUE(ReadObjectText(window_.id, text, &stored));
  EXPECT_EQ(stored, "Edsger W.");
  // Deleting the object takes its runs with it.
  ASSERT_TRUE(WriteObjectTextRuns(window_.id, &text, runs));
  DeleteObjectRecord(window_.id, 0, text);
  EXPECT_TRUE(Stored(kTextsArea, text.styleKey, core::kNumberKeyFF00).empty());
  EXPECT_TRUE(Stored(kTextsArea, runsKey, core::KeyOfByte(0)).empty());
}

// Saved arrays reload into the same entry; the current store layout is
// forgotten when its entry goes.
TEST_F(ObjectStoreTest, SavedArraysReloadAndFreedEntriesForgetTheStores) {
  OpenNewLayout("Save");
  ASSERT_EQ(AddText("one"), 0);
  ASSERT_TRUE(AppendObjectRecord(window_.id, Numbered(77)));
  ASSERT_TRUE(SaveLayoutObjects(window_.id));
  EXPECT_EQ(CurrentStoreLayout(), window_.id);
  ASSERT_TRUE(RemoveObjectRecordAt(window_.id, 1));
  core::StoreKey dataKey, arrayKey;
  LayoutDataKey(window_.key, dataKey);
  core::KeyJoin2(arrayKey, dataKey, core::KeyOfByte(kObjectArrayItem));
  int16_t count = 0;
  ASSERT_TRUE(ReloadLayoutObjects(slot_, arrayKey, window_.id, &count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Record(1).bounds.top, 77);
  EXPECT_FALSE(ReloadLayoutObjects(slot_, arrayKey, int16_t(window_.id + 5), &count));
  UnloadWindowLayout(&window_);
  EXPECT_EQ(CurrentStoreLayout(), -1);
}

// A layout whose place is gone: style and text work does nothing, and the
// cursors do not stay on the other layout to act on its stores.
TEST_F(ObjectStoreTest, UnreachablePlaceTouchesNoOtherStores) {
  OpenNewLayout("Other");
  ASSERT_EQ(AddText("other's"), 0);
  LayoutObjectRecord others = Record(0);
  core::StoreKey missing;
  uint8_t goneKey[4] = {3, 2, 0x7F, 0x7F};
  LayoutDataKey(goneKey, missing);
  int16_t lost = MakeLayoutEntry(slot_, missing, false, {});
  ASSERT_GE(lost, 0);
  LayoutObjectRecord copy = others;  // the same object key, on the lost layout
  uint8_t style[kStyleBufferSize] = {};
  EXPECT_FALSE(SaveObjectTextStyle(lost, &copy, style));
  EXPECT_FALSE(WriteObjectText(lost, &copy, "overwritten"));
  EXPECT_FALSE(SaveLayoutObjects(lost));
  std::string text;
  ASSERT_TRUE(ReadObjectText(window_.id, others, &text));
  EXPECT_EQ(text, "other's");
  EXPECT_EQ(Stored(kStylesArea, others.styleKey)[3], 12);
  DisposeLayoutEntry(lost);
}

// Parts saved anew read back through the window's loading, each with the
// objects whose tops lie in it.
TEST_F(ObjectStoreTest, SavedPartsLoadWithTheirObjectLists) {
  OpenNewLayout("Parts");
  UnloadLayoutParts(&window_.parts);
  ASSERT_EQ(AddLayoutPart(&window_.parts, nullptr, kFooter, DefaultPartFill(), 18), 0);
  ASSERT_EQ(AddLayoutPart(&window_.parts, nullptr, kHeader, DefaultPartFill(), 19), 0);
  ASSERT_EQ(AddLayoutPart(&window_.parts, nullptr, kBody, DefaultPartFill(), 234), 1);
  ASSERT_TRUE(AppendObjectRecord(window_.id, Numbered(5)));
  ASSERT_TRUE(AppendObjectRecord(window_.id, Numbered(100)));
  ASSERT_TRUE(AppendObjectRecord(window_.id, Numbered(260)));
  RebuildPartObjectLists(&window_.parts, window_.id);
  ASSERT_TRUE(SaveLayoutObjects(window_.id));
  ASSERT_TRUE(SaveLayoutParts(&window_.parts, window_.id));
  ASSERT_TRUE(SaveLayoutParts(&window_.parts, window_.id));  // a second save replaces the first
  WindowLayout again;
  ASSERT_TRUE(OpenWindowLayout(&again, slot_, key_));
  ASSERT_EQ(again.parts.size(), 3u);
  const uint8_t types[] = {kHeader, kBody, kFooter};
  const int16_t tops[] = {0, 19, 253};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(again.parts[i].type, types[i]);
    EXPECT_EQ(again.parts[i].top, tops[i]);
    EXPECT_EQ(PartObjects(again.parts[i], 3), std::vector<int16_t>({int16_t(i)}));
  }
  UnloadWindowLayout(&again);
}

// The insertion places of part types.
TEST(PartInsertion, FollowsTheOrderOfPartTypes) {
  auto parts = [](std::vector<uint8_t> types) {
    std::vector<PartRecord> list;
    for (uint8_t t : types) {
      PartRecord p;
      InitPartRecord(&p, t);
      list.push_back(p);
    }
    return list;
  };
  EXPECT_EQ(PartInsertionIndex(parts({kTitleHeader, kBody, kFooter}), kHeader), 1);
  EXPECT_EQ(PartInsertionIndex(parts({kHeader, kBody}), kLeadingSubsummary), 1);
  EXPECT_EQ(PartInsertionIndex(parts({kBody, kFooter, kTitleFooter}), kTrailingGrandSummary), 1);
  EXPECT_EQ(PartInsertionIndex(parts({}), kFooter), 0);
  EXPECT_EQ(PartInsertionIndex(parts({kHeader, kFooter}), kBody), 1);
}

// New records from the built-in formats.
TEST(NewObjects, RecordsTakeTheDefaults) {
  DefaultFormats formats;
  FillBuiltInDefaultFormats(&formats);
  formats.displayKind = 5;
  formats.text.lineHeight = 12;
  LayoutObjectRecord r;
  uint8_t style[kStyleBufferSize];
  FieldReference container{{0}, {1, 9}, 1, 5};
  NewObjectRecord(kFieldObject, {0, 0, 20, 20}, &r, style, &container, formats);
  EXPECT_EQ(r.kind.field.displayKind, 0);
  EXPECT_EQ(r.tail.field.fieldKey[1], 9);
  formats.displayKind = 3;
  NewObjectRecord(kFieldObject, {0, 0, 20, 20}, &r, style, nullptr, formats);
  EXPECT_EQ(r.kind.field.displayKind, 0);
  EXPECT_EQ(r.tail.field.fieldKey[0], 2);
  EXPECT_EQ(r.portalIndex, -1);
  NewObjectRecord(kRectangle, {0, 0, 20, 20}, &r, style, nullptr, formats);
  EXPECT_EQ(r.tail.graphic.pen.pattern, 2);
  EXPECT_EQ(r.tail.graphic.pen.width, 1);
  EXPECT_EQ(r.tail.graphic.fill.pattern, 1);
  NewObjectRecord(12, {0, 0, 37, 80}, &r, style, nullptr, formats);  // three lines high
  EXPECT_EQ(r.objectType, kTextObject);
  EXPECT_EQ(r.kind.text.flags, 0x02);
  NewObjectRecord(12, {0, 0, 24, 80}, &r, style, nullptr, formats);  // exactly two
  EXPECT_EQ(r.kind.text.flags, 0);
  EXPECT_EQ(reinterpret_cast<TextCharStyle*>(style)->paragraphFlags & 0x87, 0x82);
  // An empty one-line frame: line height plus a point above and below.
  PointExtent extent = FieldFrameExtent(0, formats.text, 0, formats.pen, formats.fill, 1);
  EXPECT_EQ(extent.v, 14);
  EXPECT_EQ(extent.h, 2);
  extent = FieldFrameExtent(900, formats.text, 0x0F, GraphicFormat{2, 3, {}}, formats.fill, 1);
  EXPECT_EQ(extent.v, 6);
  EXPECT_EQ(extent.h, 18);
}

}  // namespace
}  // namespace tabulo::layout
