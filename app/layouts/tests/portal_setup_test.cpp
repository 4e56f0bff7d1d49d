// Portal Setup and the portals' members.
// - The row count typed is kept from 1 to 1,000 (0, negatives and past
//   1,000 clamped); OK and the options wait for a relationship, the
//   alternate fill's picker for its box too.
// - A portal drawn 100 points high (6 rows of the default text) given 4
//   rows, a relationship, the scroll bar and deletion through code 35 on
//   the selection: the stored 50-byte record and 18-byte style, read by
//   Python's struct, hold the 4 rows, the flags, the relationship, the
//   alternate row fill and the bottom Python works out from rows that keep
//   their height; a row count of 0 in the defaults keeps the portal's
//   rows; without a relationship, or on a rectangle, code 35 changes
//   nothing; the dialog opens on the portal's own setup.
// - Members: objects whose top-left corner is in the portal's first row
//   join it (the row's edges included at top and left, excluded at bottom
//   and right) with the portal's no-erase flag; an object in the second
//   row, a removed one and a second portal drawn in the first row do not.
// - A new pen width (code 5) on a 4-row portal: its rows keep their 15
//   points of content, so the stored bottom is where Python puts it from
//   the stored pen (wider, none, a hairline's width, a pen not drawn).
// - Membership follows each change at once, as layout mode assigns it
//   after every change it shows: a field and a rectangle moved into the
//   first row join, one moved to the second row leaves, a wider pen that
//   lowers the first row drops the one on its edge, a portal moved away
//   leaves its members behind and objects moved after it join again.
#include "portal_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apply_formats.h"
#include "layout_keys.h"
#include "layout_records.h"
#include "layout_selection.h"
#include "loaded_layout_fixture.h"
#include "node_cursor.h"
#include "python_script.h"
#include "test_support.h"

namespace tabulo::layout {
namespace {

const uint8_t kRelation[6] = {1, 0x10, 0, 0, 0, 0};

using core::testing::Hex;

std::string PythonReads(const std::string& arguments) {
  return RunPythonFile(TABULO_SOURCE_DIR "/app/layouts/tests/check_portal_record.py", arguments);
}

TEST(PortalSetupModel, RowsAreKeptFromOneToAThousand) {
  const struct {
    int32_t typed;
    int16_t kept;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {4, 4}, {999, 999}, {1000, 1000}, {1001, 1000}, {70000, 1000}};
  for (const auto& c : cases) EXPECT_EQ(ClampPortalRows(c.typed), c.kept) << c.typed;
}

TEST(PortalSetupModel, NothingButCancelWithoutARelationship) {
  const uint8_t none[6] = {}, damaged[6] = {9, 1, 1, 1, 1, 1};
  const struct {
    const uint8_t* relation;
    uint16_t flags;
    bool ok, picker;
  } cases[] = {{nullptr, 0x02, false, false}, {none, 0x02, false, false},  {damaged, 0x02, false, false},
               {kRelation, 0, true, false},   {kRelation, 0x05, true, false}, {kRelation, 0x02, true, true}};
  for (const auto& c : cases) {
    const PortalSetupEnabling e = PortalSetupEnabled(c.relation, c.flags);
    EXPECT_EQ(e.ok, c.ok);
    EXPECT_EQ(e.options, c.ok);
    EXPECT_EQ(e.picker, c.picker);
  }
}

class PortalSetupTest : public testing::LoadedLayoutTest {
 protected:
  void SetUp() override {
    LoadedLayoutTest::SetUp();
    formats_.text.lineHeight = 12;
    formats_.text.ascent = 9;
  }
  int16_t Add(uint8_t type, const LayoutRect& bounds) {
    LayoutObjectRecord r;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(type, bounds, &r, style, nullptr, formats_);
    return AddObjectRecord(window_.id, &r, style, formats_);
  }
  void SelectOnly(int16_t index) {
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(window_.id, &count);
    DeselectAllObjects(ObjectArray{records, count});
    records[index].stateFlags |= kStateSelected;
  }
  PortalStyle StyleOf(int16_t index) {
    uint8_t style[kStyleBufferSize] = {};
    EXPECT_TRUE(LoadObjectTextStyle(window_.id, At(index), style));
    PortalStyle s;
    std::memcpy(&s, style, sizeof s);
    return s;
  }
  // The stored bytes of object `index`'s record and of its style.
  void StoredBytes(int16_t index, std::string* record, std::string* style) {
    ASSERT_TRUE(SaveLayoutObjects(window_.id));
    core::StoreKey dataKey;
    ASSERT_TRUE(LayoutDataKey(window_.key, dataKey));
    core::NodeCursor data(slot_, dataKey);
    ASSERT_TRUE(data.open());
    XHandle handle = nullptr;
    int32_t length = 0;
    ASSERT_EQ(core::StoreBigGet(data.slot(), core::KeyOfByte(kObjectArrayItem), &handle, &length), 0);
    ASSERT_GE(length, (index + 1) * kObjectRecordSize);
    *record = Hex(reinterpret_cast<const uint8_t*>(*handle) + index * kObjectRecordSize, kObjectRecordSize);
    XDisposeHandle(handle);
    core::NodeCursor styles(data.slot(), core::KeyOfByte(kStylesArea));
    ASSERT_TRUE(styles.open());
    uint8_t bytes[64];
    uint16_t size = 0;
    ASSERT_TRUE(core::StoreGetData(styles.slot(), At(index).styleKey, bytes, &size));
    ASSERT_EQ(size, kPortalStyleSize);
    *style = Hex(bytes, size);
  }
  int Apply(const DefaultFormats& formats) {
    return ApplyFormatToSelection(window_.id, kPortalSetupCode, formats);
  }
};

TEST_F(PortalSetupTest, FourRowsStoredAsPythonReadsThem) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  const int16_t portal = Add(kPortalObject, {20, 20, 120, 220});
  ASSERT_EQ(portal, 0);
  ASSERT_EQ(At(portal).kind.portal.rows, 6);  // 100 / (12 + 9 / 2)
  const int pen = PortalPenWidth(StyleOf(portal));
  ASSERT_EQ(pen, 1);
  SelectOnly(portal);
  DefaultFormats setup = formats_;
  std::memcpy(setup.portalRelation, kRelation, sizeof kRelation);
  setup.portalRows = 4;
  setup.portalFlags = kPortalScrollBar | kPortalDeletesRows;
  setup.portalRow = GraphicFormat{2, 0, {}};
  SetColour(setup.portalRow.colour, 0xE0F0E0);
  ASSERT_EQ(Apply(setup), 1);
  std::string record, style;
  StoredBytes(portal, &record, &style);
  const std::string read = PythonReads(record + " " + style + " 20 6 4 1 100");
  int bottom = 0;
  const size_t at = read.find("bottom-expected ");
  ASSERT_NE(at, std::string::npos) << read;
  bottom = std::atoi(read.c_str() + at + 16);
  EXPECT_EQ(read, "type 11 bounds 20 20 " + std::to_string(bottom) +
                      " 220 flags 0005 rows 4 relation 0110 row 2 0 E0F0E0 bottom-expected " + std::to_string(bottom) +
                      "\n");
  EXPECT_EQ(bottom, 85);  // 20 + 2 + 4 rows of 15 + 3 separators

  // The dialog opens on the portal as it stands now.
  DefaultFormats opened = formats_;
  TakePortalSetup(At(portal), StyleOf(portal), &opened);
  EXPECT_EQ(std::memcmp(opened.portalRelation, kRelation, sizeof kRelation), 0);
  EXPECT_EQ(opened.portalRows, 4);
  EXPECT_EQ(opened.portalFlags, 0x0005);
  EXPECT_EQ(ColourOf(opened.portalRow.colour), 0xE0F0E0u);

  // No row count named: the rows stay; the bounds too.
  setup.portalRows = 0;
  setup.portalFlags = kPortalAlternateRows | 0x80;  // an unknown bit is not kept
  ASSERT_EQ(Apply(setup), 1);
  EXPECT_EQ(At(portal).kind.portal.rows, 4);
  EXPECT_EQ(At(portal).kind.portal.flags, kPortalAlternateRows);
  EXPECT_EQ(At(portal).bounds.bottom, 85);
}

TEST_F(PortalSetupTest, WithoutARelationshipOrOnOtherObjectsNothingChanges) {
  const int16_t portal = Add(kPortalObject, {20, 20, 120, 220});
  const int16_t box = Add(kRectangle, {200, 20, 260, 220});
  const LayoutObjectRecord before = At(portal), boxBefore = At(box);
  DefaultFormats setup = formats_;
  setup.portalRows = 4;
  SelectOnly(portal);
  EXPECT_EQ(Apply(setup), 0);
  std::memcpy(setup.portalRelation, kRelation, sizeof kRelation);
  SelectOnly(box);
  EXPECT_EQ(Apply(setup), 0);
  const LayoutObjectRecord after = At(portal);
  EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
  LayoutObjectRecord boxAfter = At(box);
  boxAfter.stateFlags = boxBefore.stateFlags;
  EXPECT_EQ(std::memcmp(&boxAfter, &boxBefore, sizeof boxBefore), 0);
}

TEST_F(PortalSetupTest, TheFirstRowTakesMembers) {
  // 4 rows of 15 points inside a 1-point pen: the first row is 21..36 down, 21..219 across.
  const int16_t portal = Add(kPortalObject, {20, 20, 85, 220});
  {
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(window_.id, &count);
    records[portal].kind.portal.rows = 4;
    records[portal].objectFlags |= kNoEraseFlag;
  }
  EXPECT_EQ(PortalFirstRow(At(portal).bounds, 4, 1).bottom, 36);
  const struct {
    uint8_t type;
    LayoutRect bounds;
    bool removed;
    int16_t portal;
  } cases[] = {
      {kFieldObject, {22, 24, 34, 200}, false, 0},   // inside the first row
      {kFieldObject, {21, 21, 30, 60}, false, 0},    // at its top-left corner
      {kTextObject, {35, 218, 50, 260}, false, 0},   // its last point in, reaching out
      {kFieldObject, {36, 24, 50, 200}, false, -1},  // the second row
      {kFieldObject, {22, 219, 34, 260}, false, -1}, // right of the row
      {kFieldObject, {20, 24, 34, 200}, false, -1},  // on the pen above it
      {kFieldObject, {22, 24, 34, 200}, true, -1},   // removed
      {kPortalObject, {22, 30, 34, 100}, false, -1}, // a portal never nests
      {kRectangle, {5, 5, 10, 10}, false, -1},       // outside the portal
  };
  for (const auto& c : cases) {
    const int16_t n = Add(c.type, c.bounds);
    ASSERT_GE(n, 0);
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(window_.id, &count);
    records[n].portalIndex = 3;  // a stale index goes
    if (c.removed) records[n].stateFlags |= kStateRemoved;
  }
  EXPECT_EQ(AssignPortalMembers(window_.id), 3);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const LayoutObjectRecord r = At(int16_t(i + 1));
    EXPECT_EQ(r.portalIndex, cases[i].portal) << "case " << i;
    if (cases[i].portal >= 0) {
      EXPECT_TRUE(r.objectFlags & kNoEraseFlag) << "case " << i;
    }
  }
  EXPECT_EQ(At(portal).portalIndex, -1);
}

TEST_F(PortalSetupTest, ANewPenWidthKeepsTheRowsHeight) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  // 4 rows of 15 points inside a 1-point pen, 65 points high.
  const struct {
    bool penDrawn;  // a pen pattern, or none (1) chosen first
    uint8_t width;
    int16_t bottom;
  } cases[] = {
      {true, 3, 95},     // 2 more at each edge, 2 at each of 3 separators
      {true, 1, 85},     // the same width: nothing moves
      {true, 0, 82},     // no separators; the rows keep a point's inset
      {true, 0x82, 90},  // a hairline of 2 takes its 2 points
      {false, 6, 85},    // a pen not drawn takes no room whatever its width
  };
  for (const auto& c : cases) {
    const int16_t portal = Add(kPortalObject, {20, 20, 85, 220});
    ASSERT_GE(portal, 0);
    {
      int16_t count = 0;
      LookupLayoutEntry(window_.id, &count)[portal].kind.portal.rows = 4;
    }
    ASSERT_EQ(PortalRowHeight(At(portal).bounds, 4, PortalPenWidth(StyleOf(portal))), 15);
    SelectOnly(portal);
    DefaultFormats pen = formats_;
    int before = 1;
    if (!c.penDrawn) {
      pen.pen.pattern = 1;
      ASSERT_EQ(ApplyFormatToSelection(window_.id, kPenPatternCode, pen), 1);
      ASSERT_EQ(At(portal).bounds.bottom, 85);  // only the width moves the rows
      before = 0;
    }
    pen.pen.width = c.width;
    ASSERT_EQ(ApplyFormatToSelection(window_.id, kPenWidthCode, pen), 1);
    std::string record, style;
    StoredBytes(portal, &record, &style);
    const std::string read = PythonReads(record + " " + style + " 20 4 4 " + std::to_string(before) + " 65 new-pen");
    const size_t at = read.find("bottom-expected ");
    ASSERT_NE(at, std::string::npos) << read;
    EXPECT_EQ(std::atoi(read.c_str() + at + 16), c.bottom) << read;
    EXPECT_EQ(At(portal).bounds.bottom, c.bottom) << int(c.width);
    EXPECT_EQ(At(portal).bounds.top, 20);
    if (c.penDrawn || c.width == 0) {
      EXPECT_EQ(PortalRowHeight(At(portal).bounds, 4, PortalPenWidth(StyleOf(portal))), 15) << int(c.width);
    }
  }
}

TEST_F(PortalSetupTest, MembersFollowEveryChangeAtOnce) {
  const int16_t portal = Add(kPortalObject, {20, 20, 85, 220});
  const int16_t field = Add(kFieldObject, {100, 24, 112, 200});
  const int16_t box = Add(kRectangle, {150, 30, 160, 60});
  ASSERT_EQ(portal, 0);
  ASSERT_EQ(box, 2);
  {
    int16_t count = 0;
    LookupLayoutEntry(window_.id, &count)[portal].kind.portal.rows = 4;
  }
  ASSERT_EQ(AssignPortalMembers(window_.id), 0);
  // The first row: 21..36 down, 21..219 across; with a 4-point pen 24..39.
  const struct {
    const char* what;
    std::vector<int16_t> selected;
    int16_t dh, dv;
    uint8_t penWidth;  // code 5 instead of a move when not 0
    int16_t fieldPortal, boxPortal;
  } steps[] = {
      {"field into the first row", {field}, 0, -74, 0, 0, -1},
      {"rectangle onto the row's top", {box}, 0, -128, 0, 0, 0},
      {"field to the second row", {field}, 0, 10, 0, -1, 0},
      {"field back", {field}, 0, -10, 0, 0, 0},
      {"a wider pen lowers the row", {portal}, 0, 0, 4, 0, -1},
      {"the portal moved away", {portal}, 0, 100, 0, -1, -1},
      {"both moved after it", {field, box}, 0, 100, 0, 0, -1},
  };
  for (const auto& step : steps) {
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(window_.id, &count);
    DeselectAllObjects(ObjectArray{records, count});
    for (int16_t n : step.selected) records[n].stateFlags |= kStateSelected;
    if (step.penWidth != 0) {
      DefaultFormats pen = formats_;
      pen.pen.width = step.penWidth;
      ASSERT_EQ(ApplyFormatToSelection(window_.id, kPenWidthCode, pen), 1) << step.what;
    } else {
      ASSERT_EQ(MoveSelectedObjects(ObjectArray{records, count}, step.dh, step.dv), int16_t(step.selected.size()))
          << step.what;
    }
    const int16_t members = AssignPortalMembers(window_.id);
    EXPECT_EQ(At(field).portalIndex, step.fieldPortal) << step.what;
    EXPECT_EQ(At(box).portalIndex, step.boxPortal) << step.what;
    EXPECT_EQ(members, int16_t((step.fieldPortal >= 0) + (step.boxPortal >= 0))) << step.what;
    EXPECT_EQ(At(portal).portalIndex, -1) << step.what;
  }
}

}  // namespace
}  // namespace tabulo::layout
