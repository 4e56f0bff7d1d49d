// Quarter turns of the selection. The rectangle arithmetic: every corner of
// a member lands where turning the point about the frame's centre by the
// vector rule of a clockwise (900) or anticlockwise (2700) quarter turn on a
// screen puts it, for frames whose width and height differ by an even
// amount (no half point); odd differences keep the frame's truncated centre
// as a table of cases written out by hand; four turns and a turn with its
// opposite give every rectangle back. Over a real store: a field, a text, a
// picture without fill, a rising line, a rectangle, a container field, a
// group of a text and an oval, a locked oval and an unselected text, turned
// by code 30 and stored: the layout read back from the file holds each
// rotation, turned bounds, the line falling, the group's members placed in
// the turned group and its markers over them, the picture and the
// container given a white solid fill, and the locked and unselected
// objects unchanged; three more turns bring every bound back, rotations to
// 0 and the picture's fill to none.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layout_arrange.h"
#include "loaded_layout_fixture.h"
#include "object_rotation.h"

namespace tabulo::layout {
namespace {

bool Same(const LayoutRect& a, const LayoutRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
std::string Text(const LayoutRect& r) {
  return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) + " " +
         std::to_string(r.right);
}

TEST(ObjectRotation, CodesTurnByTheirAngles) {
  EXPECT_EQ(RotationCodeAngle(kRotate270Code), 2700);
  EXPECT_EQ(RotationCodeAngle(kRotate180Code), 1800);
  EXPECT_EQ(RotationCodeAngle(kRotate90Code), 900);
  EXPECT_EQ(RotationCodeAngle(29), 0);
  EXPECT_EQ(RotationCodeAngle(33), 0);
}

// A point turned about a centre, in doubled coordinates so that the centre
// of any rectangle is a whole number: clockwise on a screen (v downwards)
// takes (dh, dv) to (-dv, dh).
struct Point2 {
  int h, v;
};
Point2 TurnPoint(Point2 p, Point2 centre, int angle) {
  const int dh = p.h - centre.h, dv = p.v - centre.v;
  if (angle == 900) return {centre.h - dv, centre.v + dh};
  if (angle == 2700) return {centre.h + dv, centre.v - dh};
  return {centre.h - dh, centre.v - dv};
}

TEST(ObjectRotation, MembersLandWhereTheTurnedPointsDo) {
  const LayoutRect frames[] = {{20, 20, 64, 140}, {100, 50, 300, 90}, {0, 0, 40, 40}, {-10, 5, 30, 95}};
  for (const LayoutRect& frame : frames) {
    const Point2 centre{frame.left + frame.right, frame.top + frame.bottom};
    const LayoutRect members[] = {frame,
                                  {frame.top, frame.left, int16_t(frame.top + 10), int16_t(frame.left + 20)},
                                  {int16_t(frame.bottom - 7), int16_t(frame.right - 3), frame.bottom, frame.right},
                                  {int16_t(frame.top + 5), int16_t(frame.left + 9), int16_t(frame.top + 12),
                                   int16_t(frame.left + 30)}};
    for (const int angle : {900, 1800, 2700}) {
      for (const LayoutRect& m : members) {
        const LayoutRect got = TurnWithin(m, frame, int16_t(angle));
        const Point2 a = TurnPoint({2 * m.left, 2 * m.top}, centre, angle);
        const Point2 b = TurnPoint({2 * m.right, 2 * m.bottom}, centre, angle);
        const LayoutRect want{int16_t(std::min(a.v, b.v) / 2), int16_t(std::min(a.h, b.h) / 2),
                              int16_t(std::max(a.v, b.v) / 2), int16_t(std::max(a.h, b.h) / 2)};
        EXPECT_TRUE(Same(got, want)) << angle << " in " << Text(frame) << ": " << Text(m) << " gave " << Text(got)
                                     << " not " << Text(want);
      }
    }
  }
}

TEST(ObjectRotation, OddFramesAndRoundTrips) {
  // Width 30 and height 11: the turned frame's corner is truncated towards
  // the rectangle's own corner, a member's place measured from it.
  const struct {
    LayoutRect rect, frame;
    int16_t angle;
    LayoutRect want;
  } cases[] = {
      {{0, 0, 11, 30}, {0, 0, 11, 30}, 900, {-9, 9, 21, 20}},
      {{0, 0, 11, 30}, {0, 0, 11, 30}, 2700, {-9, 9, 21, 20}},
      {{0, 0, 11, 30}, {0, 0, 11, 30}, 1800, {0, 0, 11, 30}},
      {{0, 0, 3, 4}, {0, 0, 11, 30}, 900, {-9, 17, -5, 20}},   // top-left goes to the top-right
      {{0, 0, 3, 4}, {0, 0, 11, 30}, 2700, {17, 9, 21, 12}},   // top-left goes to the bottom-left
      {{0, 0, 3, 4}, {0, 0, 11, 30}, 1800, {8, 26, 11, 30}},   // top-left goes to the bottom-right
      {{0, 0, 3, 4}, {0, 0, 11, 30}, 450, {0, 0, 3, 4}},       // no quarter turn
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Same(TurnWithin(c.rect, c.frame, c.angle), c.want))
        << c.angle << ": " << Text(TurnWithin(c.rect, c.frame, c.angle));
  const LayoutRect frame{3, 8, 50, 121}, member{10, 20, 17, 64};
  for (const int16_t angle : {int16_t(900), int16_t(1800), int16_t(2700)}) {
    LayoutRect f = frame, m = member;
    for (int n = 0; n < 4; ++n) {
      m = TurnWithin(m, f, angle);
      f = TurnAboutCentre(f, angle);
    }
    EXPECT_TRUE(Same(f, frame) && Same(m, member)) << angle << ": " << Text(f) << " / " << Text(m);
  }
  const LayoutRect there = TurnWithin(member, frame, 900);
  EXPECT_TRUE(Same(TurnWithin(there, TurnAboutCentre(frame, 900), 2700), member));
}

class RotateSelectionTest : public testing::LoadedLayoutTest {
 protected:
  int16_t Add(uint8_t type, LayoutRect bounds, bool selected, uint16_t objectFlags = 0) {
    return AddSelectable(type, bounds, selected, objectFlags);
  }
  LayoutObjectRecord& Record(int16_t index) {
    int16_t count = 0;
    return LookupLayoutEntry(window_.id, &count)[index];
  }
  GraphicFormat FieldFill(int16_t index) {
    uint8_t style[kStyleBufferSize];
    EXPECT_TRUE(LoadObjectTextStyle(window_.id, At(index), style));
    return reinterpret_cast<const FieldTextStyle*>(style)->fill;
  }
  // The layout written to the file and read back as a window opens it.
  void StoreAndReload() {
    ASSERT_TRUE(SaveLayoutObjects(window_.id));
    UnloadWindowLayout(&window_);
    ResetLayoutStores();
    ASSERT_TRUE(OpenWindowLayout(&window_, slot_, key_));
  }
  std::vector<LayoutObjectRecord> All() {
    std::vector<LayoutObjectRecord> out;
    for (int16_t i = 0; i < Count(); ++i) out.push_back(At(i));
    return out;
  }
};

TEST_F(RotateSelectionTest, TheSelectionTurnsAndIsStoredTurned) {
  const int16_t field = Add(kFieldObject, {20, 20, 50, 140}, true);
  const int16_t text = Add(kTextObject, {20, 200, 60, 300}, true);
  const int16_t picture = Add(kPictureObject, {80, 20, 120, 100}, true);
  const int16_t line = Add(kRisingLine, {80, 200, 100, 260}, true);
  const int16_t rect = Add(kRectangle, {130, 200, 150, 300}, true);
  const int16_t container = Add(kFieldObject, {130, 20, 190, 60}, true);
  Record(container).kind.field.dataType = 5;
  // A group of a text and an oval: 45 high, 120 wide.
  const int16_t member1 = Add(kTextObject, {220, 20, 240, 140}, true);
  const int16_t member2 = Add(kOval, {245, 20, 265, 90}, true);
  for (int16_t i = 0; i < Count(); ++i)
    if (i != member1 && i != member2) Record(i).stateFlags = 0;
  ASSERT_TRUE(GroupSelection(window_.id));
  for (const int16_t i : {field, text, picture, line, rect, container}) Record(i).stateFlags = kStateSelected;
  const int16_t locked = Add(kOval, {300, 20, 340, 100}, true, kObjectLocked);
  const int16_t other = Add(kTextObject, {300, 200, 320, 260}, false);
  ASSERT_GE(std::min(locked, other), 0);
  ASSERT_EQ(Count(), 12);
  const std::vector<LayoutObjectRecord> before = All();
  int16_t start = -1, end = -1;
  for (int16_t i = 0; i < Count(); ++i) {
    if (At(i).objectType == kGroupStart) start = i;
    if (At(i).objectType == kGroupEnd) end = i;
  }
  ASSERT_TRUE(start >= 0 && end > start);
  ASSERT_TRUE(Same(At(end).bounds, LayoutRect{220, 20, 265, 140}));
  const GraphicFormat fieldFill = FieldFill(field);
  ASSERT_EQ(At(picture).tail.graphic.fill.pattern, 1);
  ASSERT_EQ(FieldFill(container).pattern, 1);

  // Two group markers, two members, six lone objects.
  EXPECT_EQ(RotateSelection(window_.id, kRotate270Code), 10);
  StoreAndReload();
  // Turned about their centres: 120 x 30 at (20, 20) becomes 30 x 120.
  EXPECT_TRUE(Same(At(field).bounds, LayoutRect{-25, 65, 95, 95})) << Text(At(field).bounds);
  EXPECT_TRUE(Same(At(text).bounds, LayoutRect{-10, 230, 90, 270})) << Text(At(text).bounds);
  EXPECT_TRUE(Same(At(rect).bounds, LayoutRect{90, 240, 190, 260})) << Text(At(rect).bounds);
  for (const int16_t i : {field, text, picture, container}) EXPECT_EQ(At(i).rotation, 2700) << i;
  EXPECT_EQ(At(line).objectType, kFallingLine);
  EXPECT_EQ(At(line).rotation, 0);
  EXPECT_EQ(At(rect).rotation, 0);
  // The group 120 x 45 turned anticlockwise about its centre (truncated
  // to 37 points each way) lies at (183, 57, 303, 102); the text along its
  // top now runs up its left side, the oval beside it.
  EXPECT_TRUE(Same(At(end).bounds, LayoutRect{183, 57, 303, 102})) << Text(At(end).bounds);
  EXPECT_TRUE(Same(At(start).bounds, At(end).bounds));
  const int16_t turnedText = int16_t(start + 1), turnedOval = int16_t(start + 2);
  EXPECT_TRUE(Same(At(turnedText).bounds, LayoutRect{183, 57, 303, 77})) << Text(At(turnedText).bounds);
  EXPECT_TRUE(Same(At(turnedOval).bounds, LayoutRect{233, 82, 303, 102})) << Text(At(turnedOval).bounds);
  EXPECT_EQ(At(turnedText).rotation, 2700);
  EXPECT_EQ(At(turnedOval).rotation, 0);
  // Fills for the copied drawing: the picture's and the container's.
  EXPECT_EQ(At(picture).tail.graphic.fill.pattern, 2);
  EXPECT_EQ(ColourOf(At(picture).tail.graphic.fill.colour), 0xFFFFFFu);
  EXPECT_EQ(FieldFill(container).pattern, 2);
  EXPECT_EQ(ColourOf(FieldFill(container).colour), 0xFFFFFFu);
  const GraphicFormat plainFill = FieldFill(field);
  EXPECT_EQ(0, std::memcmp(&plainFill, &fieldFill, sizeof fieldFill));  // a plain field keeps its own
  // Locked and unselected objects are as they were.
  for (const int16_t i : {locked, other}) {
    EXPECT_TRUE(Same(At(i).bounds, before[size_t(i)].bounds)) << i;
    EXPECT_EQ(At(i).rotation, 0);
  }

  // Three more quarter turns: everything as it was, the picture's white
  // fill gone again (the container keeps the fill it was given).
  for (int16_t i = 0; i < Count(); ++i)
    if (i != locked && i != other) Record(i).stateFlags = kStateSelected;
  for (int n = 0; n < 3; ++n) EXPECT_EQ(RotateSelection(window_.id, kRotate270Code), 10);
  StoreAndReload();
  for (int16_t i = 0; i < Count(); ++i) {
    EXPECT_TRUE(Same(At(i).bounds, before[size_t(i)].bounds)) << i << ": " << Text(At(i).bounds);
    EXPECT_EQ(At(i).rotation, 0) << i;
    EXPECT_EQ(At(i).objectType, before[size_t(i)].objectType) << i;
  }
  EXPECT_EQ(At(picture).tail.graphic.fill.pattern, 1);
}

// The other two codes: 900 and 1800, a group turned half round mirrors its
// members' places; a lone portal keeps its place and is not counted.
TEST_F(RotateSelectionTest, HalfAndClockwiseTurns) {
  const int16_t a = Add(kTextObject, {0, 0, 10, 20}, true);
  const int16_t b = Add(kTextObject, {30, 80, 40, 100}, true);
  ASSERT_TRUE(GroupSelection(window_.id));
  EXPECT_EQ(RotateSelection(window_.id, kRotate180Code), 4);
  EXPECT_TRUE(Same(At(a + 1).bounds, LayoutRect{30, 80, 40, 100})) << Text(At(a + 1).bounds);
  EXPECT_TRUE(Same(At(b + 1).bounds, LayoutRect{0, 0, 10, 20})) << Text(At(b + 1).bounds);
  EXPECT_EQ(At(a + 1).rotation, 1800);
  EXPECT_EQ(RotateSelection(window_.id, kRotate90Code), 4);
  EXPECT_EQ(At(a + 1).rotation, 2700);
  // Frame (0, 0, 40, 100) turned clockwise is (-30, 30, 70, 70); the first
  // member, now at the frame's bottom-right, goes to its bottom-left.
  EXPECT_TRUE(Same(At(a + 1).bounds, LayoutRect{50, 30, 70, 40})) << Text(At(a + 1).bounds);
  for (int16_t i = 0; i < Count(); ++i) Record(i).stateFlags = 0;
  const int16_t portal = Add(kPortalObject, {200, 10, 300, 200}, true);
  ASSERT_GE(portal, 0);
  EXPECT_EQ(RotateSelection(window_.id, kRotate270Code), 0);
  EXPECT_TRUE(Same(At(portal).bounds, LayoutRect{200, 10, 300, 200}));
  EXPECT_EQ(RotateSelection(window_.id, 29), 0);
}

}  // namespace
}  // namespace tabulo::layout
