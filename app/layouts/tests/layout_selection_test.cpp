// Selecting and arranging a layout's objects over plain arrays, with
// results worked out by hand: clicks (top-most wins, the margin pass,
// Shift, locked objects, groups taken whole, cleared and damaged records
// never hit), handle hits, moves (locked objects stay), mirrored resizing
// of lines, and aligning and distributing (10/40/70 left give 10; widths 10
// over 100 get gaps of 35; integer halves when centring; a locked object is
// the reference; one object stays).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layout_selection.h"
#include "object_array_fixture.h"

namespace tabulo::layout {
namespace {

using testing::Object;
using testing::Of;

void SelectAll(std::vector<LayoutObjectRecord>& records) {
  for (LayoutObjectRecord& r : records) r.stateFlags |= kStateSelected;
}

std::vector<int16_t> Lefts(const std::vector<LayoutObjectRecord>& records) {
  std::vector<int16_t> lefts;
  for (const LayoutObjectRecord& r : records) lefts.push_back(r.bounds.left);
  return lefts;
}

TEST(LayoutSelection, ClicksSelectTheTopMostObject) {
  std::vector<LayoutObjectRecord> records = {
      Object(kFieldObject, {10, 10, 30, 100}),   // 0
      Object(kRectangle, {0, 0, 50, 50}),        // 1: above the field, overlapping it
      Object(kTextObject, {100, 100, 120, 150}), // 2
  };
  ClickResult click = SelectObjectAt(Of(records), {20, 20}, 2, false, false);
  EXPECT_TRUE(click.selected);
  EXPECT_EQ(click.hit, 1);
  // The field alone beyond the rectangle.
  click = SelectObjectAt(Of(records), {20, 80}, 2, false, false);
  EXPECT_EQ(click.hit, 0);
  EXPECT_EQ(CountSelectedObjects(Of(records)), 2);
  // Within the margin of the text, no exact hit anywhere.
  click = SelectObjectAt(Of(records), {98, 125}, 2, false, false);
  EXPECT_EQ(click.hit, 2);
  click = SelectObjectAt(Of(records), {97, 125}, 2, false, false);
  EXPECT_EQ(click.hit, -1);
  EXPECT_FALSE(click.selected);
  // Shift on a selected object deselects it.
  click = SelectObjectAt(Of(records), {110, 120}, 2, true, false);
  EXPECT_FALSE(click.selected);
  EXPECT_TRUE(click.changed);
  EXPECT_EQ(CountSelectedObjects(Of(records)), 2);
  // A cleared or damaged record is never hit nor counted.
  records[1].stateFlags |= kStateRemoved;
  EXPECT_EQ(CountSelectedObjects(Of(records)), 1);
  click = SelectObjectAt(Of(records), {45, 45}, 2, false, false);
  EXPECT_EQ(click.hit, -1);
}

TEST(LayoutSelection, LockedObjectsAndGroups) {
  std::vector<LayoutObjectRecord> records = {
      Object(kGroupStart, {0, 0, 40, 90}),   // 0
      Object(kRectangle, {0, 0, 20, 40}),    // 1
      Object(kOval, {20, 50, 40, 90}),       // 2
      Object(kGroupEnd, {0, 0, 40, 90}),     // 3
      Object(kRectangle, {100, 0, 120, 40}), // 4: locked
  };
  records[0].tail.group.groupSpan = records[3].tail.group.groupSpan = 4;
  records[4].objectFlags = kObjectLocked;
  // A member selects its whole group, reported by the end.
  ClickResult click = SelectObjectAt(Of(records), {30, 60}, 2, false, false);
  EXPECT_TRUE(click.selected);
  EXPECT_EQ(click.hit, 3);
  EXPECT_EQ(CountSelectedObjects(Of(records)), 4);
  // A locked object is passed by the pointer without Shift when asked to.
  click = SelectObjectAt(Of(records), {110, 20}, 2, false, false);
  EXPECT_FALSE(click.selected);
  click = SelectObjectAt(Of(records), {110, 20}, 2, false, true);
  EXPECT_TRUE(click.selected);
  // The locked object is selected but does not move; the group moves whole.
  EXPECT_EQ(MoveSelectedObjects(Of(records), 6, 12), 4);
  EXPECT_EQ(records[4].bounds.top, 100);
  EXPECT_EQ(records[2].bounds.left, 56);
  EXPECT_EQ(records[3].bounds.bottom, 52);
  EXPECT_TRUE(records[1].stateFlags & kStateChanged);
  EXPECT_FALSE(records[4].stateFlags & kStateChanged);
  // A span running past the array is no group.
  records[3].tail.group.groupSpan = 9;
  EXPECT_EQ(GroupStartOf(Of(records), 3), -1);
}

TEST(LayoutSelection, HandlesOfSelectedObjectsOnly) {
  std::vector<LayoutObjectRecord> records = {Object(kRectangle, {100, 100, 140, 200}),
                                             Object(kRectangle, {300, 300, 340, 400})};
  int16_t index = 0;
  EXPECT_EQ(HandleHitTest(Of(records), {100, 100}, 2, &index), 0);
  records[1].stateFlags |= kStateSelected;
  EXPECT_EQ(HandleHitTest(Of(records), {100, 100}, 2, &index), 0);
  EXPECT_EQ(HandleHitTest(Of(records), {341, 401}, 2, &index), 4);
  EXPECT_EQ(index, 1);
}

TEST(LayoutSelection, ResizeMapsAndMirrors) {
  std::vector<LayoutObjectRecord> records = {Object(kRectangle, {0, 0, 20, 20}),
                                             Object(kRisingLine, {20, 20, 40, 40}),
                                             Object(kOval, {0, 0, 10, 10})};
  records[0].stateFlags = records[1].stateFlags = kStateSelected;
  // The bottom-right handle doubles the selection.
  EXPECT_EQ(ResizeSelectedObjects(Of(records), {0, 0, 40, 40}, {0, 0, 80, 80}, 4), 2);
  EXPECT_EQ(records[0].bounds.bottom, 40);
  EXPECT_EQ(records[1].bounds.top, 40);
  EXPECT_EQ(records[1].objectType, kRisingLine);
  EXPECT_EQ(records[2].bounds.bottom, 10);  // not selected
  // The right handle dragged past the left edge: mirrored across, the line falls now.
  EXPECT_EQ(ResizeSelectedObjects(Of(records), {0, 0, 80, 80}, {0, 0, 80, -80}, 4), 2);
  EXPECT_EQ(records[0].bounds.left, -40);
  EXPECT_EQ(records[0].bounds.right, 0);
  EXPECT_EQ(records[1].bounds.left, -80);
  EXPECT_EQ(records[1].bounds.right, -40);
  EXPECT_EQ(records[1].objectType, kFallingLine);
}

TEST(LayoutSelection, AlignAndDistribute) {
  struct Case {
    const char* what;
    std::vector<LayoutRect> bounds;
    int locked;  // index of a locked object, -1 none
    AlignSettings settings;
    std::vector<int16_t> lefts;
    std::vector<int16_t> tops;
  };
  const std::vector<Case> cases = {
      {"left", {{0, 10, 10, 20}, {20, 40, 30, 50}, {40, 70, 50, 80}}, -1, {1, 0}, {10, 10, 10}, {0, 20, 40}},
      {"right", {{0, 10, 10, 20}, {20, 40, 30, 50}, {40, 70, 50, 90}}, -1, {3, 0}, {80, 80, 70}, {0, 20, 40}},
      {"bottom", {{0, 10, 10, 20}, {20, 40, 30, 50}}, -1, {0, 3}, {10, 40}, {20, 20}},
      // Widths 10 and 11 in bounds 30 wide: 0 + 15 - 5 and 0 + 15 - 5 (11 / 2 = 5).
      {"centre", {{0, 0, 10, 10}, {0, 19, 10, 30}}, -1, {2, 0}, {10, 10}, {0, 0}},
      {"distribute", {{0, 0, 10, 10}, {0, 20, 10, 30}, {0, 90, 10, 100}}, -1, {4, 0}, {0, 45, 90}, {0, 0, 0}},
      {"distribute unordered", {{0, 90, 10, 100}, {0, 0, 10, 10}, {0, 20, 10, 30}}, -1, {4, 0}, {90, 0, 45},
       {0, 0, 0}},
      {"distribute and top", {{5, 0, 15, 10}, {0, 20, 10, 30}, {9, 90, 19, 100}}, -1, {4, 1}, {0, 45, 90},
       {0, 0, 0}},
      {"one object stays", {{7, 33, 17, 43}}, -1, {4, 4}, {33}, {7}},
      {"locked reference", {{0, 10, 10, 20}, {20, 40, 30, 50}, {40, 70, 50, 80}}, 1, {1, 0}, {40, 40, 40},
       {0, 20, 40}},
      // The locked one keeps its place while the walk counts it as placed.
      {"distribute around locked", {{0, 0, 10, 10}, {0, 5, 10, 15}, {0, 90, 10, 100}}, 1, {4, 0}, {0, 5, 90},
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LayoutObjectRecord> records;
    for (const LayoutRect& b : c.bounds) records.push_back(Object(kRectangle, b));
    if (c.locked >= 0) records[size_t(c.locked)].objectFlags = kObjectLocked;
    SelectAll(records);
    AlignSelectedObjects(Of(records), c.settings);
    EXPECT_EQ(Lefts(records), c.lefts);
    std::vector<int16_t> tops;
    for (const LayoutObjectRecord& r : records) tops.push_back(r.bounds.top);
    EXPECT_EQ(tops, c.tops);
  }
}

TEST(LayoutSelection, AlignMovesAGroupWhole) {
  std::vector<LayoutObjectRecord> records = {
      Object(kGroupStart, {0, 50, 40, 90}), Object(kRectangle, {0, 50, 20, 70}), Object(kOval, {20, 60, 40, 90}),
      Object(kGroupEnd, {0, 50, 40, 90}),   Object(kRectangle, {100, 10, 120, 40}),
  };
  records[0].tail.group.groupSpan = records[3].tail.group.groupSpan = 4;
  SelectAll(records);
  AlignSelectedObjects(Of(records), {1, 0});
  EXPECT_EQ(Lefts(records), (std::vector<int16_t>{10, 10, 20, 10, 10}));
}

}  // namespace
}  // namespace tabulo::layout
