// The part actions of layout mode on a loaded layout of a real file: a
// header 50, a body 270 and a footer 40 points high (boundaries at 50, 320
// and 360), a rectangle in each part. Each test says what it checks.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "loaded_layout_fixture.h"
#include "object_array_fixture.h"
#include "part_actions.h"

namespace tabulo::layout {
namespace {

class Answers : public PartActionHost {
 public:
  void ShowAlert(int16_t code) override { alerts.push_back(code); }
  bool Ask(int16_t code) override {
    alerts.push_back(code);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<int16_t> alerts;
  std::deque<bool> answers;
};

PartRecord PartOf(uint8_t type, const char* breakName = nullptr) {
  PartRecord p;
  InitPartRecord(&p, type);
  if (breakName) {
    p.breakField[0] = uint8_t(std::strlen(breakName));
    std::memcpy(p.breakField + 1, breakName, p.breakField[0]);
  }
  return p;
}

class PartActionsTest : public testing::LoadedLayoutTest {
 protected:
  void SetUp() override {
    LoadedLayoutTest::SetUp();
    Layout({{kHeader, 50}, {kBody, 270}, {kFooter, 40}});
    for (LayoutRect b : {LayoutRect{10, 10, 30, 100}, LayoutRect{100, 10, 150, 100}, LayoutRect{330, 10, 350, 100}})
      ASSERT_TRUE(AppendObjectRecord(window_.id, testing::Object(kRectangle, b)));
  }
  void Layout(const std::vector<std::pair<uint8_t, int16_t>>& parts) {
    UnloadLayoutParts(&window_.parts);
    for (const auto& [type, height] : parts) {
      PartRecord p = PartOf(type);
      p.height = height;
      ASSERT_GE(InsertPartRecord(&window_.parts, p, -2), 0);
    }
  }
  std::vector<int16_t> Heights() {
    std::vector<int16_t> heights;
    for (const PartRecord& p : window_.parts) heights.push_back((p.flags & kPartDeleted) ? int16_t(-1) : p.height);
    return heights;
  }
  std::vector<int16_t> Tops() {
    std::vector<int16_t> tops;
    for (int16_t i = 0; i < Count(); ++i) tops.push_back(At(i).bounds.top);
    return tops;
  }
  std::vector<uint8_t> Types() {
    std::vector<uint8_t> types;
    for (const PartRecord& p : window_.parts) types.push_back(p.type);
    return types;
  }
  PartActionState state_;
  Answers host_;
};

// Boundary drags: the distance applied, the part heights and the objects'
// tops after the drag, and after Undo everything as it was; a second Undo
// redoes the drag.
TEST_F(PartActionsTest, BoundaryDragsResizeWithinTheirLimitsAndUndo) {
  struct Case {
    int16_t part, distance;
    bool modifier;
    int16_t applied;
    std::vector<int16_t> heights, tops;
  };
  const Case cases[] = {
      {1, 30, false, 30, {50, 300, 40}, {10, 100, 360}},   // the footer's object moves with the boundary
      {1, 30, true, 30, {50, 300, 10}, {10, 100, 330}},    // with the modifier only the boundary moves
      {1, 50, true, 39, {50, 309, 1}, {10, 100, 330}},     // the footer keeps 1 point
      {1, -300, false, -269, {50, 1, 40}, {10, 100, 61}},  // the body keeps 1 point
      {2, -40, false, -10, {50, 270, 30}, {10, 100, 330}}, // the last part stops at its lowest object (350)
      {2, 9000, false, 7640, {50, 270, 7680}, {10, 100, 330}},  // the layout ends at 8000 points
      {0, 0, false, 0, {50, 270, 40}, {10, 100, 330}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "part " << c.part << " by " << c.distance << (c.modifier ? " mod" : ""));
    EXPECT_EQ(DragPartBoundary(&window_, &state_, c.part, c.distance, c.modifier), c.applied);
    EXPECT_EQ(Heights(), c.heights);
    EXPECT_EQ(Tops(), c.tops);
    if (c.applied == 0) continue;
    EXPECT_EQ(state_.selectionKind, kPartResized);
    ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
    EXPECT_EQ(Heights(), (std::vector<int16_t>{50, 270, 40}));
    EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
    ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));  // redo
    EXPECT_EQ(Heights(), c.heights);
    ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
    CommitPartDeletion(&window_, &state_);
    EXPECT_EQ(window_.parts[size_t(c.part)].flags & kPartInAction, 0);
    EXPECT_FALSE(UndoPartAction(&window_, &state_, host_));  // committed: nothing pending
  }
  EXPECT_TRUE(host_.alerts.empty());
}

// A column edge drag changes the layout's column width by the distance
// (kept between 1 and 8000 points) and nothing else; Undo restores the
// width, a second Undo redoes it.
TEST_F(PartActionsTest, ColumnEdgeDragsChangeTheColumnWidthAndUndo) {
  struct Case {
    uint16_t width;
    int16_t distance, applied;
    uint16_t after;
  } cases[] = {{200, 30, 30, 230}, {200, -50, -50, 150}, {20, -40, -19, 1}, {7990, 30, 10, 8000}, {200, 0, 0, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " by " << c.distance);
    window_.settings.columnWidth = c.width;
    EXPECT_EQ(DragColumnEdge(&window_, &state_, 1, c.distance), c.applied);
    EXPECT_EQ(window_.settings.columnWidth, c.after);
    EXPECT_EQ(Heights(), (std::vector<int16_t>{50, 270, 40}));
    EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
    if (c.applied == 0) continue;
    EXPECT_EQ(state_.selectionKind, kPartResized);
    EXPECT_EQ(state_.mode, kResizeColumn);
    ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
    EXPECT_EQ(window_.settings.columnWidth, c.width);
    ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));  // redo
    EXPECT_EQ(window_.settings.columnWidth, c.after);
    CommitPartDeletion(&window_, &state_);
    EXPECT_FALSE(UndoPartAction(&window_, &state_, host_));
  }
}

// Interactive resizing by the size palette keeps the same limits; without
// interaction only the part and the tops below change.
TEST_F(PartActionsTest, ResizePartByLimitsInteractiveResizes) {
  int16_t delta = -100;
  ResizePartBy(&window_, &state_, 2, &delta, true);
  EXPECT_EQ(delta, -10);  // the footer's box ends at 350
  EXPECT_EQ(Heights(), (std::vector<int16_t>{50, 270, 30}));
  delta = -300;  // shrinking a part above the last moves its boundary with the next part
  ResizePartBy(&window_, &state_, 0, &delta, true);
  EXPECT_EQ(delta, -49);
  EXPECT_EQ(Heights(), (std::vector<int16_t>{1, 319, 30}));
  ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
  delta = 10;
  ResizePartBy(&window_, nullptr, 0, &delta, false);
  EXPECT_EQ(Heights(), (std::vector<int16_t>{60, 270, 30}));
  EXPECT_EQ(window_.parts[2].top, 330);
  EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
}

// Deleting: the only part gives 3750; objects in the part ask 3754 (no
// leaves everything); with them the part's objects are removed and those
// below move up, Undo brings both back; the commit takes the part out of
// the array; keeping the objects gives the space to the next part.
TEST_F(PartActionsTest, DeletingAPartAsksAndUndoes) {
  host_.answers = {false};
  EXPECT_FALSE(DeletePart(&window_, &state_, host_, 1, false));
  EXPECT_EQ(host_.alerts, (std::vector<int16_t>{kObjectsInPartQuestion}));
  EXPECT_EQ(Heights(), (std::vector<int16_t>{50, 270, 40}));

  ASSERT_TRUE(DeletePart(&window_, &state_, host_, 1, false));
  EXPECT_EQ(Heights(), (std::vector<int16_t>{50, -1, 40}));
  EXPECT_EQ(window_.parts[2].top, 50);
  EXPECT_EQ(GetLayoutBottom(window_.parts), 90);
  EXPECT_TRUE(At(1).stateFlags & kStateRemoved);
  EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 60}));
  ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
  EXPECT_EQ(Heights(), (std::vector<int16_t>{50, 270, 40}));
  EXPECT_FALSE(At(1).stateFlags & kStateRemoved);
  EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
  ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));  // redo
  CommitPartDeletion(&window_, &state_);
  EXPECT_EQ(Types(), (std::vector<uint8_t>{kHeader, kFooter}));

  // Ctrl keeps the header's object: the footer takes its 50 points.
  ASSERT_TRUE(DeletePart(&window_, &state_, host_, 0, true));
  EXPECT_EQ(window_.parts[1].height, 90);
  EXPECT_EQ(window_.parts[1].top, 0);
  EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 60}));
  // A new action commits the deletion; then the only part is left.
  host_.alerts.clear();
  EXPECT_FALSE(DeletePart(&window_, &state_, host_, 1, false));
  EXPECT_EQ(window_.parts.size(), 1u);
  EXPECT_EQ(host_.alerts, (std::vector<int16_t>{kLastPartAlert}));
  EXPECT_TRUE(IsLastPart(window_.parts, host_));
}

// Objects that a deletion would leave below the layout ask 3415: OK lets
// the last other part grow by the difference, no stops.
TEST_F(PartActionsTest, DeletionLeavingObjectsBelowAsksToGrow) {
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count)[2].bounds.bottom = 400;  // reaches 40 below the footer
  host_.answers = {true, false};
  EXPECT_FALSE(DeletePart(&window_, &state_, host_, 0, false));
  EXPECT_EQ(host_.alerts, (std::vector<int16_t>{kObjectsInPartQuestion, kObjectsBelowLayoutQuestion}));
  EXPECT_EQ(Heights(), (std::vector<int16_t>{50, 270, 40}));
  host_.alerts.clear();
  ASSERT_TRUE(DeletePart(&window_, &state_, host_, 0, false));
  EXPECT_EQ(host_.alerts, (std::vector<int16_t>{kObjectsInPartQuestion, kObjectsBelowLayoutQuestion}));
  EXPECT_EQ(Heights(), (std::vector<int16_t>{-1, 270, 80}));
  EXPECT_EQ(At(2).bounds.bottom, 350);
  EXPECT_LE(At(2).bounds.bottom, GetLayoutBottom(window_.parts));
}

// A part made from the menu takes its height by type and its place by
// type; the objects from its top down move below it; Undo deletes it and
// moves them back, and the commit then drops it.
TEST_F(PartActionsTest, CreatedPartsTakeTheirHeightAndUndo) {
  struct Case {
    uint8_t type;
    int16_t index, height;
    std::vector<int16_t> tops;
  };
  const Case cases[] = {{kBody, 2, 234, {10, 100, 564}},
                        {kFooter, 3, 18, {10, 100, 330}},
                        {kTitleHeader, 0, 19, {29, 119, 349}},
                        {kTrailingGrandSummary, 2, 19, {10, 100, 349}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    const int16_t index = CreatePart(&window_, &state_, PartOf(c.type));
    ASSERT_EQ(index, c.index);
    EXPECT_EQ(window_.parts[size_t(index)].height, c.height);
    EXPECT_EQ(Tops(), c.tops);
    EXPECT_EQ(state_.selectionKind, kPartCreated);
    ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
    EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
    EXPECT_EQ(GetLayoutBottom(window_.parts), 360);
    CommitPartDeletion(&window_, &state_);
    EXPECT_EQ(window_.parts.size(), 3u);
  }
}

// Moving parts: the sub-summary rules turn a sub-summary below the body
// into a trailing one; two trailing ones breaking on the same field refuse
// the move with 3751 and leave the array as it was; the objects travel with
// their parts and Undo puts parts and objects back.
TEST_F(PartActionsTest, MovingPartsFollowsTheSubsummaryRules) {
  UnloadLayoutParts(&window_.parts);
  for (PartRecord p : {PartOf(kLeadingSubsummary, "City"), PartOf(kBody), PartOf(kFooter)}) {
    p.height = p.type == kBody ? 270 : 50;
    ASSERT_GE(InsertPartRecord(&window_.parts, p, -2), 0);
  }
  // Sub-summary 0-50 holds the first box; body 50-320 the second; footer 320-370 the third.
  ASSERT_TRUE(MovePart(&window_, &state_, host_, 0, 1));
  EXPECT_EQ(Types(), (std::vector<uint8_t>{kBody, kTrailingSubsummary, kFooter}));
  EXPECT_EQ(Tops(), (std::vector<int16_t>{280, 50, 330}));
  ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
  EXPECT_EQ(Types(), (std::vector<uint8_t>{kLeadingSubsummary, kBody, kFooter}));
  EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
  CommitPartDeletion(&window_, &state_);

  PartRecord second = PartOf(kTrailingSubsummary, "City");
  second.height = 20;
  ASSERT_EQ(InsertPartRecord(&window_.parts, second, 2), 2);
  const std::vector<uint8_t> before = Types();
  EXPECT_FALSE(MovePart(&window_, &state_, host_, 0, 1));
  EXPECT_EQ(host_.alerts, (std::vector<int16_t>{kDuplicateSubsummaryAlert}));
  EXPECT_EQ(Types(), before);
  EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
  EXPECT_TRUE(IsDuplicateSubsummary(window_.parts, kTrailingSubsummary, -1, second.breakField));
  EXPECT_FALSE(IsDuplicateSubsummary(window_.parts, kTrailingSubsummary, 2, second.breakField));
}

// A move whose shifted objects would pass the layout's bottom is refused
// with 3415.
TEST_F(PartActionsTest, MovesThatPushObjectsBelowAreRefused) {
  UnloadLayoutParts(&window_.parts);
  for (PartRecord p : {PartOf(kHeader), PartOf(kBody), PartOf(kTrailingSubsummary, "City")}) {
    p.height = p.type == kBody ? 270 : 50;
    ASSERT_GE(InsertPartRecord(&window_.parts, p, -2), 0);
  }
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count)[1].bounds.bottom = 330;  // the body's box reaches into the sub-summary
  int16_t delta = 1;
  EXPECT_FALSE(CanMovePart(&window_, 1, &delta, host_));
  EXPECT_EQ(host_.alerts, (std::vector<int16_t>{kObjectsBelowLayoutQuestion}));
  LookupLayoutEntry(window_.id, &count)[1].bounds.bottom = 150;
  EXPECT_TRUE(CanMovePart(&window_, 1, &delta, host_));
  EXPECT_EQ(delta, -1);
}

// What the actions leave is what the file keeps: the parts and objects
// saved and loaded again as a window loads them.
TEST_F(PartActionsTest, ActionsReadBackFromTheFile) {
  ASSERT_EQ(DragPartBoundary(&window_, &state_, 1, 30, false), 30);
  CommitPartDeletion(&window_, &state_);
  RebuildPartObjectLists(&window_.parts, window_.id);
  ASSERT_TRUE(SaveLayoutObjects(window_.id));
  ASSERT_TRUE(SaveLayoutParts(&window_.parts, window_.id));
  WindowLayout again;
  ASSERT_TRUE(OpenWindowLayout(&again, slot_, key_));
  ASSERT_EQ(again.parts.size(), 3u);
  EXPECT_EQ(again.parts[2].top, 320 + 30);
  int16_t count = 0;
  const LayoutObjectRecord* records = LookupLayoutEntry(again.id, &count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(records[2].bounds.top, 360);
  EXPECT_EQ(PartObjects(again.parts[2], count), (std::vector<int16_t>{2}));
  EXPECT_EQ(again.parts[2].flags & kPartInAction, 0);
  UnloadWindowLayout(&again);
}

}  // namespace
}  // namespace tabulo::layout

namespace tabulo::layout {
namespace {

// A part inserted by the part tool: carved out of the part it goes above
// (or added at the end), no object moves; Undo gives the room back, a
// second Undo inserts it again, and a commit of the undone insertion
// leaves the three parts.
TEST_F(PartActionsTest, InsertedPartsTakeTheirRoomFromThePartBelow) {
  struct Case {
    uint8_t type;
    int16_t index, height;
    int16_t at;
    std::vector<int16_t> heights;
  };
  const Case cases[] = {
      {kLeadingGrandSummary, 1, 30, 1, {50, 30, 240, 40}},
      {kHeader, 0, 20, 0, {20, 30, 270, 40}},
      {kTitleFooter, -1, 40, 3, {50, 270, 40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    ASSERT_EQ(InsertPartAt(&window_, &state_, PartOf(c.type), c.index, c.height), c.at);
    EXPECT_EQ(Heights(), c.heights);
    EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
    EXPECT_EQ(state_.selectionKind, kPartCreated);
    ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
    EXPECT_EQ(GetLayoutBottom(window_.parts), 360);
    EXPECT_EQ(window_.parts[size_t(c.at)].flags & kPartDeleted, kPartDeleted);
    ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
    EXPECT_EQ(Heights(), c.heights);
    ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
    CommitPartDeletion(&window_, &state_);
    EXPECT_EQ(Heights(), (std::vector<int16_t>{50, 270, 40}));
    EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
  }
  EXPECT_EQ(InsertPartAt(&window_, &state_, PartOf(kHeader), 0, 0), -1);
  EXPECT_TRUE(host_.alerts.empty());
}

// A part's definition changed: kind, flags, count and break field, its
// height and objects kept; Undo puts the old definition back and a second
// Undo the new one; a kind that is no sub-summary keeps no break field.
TEST_F(PartActionsTest, ChangedDefinitionsUndo) {
  PartRecord definition = PartOf(kTrailingSubsummary, "City");
  definition.flags = 0x0002 | 0x0040;
  definition.breakCount = 4;
  ASSERT_TRUE(ChangePartDefinition(&window_, &state_, 2, definition));
  EXPECT_EQ(Types(), (std::vector<uint8_t>{kHeader, kBody, kTrailingSubsummary}));
  EXPECT_EQ(window_.parts[2].flags & ~kPartInAction, 0x0042);
  EXPECT_EQ(window_.parts[2].breakCount, 4);
  EXPECT_EQ(window_.parts[2].breakField[0], 4);
  EXPECT_EQ(Heights(), (std::vector<int16_t>{50, 270, 40}));
  EXPECT_EQ(state_.selectionKind, kPartChanged);
  ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
  EXPECT_EQ(Types(), (std::vector<uint8_t>{kHeader, kBody, kFooter}));
  EXPECT_EQ(window_.parts[2].flags & ~kPartInAction, 0);
  EXPECT_EQ(window_.parts[2].breakField[0], 0);
  ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
  EXPECT_EQ(window_.parts[2].type, kTrailingSubsummary);
  CommitPartDeletion(&window_, &state_);
  EXPECT_FALSE(UndoPartAction(&window_, &state_, host_));
  definition = PartOf(kTrailingGrandSummary, "City");
  ASSERT_TRUE(ChangePartDefinition(&window_, &state_, 2, definition));
  EXPECT_EQ(window_.parts[2].breakField[0], 0);
  EXPECT_FALSE(ChangePartDefinition(&window_, &state_, 3, definition));
  EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
}

}  // namespace
}  // namespace tabulo::layout

namespace tabulo::layout {
namespace {

// A boundary drag collapses its part when it reaches the part's top; the
// last part never collapses, nor does a deleted one; a collapsed header
// with a box in it asks 3754 and goes with the box, and Undo brings both
// back.
TEST_F(PartActionsTest, BoundaryDragsUpToTheTopCollapseTheirPart) {
  struct Case {
    int16_t part, distance;
    bool collapses;
  };
  const Case cases[] = {{0, -50, true}, {0, -80, true}, {0, -49, false}, {1, -270, true}, {2, -40, false},
                        {2, -400, false}, {3, -50, false}};
  for (const Case& c : cases)
    EXPECT_EQ(BoundaryDragCollapses(window_.parts, c.part, c.distance), c.collapses) << c.part << " " << c.distance;
  ASSERT_TRUE(DeletePart(&window_, &state_, host_, 0, false));
  EXPECT_FALSE(BoundaryDragCollapses(window_.parts, 0, -50));
  EXPECT_EQ(host_.alerts, (std::vector<int16_t>{kObjectsInPartQuestion}));
  EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 50, 280}));
  EXPECT_NE(At(0).stateFlags & kStateRemoved, 0);
  ASSERT_TRUE(UndoPartAction(&window_, &state_, host_));
  EXPECT_EQ(Tops(), (std::vector<int16_t>{10, 100, 330}));
  EXPECT_EQ(At(0).stateFlags & kStateRemoved, 0);
}

}  // namespace
}  // namespace tabulo::layout
