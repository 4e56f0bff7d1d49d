// An object's formats taken up as the current formats: a field gives its
// style record's character style, number, date and time formats, pen,
// fill, baseline, border flags and value list and its record's field
// format; a text its character style and its record's pen and fill; a
// shape its pen and fill without the fill effect; a portal its style's
// pen, fill and row format and its record's flags and rows; a picture or a
// group marker nothing, leaving the formats as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "object_formats.h"

namespace tabulo::layout {
namespace {

GraphicFormat Format(uint8_t pattern, uint8_t width, uint8_t red) {
  GraphicFormat f{};
  f.pattern = pattern;
  f.width = width;
  f.colour[0] = red;
  return f;
}

bool Same(const GraphicFormat& a, const GraphicFormat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ObjectFormats, EachTypeGivesItsOwnFormats) {
  DefaultFormats before;
  FillBuiltInDefaultFormats(&before);
  FieldTextStyle field{};
  field.text.font = 7;
  field.text.size = 18;
  field.numberFormat[0] = 0x12;
  field.dateFormat[4] = 0x34;
  field.timeFormat[6] = 0x56;
  field.pen = Format(2, 3, 0x10);
  field.fill = Format(2, 1, 0x20);
  field.baseline = Format(3, 1, 0x30);
  field.borderFlags = 0x0F;
  field.valueList[0] = 2;
  PortalStyle portal{Format(2, 2, 0x40), Format(2, 0, 0x50), Format(4, 1, 0x60)};
  TextCharStyle text{};
  text.font = 9;
  text.size = 24;

  struct Case {
    uint8_t type;
    const uint8_t* style;
    bool taken;
    GraphicFormat pen, fill;
    int16_t font;  // the character style's font afterwards
  } const cases[] = {
      {kFieldObject, reinterpret_cast<const uint8_t*>(&field), true, field.pen, field.fill, 7},
      {kTextObject, reinterpret_cast<const uint8_t*>(&text), true, Format(2, 1, 0x70), Format(2, 2, 0x80), 9},
      {kRectangle, nullptr, true, Format(2, 1, 0x70), Format(2, 0, 0x80), before.text.font},
      {kOval, nullptr, true, Format(2, 1, 0x70), Format(2, 0, 0x80), before.text.font},
      {kPortalObject, reinterpret_cast<const uint8_t*>(&portal), true, portal.pen, portal.fill, before.text.font},
      {kPictureObject, nullptr, false, before.pen, before.fill, before.text.font},
      {kGroupEnd, nullptr, false, before.pen, before.fill, before.text.font},
  };
  for (const Case& c : cases) {
    LayoutObjectRecord object{};
    object.objectType = c.type;
    if (c.type == kFieldObject) {
      object.kind.field.repetitions = 3;
      object.kind.field.displayKind = 2;
    } else if (c.type == kPortalObject) {
      object.kind.portal.flags = 0x01;
      object.kind.portal.rows = 4;
    } else {
      object.tail.graphic.pen = Format(2, 1, 0x70);
      object.tail.graphic.fill = Format(2, 2, 0x80);  // an effect of 2 in the fill's width
    }
    DefaultFormats formats = before;
    EXPECT_EQ(LoadFormatsFromObject(object, c.style, &formats), c.taken) << int(c.type);
    EXPECT_TRUE(Same(formats.pen, c.pen)) << int(c.type);
    EXPECT_TRUE(Same(formats.fill, c.fill)) << int(c.type);
    EXPECT_EQ(formats.text.font, c.font) << int(c.type);
    if (c.type == kFieldObject) {
      EXPECT_EQ(formats.text.size, 18);
      EXPECT_EQ(formats.numberFormat[0], 0x12);
      EXPECT_EQ(formats.dateFormat[4], 0x34);
      EXPECT_EQ(formats.timeFormat[6], 0x56);
      EXPECT_TRUE(Same(formats.baseline, field.baseline));
      EXPECT_EQ(formats.borderFlags, 0x0F);
      EXPECT_EQ(formats.valueList[0], 2);
      EXPECT_EQ(formats.repetitions, 3);
      EXPECT_EQ(formats.displayKind, 2);
    }
    if (c.type == kPortalObject) {
      EXPECT_TRUE(Same(formats.portalRow, portal.row));
      EXPECT_EQ(formats.portalFlags, 0x01);
      EXPECT_EQ(formats.portalRows, 4);
    }
  }
  // Every item from the field format (10) to the portal (35), no other.
  const FormatItemSet set = PickedUpFormatItems();
  for (int code = 0; code < 48; ++code) EXPECT_EQ(set.Has(code), code >= 10 && code <= 35) << code;
}

}  // namespace
}  // namespace tabulo::layout
