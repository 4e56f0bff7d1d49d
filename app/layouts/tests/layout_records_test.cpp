// The layout records' conversions to file order, the checks of loaded
// records and the view flag changes.
#include <gtest/gtest.h>

#include <cstring>

#include "layout_records.h"
#include "loaded_layouts.h"
#include "window_layout.h"

namespace tabulo::layout {
namespace {

// Views a record as raw bytes, so the tests can check file offsets whatever order the host keeps
// its words in.
const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

TEST(LayoutRecords, FieldRecordInFileOrderKeepsColoursAndKeys) {
  LayoutObjectRecord r;
  // Clearing the whole record also sets padding and unused union bytes, which the closing memcmp
  // compares too.
  std::memset(&r, 0, sizeof r);
  r.bounds = {0x0102, 0x0304, 0x0506, 0x0708};
  r.objectType = kFieldObject;
  r.objectFlags = 0x8004;
  r.portalIndex = -1;
  r.kind.field.repetitions = -3;
  r.kind.field.fieldOptions = 0x0002;
  r.tail.field.fieldKey[0] = 2;
  r.tail.field.fieldKey[1] = 1;
  r.tail.field.fieldKey[2] = 7;
  LayoutObjectRecord stored = r;
  SwapObjectRecord(&stored);
  const uint8_t* b = Bytes(&stored);
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[1], 0x02);
  EXPECT_EQ(b[18], 0x80);
  EXPECT_EQ(b[19], 0x04);
  // -1 is 0xFF in both bytes, so this shows where the portal index lies but not its byte order; -3
  // below, stored as FF FD, shows order as well.
  EXPECT_EQ(b[20], 0xFF);
  EXPECT_EQ(b[30], 0xFF);
  EXPECT_EQ(b[31], 0xFD);
  EXPECT_EQ(b[33], 0x02);
  EXPECT_EQ(b[38], 2);  // keys unswapped
  EXPECT_EQ(b[40], 7);
  // The swap is its own inverse: a second call must restore every byte.
  SwapObjectRecord(&stored);
  EXPECT_EQ(std::memcmp(&stored, &r, sizeof r), 0);
}

TEST(LayoutRecords, GroupMarkerButtonOptionsAreBigEndian32) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = kGroupStart;
  // Four different bytes tell a full 32-bit reversal from two swapped 16-bit halves, which would
  // put 0x33 at byte 40.
  r.tail.group.buttonOptions = 0x11223344;
  r.tail.group.groupSpan = 3;
  SwapObjectRecord(&r);
  const uint8_t* b = Bytes(&r);
  EXPECT_EQ(b[40], 0x11);
  EXPECT_EQ(b[43], 0x44);
  EXPECT_EQ(b[44], 0x00);
  EXPECT_EQ(b[45], 0x03);
}

TEST(LayoutRecords, ShapeColoursNeverSwapped) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = kOval;
  // The colour is held as separate bytes, the first one lowest in ColourOf's value: 0x11 + 0x22 *
  // 0x100 + 0x33 * 0x10000 = 0x332211.
  r.tail.graphic.pen = {2, 1, {0x11, 0x22, 0x33, 0}};
  SwapObjectRecord(&r);
  EXPECT_EQ(Bytes(&r)[40], 0x11);
  EXPECT_EQ(Bytes(&r)[42], 0x33);
  EXPECT_EQ(ColourOf(r.tail.graphic.pen.colour), 0x332211u);
}

TEST(LayoutRecords, StyleSizesByType) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  struct Case {
    uint8_t type;
    uint16_t textFlags;
    int size;
  } cases[] = {{kFieldObject, 0, 166}, {kTextObject, 0, 18}, {kTextObject, 0x08, 138},
               {kPortalObject, 0, 18}, {kRectangle, 0, 0},  {kGroupStart, 0, 0}};
  // Text flag 0x08 adds 120 bytes to a text object's 18; shapes and group markers have no style at
  // all.
  for (const Case& c : cases) {
    r.objectType = c.type;
    r.kind.text.flags = c.textFlags;
    EXPECT_EQ(StyleSizeOf(r), c.size) << int(c.type);
  }
}

TEST(LayoutRecords, FieldStyleWordsSwappedGraphicFormatsNot) {
  FieldTextStyle s;
  std::memset(&s, 0, sizeof s);
  s.text.size = 12;
  s.graphicFormat = 5;
  s.pen = {2, 1, {1, 2, 3, 0}};
  s.borderFlags = 0x0F;
  SwapFieldTextStyle(&s);
  const uint8_t* b = Bytes(&s);
  EXPECT_EQ(b[2], 0);
  EXPECT_EQ(b[3], 12);
  EXPECT_EQ(b[139], 5);
  EXPECT_EQ(b[140], 2);
  EXPECT_EQ(b[142], 1);
  EXPECT_EQ(b[158], 0x0F);
}

LayoutObjectRecord Object(uint8_t type, int16_t portal = -1) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = type;
  r.portalIndex = portal;
  return r;
}

TEST(LoadedRecords, UntrustworthyRecordsAreMarkedRemoved) {
  // Record 1 names record 0, a portal, and stays. Record 2 names itself, which is a field, and
  // record 3 names index 9 of an array of eight, so both are marked.
  LayoutObjectRecord records[8] = {Object(kPortalObject), Object(kFieldObject, 0), Object(kFieldObject, 2),
                                   Object(kFieldObject, 9), Object(kTextObject),     Object(kGroupStart),
                                   Object(kRectangle),      Object(kGroupEnd)};
  records[4].styleKey[0] = 6;            // longer than a key can be
  // A span counts both markers: 5 + 3 - 1 = 7. The start stays valid even though the end's own
  // span gets that record marked.
  records[5].tail.group.groupSpan = 3;   // start at 5, end at 7
  records[7].tail.group.groupSpan = 30;  // reaches before the array
  // The result is the number of records marked: 2, 3, 4 and 7. They stay in the array, so indexes
  // and spans of the others still hold.
  EXPECT_EQ(CheckLoadedRecords(records, 8), 4);
  bool removed[8] = {false, false, true, true, true, false, false, true};
  for (int i = 0; i < 8; ++i) EXPECT_EQ((records[i].stateFlags & kStateRemoved) != 0, removed[i]) << i;
}

TEST(ViewFlags, ListAndTableExcludeEachOther) {
  uint16_t flags = 0x0001;
  // Turning on bit 14 (0x4000) brings bit 9 (0x0200) with it; turning on bit 9 alone then clears
  // bit 14.
  ApplyViewFlagBit(&flags, 14, false, true);
  EXPECT_EQ(flags, 0x4201);
  ApplyViewFlagBit(&flags, 9, false, true);
  EXPECT_EQ(flags, 0x0201);
  ApplyViewFlagBit(&flags, 9, false, false);
  EXPECT_EQ(flags, 0x0001);
  // With the third argument true the bit is flipped and the last argument does not count: the
  // first call sets both bits, the second clears both.
  ApplyViewFlagBit(&flags, 14, true, false);
  EXPECT_EQ(flags, 0x4201);
  ApplyViewFlagBit(&flags, 14, true, false);
  EXPECT_EQ(flags, 0x0001);
  // Bit 12 is independent of the pair and changes alone.
  ApplyViewFlagBit(&flags, 12, true, false);
  EXPECT_EQ(flags, 0x1001);
}

}  // namespace
}  // namespace tabulo::layout
