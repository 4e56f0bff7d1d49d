// The arrange commands over plain arrays and loaded entries, with results
// worked out by hand: marquee selection (enclosed, or touched with Ctrl;
// groups whole or skipped whole), clear with a locked object left, Undo
// and redo of a clear by the marks, lock and its undo, the stacking order
// by runs (one step past the next or the overlapping block, all the way,
// gathering; groups as one block; portal members following their portal),
// grouping (gathered under the top-most record, markers around it, spans,
// locked whole, one group left alone), ungrouping (a button only when
// confirmed), purging only command-cleared records, and duplicating a
// text with its own style and text under a new key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "layout_arrange.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "new_objects.h"
#include "object_array_fixture.h"
#include "storage_fixture.h"
#include "window_layout.h"

namespace tabulo::layout {
namespace {

using testing::Object;
using testing::Of;
using testing::Bytes;
using testing::EntryRecords;

// Five rectangles one above the other at tops 0, 10, ... 40, named 0 to 4
// (the name kept in the rotation, which nothing here reads).
std::vector<LayoutObjectRecord> Five() {
  std::vector<LayoutObjectRecord> records;
  for (int16_t n = 0; n < 5; ++n) {
    records.push_back(Object(kRectangle, {int16_t(n * 10), 0, int16_t(n * 10 + 5), 10}));
    records.back().rotation = n;
  }
  return records;
}

std::vector<int16_t> Names(const std::vector<LayoutObjectRecord>& records) {
  std::vector<int16_t> names;
  for (const LayoutObjectRecord& r : records) names.push_back(r.rotation);
  return names;
}

TEST(LayoutArrange, MarqueeTakesEnclosedOrTouchedObjectsAndGroupsWhole) {
  std::vector<LayoutObjectRecord> records = {
      Object(kRectangle, {10, 10, 20, 20}),  // 0 A
      Object(kOval, {15, 15, 40, 40}),       // 1 B, crossing the first marquee
      Object(kGroupStart, {50, 50, 65, 80}), // 2
      Object(kRectangle, {50, 50, 60, 60}),  // 3 C
      Object(kRectangle, {55, 70, 65, 80}),  // 4 D
      Object(kGroupEnd, {50, 50, 65, 80}),   // 5
  };
  records[2].tail.group.groupSpan = records[5].tail.group.groupSpan = 4;
  const struct {
    LayoutRect marquee;
    bool touching;
    int16_t last;
    std::vector<int> selected;
  } cases[] = {
      {{0, 0, 30, 30}, false, 0, {0}},
      {{0, 0, 30, 30}, true, 0, {0, 1}},
      {{45, 45, 70, 90}, false, 5, {2, 3, 4, 5}},
      {{45, 45, 62, 62}, false, -1, {}},        // C inside, its group not: skipped whole
      {{45, 45, 62, 62}, true, 5, {2, 3, 4, 5}}, // the group touched: whole
      {{100, 100, 200, 200}, true, -1, {}},
  };
  for (const auto& c : cases) {
    std::vector<LayoutObjectRecord> copy = records;
    EXPECT_EQ(SelectObjectsInRect(Of(copy), c.marquee, c.touching), c.last) << c.marquee.top << " " << c.touching;
    std::vector<int> selected;
    for (size_t i = 0; i < copy.size(); ++i)
      if (copy[i].stateFlags & kStateSelected) selected.push_back(int(i));
    EXPECT_EQ(selected, c.selected) << c.marquee.top << " " << c.touching;
  }
  // A cleared object is never taken.
  records[0].stateFlags = 0xA0;
  EXPECT_EQ(SelectObjectsInRect(Of(records), {0, 0, 30, 30}, false), -1);
}

TEST(LayoutArrange, ClearLeavesLockedObjectsAndUndoRestoresSelected) {
  std::vector<LayoutObjectRecord> records = Five();
  records[0].stateFlags = records[2].stateFlags = kStateSelected;
  records[2].objectFlags = kObjectLocked;
  records[3].stateFlags = kStateChanged;  // a mark left by an earlier command
  MarkSelectionForUndo(Of(records), kUndoClear);
  EXPECT_EQ(ClearSelectedObjects(Of(records)), 1);
  EXPECT_EQ(records[0].stateFlags, 0xA0);             // cleared, in the undo set, not selected
  EXPECT_EQ(records[2].stateFlags, kStateSelected);   // locked: stays, visible
  EXPECT_EQ(records[3].stateFlags, 0);
  EXPECT_EQ(CountSelectedObjects(Of(records)), 1);
  EXPECT_EQ(UndoObjectMarks(Of(records), kUndoClear, false), 1);
  EXPECT_EQ(records[0].stateFlags, kStateSelected | kStateChanged);
  EXPECT_EQ(CountSelectedObjects(Of(records)), 2);
  EXPECT_EQ(UndoObjectMarks(Of(records), kUndoClear, true), 1);
  EXPECT_EQ(records[0].stateFlags, 0xA0);
  // Undo of an added object clears it; redo brings it back.
  records[4].stateFlags = kStateSelected | kStateChanged;
  EXPECT_EQ(UndoObjectMarks(Of(records), kUndoNewObject, false), 2);
  EXPECT_EQ(records[4].stateFlags, 0xA0);
  EXPECT_EQ(UndoObjectMarks(Of(records), kUndoNewObject, true), 2);
  EXPECT_EQ(records[4].stateFlags, kStateSelected | kStateChanged);
}

TEST(LayoutArrange, LockAndItsUndoOnTheUndoSet) {
  std::vector<LayoutObjectRecord> records = Five();
  records[1].stateFlags = records[3].stateFlags = kStateSelected;
  MarkSelectionForUndo(Of(records), kUndoLock);
  EXPECT_EQ(SetSelectionLock(Of(records), true, false), 2);
  EXPECT_EQ(records[1].objectFlags & kObjectLocked, kObjectLocked);
  EXPECT_EQ(records[3].objectFlags & kObjectLocked, kObjectLocked);
  EXPECT_EQ(records[0].objectFlags, 0);
  // Undo works on the undo set even after the selection changed.
  records[1].stateFlags &= uint8_t(~kStateSelected);
  EXPECT_EQ(SetSelectionLock(Of(records), false, true), 2);
  EXPECT_EQ(records[1].objectFlags, 0);
  EXPECT_EQ(records[3].objectFlags, 0);
}

TEST(LayoutArrange, StackingMovesRunsBlocksAndPortalMembers) {
  const struct {
    const char* what;
    std::vector<int> selected;
    bool forward;
    StackStep step;
    int overlapping;  // a record stretched over all the others (-1 none)
    std::vector<int16_t> order;
  } cases[] = {
      {"front", {1}, true, StackStep::kAllTheWay, -1, {0, 2, 3, 4, 1}},
      {"front keeps runs in order", {0, 2}, true, StackStep::kAllTheWay, -1, {1, 3, 4, 0, 2}},
      {"back", {3}, false, StackStep::kAllTheWay, -1, {3, 0, 1, 2, 4}},
      {"back keeps runs in order", {2, 4}, false, StackStep::kAllTheWay, -1, {2, 4, 0, 1, 3}},
      {"forward past the next", {1}, true, StackStep::kOneStep, -1, {0, 2, 1, 3, 4}},
      {"forward past the overlapping", {1}, true, StackStep::kOneStep, 3, {0, 2, 3, 1, 4}},
      {"backward past the next", {3}, false, StackStep::kOneStep, -1, {0, 1, 3, 2, 4}},
      {"backward past the overlapping", {3}, false, StackStep::kOneStep, 0, {3, 0, 1, 2, 4}},
      {"at the top already", {4}, true, StackStep::kOneStep, -1, {0, 1, 2, 3, 4}},
      {"gathered under the top-most", {0, 3}, true, StackStep::kGather, -1, {1, 2, 0, 3, 4}},
  };
  for (const auto& c : cases) {
    std::vector<LayoutObjectRecord> records = Five();
    for (int i : c.selected) records[size_t(i)].stateFlags = kStateSelected;
    if (c.overlapping >= 0) records[size_t(c.overlapping)].bounds = LayoutRect{0, 0, 45, 10};
    ChangeStackingOrder(Of(records), c.forward, c.step);
    EXPECT_EQ(Names(records), c.order) << c.what;
  }
  // A group above counts as one block; a member follows its portal.
  std::vector<LayoutObjectRecord> records = Five();
  records[1].objectType = kGroupStart;
  records[4].objectType = kGroupEnd;
  records[1].tail.group.groupSpan = records[4].tail.group.groupSpan = 4;
  records[0].stateFlags = kStateSelected;
  records[0].objectType = kPortalObject;
  records[2].portalIndex = 0;
  ChangeStackingOrder(Of(records), true, StackStep::kOneStep);
  EXPECT_EQ(Names(records), (std::vector<int16_t>{1, 2, 3, 4, 0}));
  EXPECT_EQ(records[1].portalIndex, 4);
}

TEST(LayoutArrange, GroupingGathersTheSelectionBetweenNewMarkers) {
  std::vector<LayoutObjectRecord> records = Five();
  records[0].stateFlags = records[2].stateFlags = kStateSelected;
  records[0].objectFlags = kObjectLocked;
  const int16_t id = MakeLayoutEntry(1, nullptr, false, Bytes(records));
  ASSERT_GE(id, 0);
  ASSERT_TRUE(GroupSelection(id));
  std::vector<LayoutObjectRecord> grouped = EntryRecords(id);
  ASSERT_EQ(grouped.size(), 7u);
  const std::vector<uint8_t> types = {kRectangle, kGroupStart, kRectangle, kRectangle, kGroupEnd, kRectangle, kRectangle};
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(grouped[i].objectType, types[i]) << i;
  EXPECT_EQ(grouped[0].bounds.top, 10);  // the unselected record 1 stays below
  EXPECT_EQ(grouped[2].bounds.top, 0);
  EXPECT_EQ(grouped[3].bounds.top, 20);
  EXPECT_EQ(grouped[4].tail.group.groupSpan, 4);
  EXPECT_EQ(grouped[1].tail.group.groupSpan, 4);
  EXPECT_EQ(grouped[4].bounds.top, 0);
  EXPECT_EQ(grouped[4].bounds.bottom, 25);
  ObjectArray array{grouped.data(), int16_t(grouped.size())};
  EXPECT_EQ(GroupStartOf(array, 4), 1);
  EXPECT_EQ(CountSelectedObjects(array), 4);
  // A locked member locks the group whole.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(grouped[size_t(i)].objectFlags & kObjectLocked, kObjectLocked) << i;
  EXPECT_EQ(grouped[5].objectFlags, 0);
  // The group alone selected: grouping again changes nothing.
  EXPECT_FALSE(GroupSelection(id));
  EXPECT_EQ(Bytes(EntryRecords(id)), Bytes(grouped));
  // Ungrouping a locked group does nothing; unlocked, its markers clear.
  EXPECT_EQ(UngroupSelection(array, nullptr), 0);
  SetSelectionLock(array, false, false);
  EXPECT_EQ(UngroupSelection(array, nullptr), 1);
  EXPECT_EQ(grouped[1].stateFlags, 0xA0);
  EXPECT_EQ(grouped[4].stateFlags, 0xA0);
  EXPECT_EQ(CountSelectedObjects(array), 2);
  DisposeLayoutEntry(id);
}

TEST(LayoutArrange, ButtonsUngroupOnlyWhenConfirmed) {
  std::vector<LayoutObjectRecord> records = {Object(kGroupStart, {0, 0, 20, 20}), Object(kTextObject, {0, 0, 20, 20}),
                                             Object(kRectangle, {0, 0, 20, 20}), Object(kGroupEnd, {0, 0, 20, 20})};
  records[0].tail.group.groupSpan = records[3].tail.group.groupSpan = 4;
  records[3].tail.group.buttonStep = 7;
  for (LayoutObjectRecord& r : records) r.stateFlags = kStateSelected | kStateChanged;
  int asked = 0;
  EXPECT_EQ(UngroupSelection(Of(records), [&] { return ++asked, false; }), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(records[3].stateFlags, kStateSelected);  // left the undo set
  EXPECT_EQ(UngroupSelection(Of(records), [&] { return ++asked, true; }), 1);
  EXPECT_EQ(records[0].stateFlags & kStateRemoved, kStateRemoved);
}

// A cleared picture object gives up its use of its picture as it goes; a
// picture kept, or one the loader refused, keeps its use.
TEST(LayoutArrange, PurgeReleasesClearedPictures) {
  std::vector<LayoutObjectRecord> records = Five();
  for (int i : {1, 2, 3}) records[i].objectType = kPictureObject;
  const uint8_t keys[3][3] = {{2, 1, 7}, {2, 1, 8}, {2, 1, 9}};
  for (int i : {1, 2, 3}) std::memcpy(records[i].styleKey, keys[i - 1], 3);
  records[1].stateFlags = 0xA0;           // cleared by a command
  records[3].stateFlags = kStateRemoved;  // damaged when loaded
  const int16_t id = MakeLayoutEntry(1, nullptr, false, Bytes(records));
  ASSERT_GE(id, 0);
  std::vector<std::vector<uint8_t>> released;
  EXPECT_EQ(PurgeClearedObjects(id, [&](const uint8_t* key) { released.emplace_back(key, key + key[0] + 1); }), 1);
  EXPECT_EQ(released, (std::vector<std::vector<uint8_t>>{{2, 1, 7}}));
  EXPECT_EQ(Names(EntryRecords(id)), (std::vector<int16_t>{0, 2, 3, 4}));
  DisposeLayoutEntry(id);
}

TEST(LayoutArrange, PurgeDeletesOnlyCommandClearedRecords) {
  std::vector<LayoutObjectRecord> records = Five();
  records[1].stateFlags = 0xA0;            // cleared by a command
  records[2].stateFlags = kStateRemoved;   // damaged when loaded: kept
  records[3].objectType = kPortalObject;
  records[4].portalIndex = 3;
  const int16_t id = MakeLayoutEntry(1, nullptr, false, Bytes(records));
  ASSERT_GE(id, 0);
  EXPECT_EQ(PurgeClearedObjects(id), 1);
  std::vector<LayoutObjectRecord> left = EntryRecords(id);
  EXPECT_EQ(Names(left), (std::vector<int16_t>{0, 2, 3, 4}));
  EXPECT_EQ(left[1].stateFlags, kStateRemoved);
  EXPECT_EQ(left[3].portalIndex, 2);
  DisposeLayoutEntry(id);
}

class DuplicateTest : public core::testing::StorageTest {
 protected:
  void TearDown() override {
    UnloadWindowLayout(&window_);
    ResetLayoutStores();
    StorageTest::TearDown();
  }
  WindowLayout window_;
};

// A text's copy lies at the offset, selected and unlocked, with a style and
// text of its own under the next key; the original is deselected. Undo
// clears the copy, and purging it deletes the copy's stores only.
TEST_F(DuplicateTest, CopiesTakeTheirOwnStylesAndTexts) {
  const int16_t slot = NewFile("duplicate.TQ5");
  uint8_t key[6] = {};
  ASSERT_TRUE(CreateLayoutStorage(slot, "Copies", key));
  ASSERT_TRUE(OpenWindowLayout(&window_, slot, key));
  DefaultFormats formats;
  FillBuiltInDefaultFormats(&formats);
  LayoutObjectRecord text, oval;
  uint8_t style[kStyleBufferSize];
  NewObjectRecord(kTextObject, {10, 10, 30, 100}, &text, style, nullptr, formats);
  ASSERT_EQ(AddObjectRecord(window_.id, &text, style, formats), 0);
  ASSERT_TRUE(WriteObjectText(window_.id, &text, "Total"));
  text.objectFlags = kObjectLocked;
  text.stateFlags = kStateSelected;
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count)[0] = text;
  NewObjectRecord(kOval, {40, 10, 60, 30}, &oval, style, nullptr, formats);
  ASSERT_EQ(AddObjectRecord(window_.id, &oval, style, formats), 1);
  MarkSelectionForUndo(ObjectArray{LookupLayoutEntry(window_.id, &count), count}, kUndoDuplicate);
  EXPECT_EQ(DuplicateSelection(window_.id, 6, 6), 1);
  std::vector<LayoutObjectRecord> records = EntryRecords(window_.id);
  ASSERT_EQ(records.size(), 3u);
  const LayoutObjectRecord& copy = records[2];
  EXPECT_EQ(copy.bounds.top, 16);
  EXPECT_EQ(copy.bounds.left, 16);
  EXPECT_EQ(copy.objectFlags & kObjectLocked, 0);
  EXPECT_EQ(copy.stateFlags, kStateSelected | kStateChanged);
  EXPECT_EQ(records[0].stateFlags & kStateSelected, 0);
  EXPECT_NE(std::memcmp(copy.styleKey, records[0].styleKey, 6), 0);
  std::string copied;
  ASSERT_TRUE(ReadObjectText(window_.id, copy, &copied));
  EXPECT_EQ(copied, "Total");
  uint8_t copiedStyle[kStyleBufferSize];
  EXPECT_TRUE(LoadObjectTextStyle(window_.id, copy, copiedStyle));
  // Undo clears the copy; the next command deletes it with its stores.
  ObjectArray array{LookupLayoutEntry(window_.id, &count), count};
  EXPECT_EQ(UndoObjectMarks(array, kUndoDuplicate, false), 1);
  EXPECT_EQ(PurgeClearedObjects(window_.id), 1);
  EXPECT_FALSE(ReadObjectText(window_.id, copy, &copied));
  ASSERT_TRUE(ReadObjectText(window_.id, EntryRecords(window_.id)[0], &copied));
  EXPECT_EQ(copied, "Total");
}

}  // namespace
}  // namespace tabulo::layout
