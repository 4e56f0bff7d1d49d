// The turning codes 30 to 32. A table on single records: a field, a text
// and a picture add the angle to their rotation and turn their bounds
// about the centre (a 40 x 100 box becomes 100 x 40 about the same centre;
// 180 keeps it); lines and shapes keep rotation 0, 30 and 32 turn their box
// and swap rising and falling lines, 31 leaves them; a picture turned from
// upright gets a white solid fill for none, and back upright loses it;
// portals and group markers do not turn alone. Over a real store: three
// quarter turns of a text give 2700 and a fourth 0; a turned container
// field's empty fill becomes white and solid in its style; a locked object
// stays as it is and a selected group turns with its member.
#include <gtest/gtest.h>

#include <cstring>

#include "apply_formats.h"
#include "layout_selection.h"
#include "loaded_layout_fixture.h"
#include "object_rotation.h"

namespace tabulo::layout {
namespace {

LayoutObjectRecord Record(uint8_t type, int16_t rotation = 0, uint8_t fillPattern = 1, uint32_t fill = 0xFFFFFF) {
  LayoutObjectRecord r{};
  r.objectType = type;
  r.rotation = rotation;
  r.bounds = LayoutRect{100, 100, 140, 200};  // 40 high, 100 wide, centred on 150, 120
  r.tail.graphic.fill.pattern = fillPattern;
  SetColour(r.tail.graphic.fill.colour, fill);
  return r;
}

TEST(TurnObjectRecord, EachTypeTurnsByItsRule) {
  const LayoutRect turned{70, 130, 170, 170}, same{100, 100, 140, 200};
  const struct {
    const char* what;
    int code;
    LayoutObjectRecord record;
    bool turns;
    int16_t rotation;
    LayoutRect bounds;
    uint8_t type, fillPattern;
  } cases[] = {
      {"field by 90", 32, Record(kFieldObject), true, 900, turned, kFieldObject, 1},
      {"field by 270", 30, Record(kFieldObject), true, 2700, turned, kFieldObject, 1},
      {"field by 180", 31, Record(kFieldObject), true, 1800, same, kFieldObject, 1},
      {"text at 2700 by 90: upright", 32, Record(kTextObject, 2700), true, 0, turned, kTextObject, 1},
      {"text at 900 by 180", 31, Record(kTextObject, 900), true, 2700, same, kTextObject, 1},
      {"picture with no fill: white and solid", 32, Record(kPictureObject, 0, 1, 0x123456), true, 900, turned,
       kPictureObject, 2},
      {"picture upright again: no fill", 30, Record(kPictureObject, 900, 2, 0xFFFFFF), true, 0, turned, kPictureObject,
       1},
      {"picture upright with a coloured fill keeps it", 30, Record(kPictureObject, 900, 2, 0x00FF00), true, 0, turned,
       kPictureObject, 2},
      {"rectangle by 90", 32, Record(kRectangle), true, 0, turned, kRectangle, 1},
      {"rectangle by 180: unchanged", 31, Record(kRectangle), true, 0, same, kRectangle, 1},
      {"rising line by 270: falling", 30, Record(kRisingLine), true, 0, turned, kFallingLine, 1},
      {"falling line by 90: rising", 32, Record(kFallingLine), true, 0, turned, kRisingLine, 1},
      {"oval by 90", 32, Record(kOval), true, 0, turned, kOval, 1},
      {"portal", 32, Record(kPortalObject), false, 0, same, kPortalObject, 1},
      {"group start", 32, Record(kGroupStart), false, 0, same, kGroupStart, 1},
      {"not a turning code", 33, Record(kFieldObject), false, 0, same, kFieldObject, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutObjectRecord r = c.record;
    EXPECT_EQ(TurnObjectRecord(c.code, &r), c.turns);
    EXPECT_EQ(r.rotation, c.rotation);
    EXPECT_EQ(r.bounds.top, c.bounds.top);
    EXPECT_EQ(r.bounds.left, c.bounds.left);
    EXPECT_EQ(r.bounds.bottom, c.bounds.bottom);
    EXPECT_EQ(r.bounds.right, c.bounds.right);
    EXPECT_EQ(r.objectType, c.type);
    EXPECT_EQ(r.tail.graphic.fill.pattern, c.fillPattern);
  }
  LayoutObjectRecord picture = Record(kPictureObject, 0, 1, 0x123456);
  ASSERT_TRUE(TurnObjectRecord(kRotate90Code, &picture));
  EXPECT_EQ(ColourOf(picture.tail.graphic.fill.colour), 0xFFFFFFu);
}

class RotationCodeStoreTest : public testing::LoadedLayoutTest {
 protected:
  int16_t Add(uint8_t type, LayoutRect bounds, uint16_t objectFlags = 0) {
    return AddSelectable(type, bounds, true, objectFlags);
  }
  void Put(int16_t index, const LayoutObjectRecord& record) {
    int16_t count = 0;
    LookupLayoutEntry(window_.id, &count)[index] = record;
  }
};

TEST_F(RotationCodeStoreTest, QuarterTurnsComeRoundLockedObjectsStayAndGroupsTurnWhole) {
  const int16_t text = Add(kTextObject, {10, 10, 30, 90});
  const int16_t container = Add(kFieldObject, {40, 10, 100, 90});
  LayoutObjectRecord r = At(container);
  r.kind.field.dataType = 5;
  Put(container, r);
  const int16_t locked = Add(kRectangle, {110, 10, 130, 90}, kObjectLocked);
  const int16_t start = Add(kGroupStart, {140, 10, 160, 90});
  const int16_t member = Add(kRectangle, {140, 10, 160, 90});
  const int16_t end = Add(kGroupEnd, {140, 10, 160, 90});
  r = At(start);
  r.tail.group.groupSpan = 3;
  Put(start, r);
  r = At(end);
  r.tail.group.groupSpan = 3;
  Put(end, r);
  // The text, the container and the group's three records; not the locked
  // rectangle.
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kRotate90Code, formats_), 5);
  EXPECT_EQ(At(text).rotation, 900);
  EXPECT_EQ(At(container).rotation, 900);
  EXPECT_TRUE(At(text).stateFlags & kStateChanged);
  const FieldTextStyle field = [&] {
    uint8_t style[kStyleBufferSize];
    EXPECT_TRUE(LoadObjectTextStyle(window_.id, At(container), style));
    FieldTextStyle f;
    std::memcpy(&f, style, sizeof f);
    return f;
  }();
  EXPECT_EQ(field.fill.pattern, 2);
  EXPECT_EQ(ColourOf(field.fill.colour), 0xFFFFFFu);
  EXPECT_EQ(At(locked).bounds.right, 90);
  EXPECT_FALSE(At(locked).stateFlags & kStateChanged);
  // The 80 x 20 member turns about its group's centre (50, 150).
  EXPECT_EQ(At(member).bounds.top, 110);
  EXPECT_EQ(At(member).bounds.left, 40);
  EXPECT_EQ(At(member).bounds.bottom, 190);
  EXPECT_EQ(At(member).bounds.right, 60);
  EXPECT_TRUE(At(member).stateFlags & kStateChanged);
  // Three more quarter turns bring the text upright in its first box.
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kRotate90Code, formats_), 5);
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kRotate90Code, formats_), 5);
  EXPECT_EQ(At(text).rotation, 2700);
  EXPECT_EQ(ApplyFormatToSelection(window_.id, kRotate90Code, formats_), 5);
  EXPECT_EQ(At(member).bounds.right, 90);
  EXPECT_EQ(At(text).rotation, 0);
  EXPECT_EQ(At(text).bounds.top, 10);
  EXPECT_EQ(At(text).bounds.left, 10);
  EXPECT_EQ(At(text).bounds.bottom, 30);
  EXPECT_EQ(At(text).bounds.right, 90);
}

}  // namespace
}  // namespace tabulo::layout
