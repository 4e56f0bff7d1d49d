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
#include "portal_setup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apply_formats.h"
#include "layout_keys.h"
#include "layout_selection.h"
#include "loaded_layout_fixture.h"
#include "node_cursor.h"
#include "test_support.h"

namespace tabulo::layout {
namespace {

const uint8_t kRelation[6] = {1, 0x10, 0, 0, 0, 0};

using core::testing::Hex;

std::string PythonReads(const std::string& arguments) {
  const std::string command =
      "python3 " TABULO_SOURCE_DIR "/app/layout/tests/check_portal_record.py " + arguments + " 2>&1";
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) out += line;
    pclose(pipe);
  }
  return out;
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

}  // namespace
}  // namespace tabulo::layout
