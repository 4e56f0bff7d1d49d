// Portals and check boxes drawn offscreen: rows with related records, the
// extra row of a relationship that makes records, alternate row fills, the
// grey area of layout mode with the relationship's name; check-box marks where the item geometry that
// clicks use puts them, the "other" item last; a sliding portal keeping the
// rows its records use.
#include "layout_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drawing_test_objects.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "page_drawing.h"
#include "raster_canvas.h"
#include "storage_fixture.h"
#include "window_layout.h"

namespace tabulo::browse {
namespace {

using namespace layout;

constexpr uint32_t kAlternate = 0x00E0F0E0, kWhite = 0xFFFFFF, kBlack = 0;

using drawing_test::Format;
using drawing_test::Object;

// A relationship with `records` related records, and a check-box field valued "A", "C".
class RowValues : public FieldValues {
 public:
  RowValues(int records, bool creates) : records_(records), creates_(creates) {}
  bool ValueText(const LayoutObjectRecord& object, int, std::string* text) override {
    *text = object.portalIndex >= 0 ? std::string() : value;
    return true;
  }
  std::string OtherItemText() override { return other; }
  std::string RelationshipName(const uint8_t* key) override { return key[0] == 1 && key[1] == 0x10 ? relation : ""; }
  std::string FieldName(const LayoutObjectRecord&) override { return "Name"; }
  int DefinedRepetitions(const LayoutObjectRecord&) override { return 1; }
  bool ValueListItems(const uint8_t* key, uint8_t, std::vector<std::string>* items) override {
    *items = {"A", "B", "-", "C"};
    return key[0] == 1 && key[1] == 0x33;
  }
  void ChoicesDrawn(int16_t, int, const PixelRect&, const PixelRect&, const ChoiceLayout& layout,
                    const std::vector<std::string>& items) override {
    drawn = layout;
    drawnItems = items;
  }
  bool BeginPortalRows(int16_t portalIndex, const uint8_t* relationKey, int32_t firstRow, bool* extraRow) override {
    EXPECT_EQ(portalIndex, 0);
    EXPECT_EQ(relationKey[0], 1);
    EXPECT_EQ(firstRow, 1);
    *extraRow = creates_;
    row_ = 0;
    return records_ > 0;
  }
  bool NextPortalRow() override { return row_ < records_ && ++row_ > 0; }
  void EmptyPortalRow() override { ++emptyRows; }
  void EndPortalRows() override { ++ended; }

  std::string value = "A\rC";
  std::string other;  // the check boxes offer the "other" item: shown when it has a text
  std::string relation;  // the portal's relationship name
  ChoiceLayout drawn;
  std::vector<std::string> drawnItems;
  int emptyRows = 0, ended = 0;

 private:
  int records_;
  bool creates_;
  int row_ = 0;
};

class PortalDrawingTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("portal.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Rows", key_));
    StoredLayoutWriter builder(slot_, key_);
    // A portal of 4 rows of 19 points 20 apart (84 points, a 1-point pen), even rows filled.
    LayoutObjectRecord portal = Object(kPortalObject, {100, 20, 184, 220});
    portal.kind.portal.rows = 4;
    portal.kind.portal.flags = 0x02;
    portal.tail.field.relationKey[0] = 1;
    portal.tail.field.relationKey[1] = 0x10;
    PortalStyle portalStyle{Format(2, 1, kBlack), Format(1, 0, kWhite), Format(2, 0, kAlternate)};
    builder.AddObject(portal, reinterpret_cast<uint8_t*>(&portalStyle), "");
    // Its field in row 1, with a bottom border.
    FieldTextStyle style;
    std::memset(&style, 0, sizeof style);
    style.text.size = 12;
    style.text.lineHeight = 16;
    style.pen = Format(2, 1, kBlack);
    style.fill = Format(1, 0, kWhite);
    style.borderFlags = 0x04;
    LayoutObjectRecord member = Object(kFieldObject, {101, 22, 120, 200});
    member.portalIndex = 0;
    member.kind.field.repetitions = 1;
    member.kind.field.storageKind = 1;
    member.kind.field.dataType = 1;
    member.tail.field.relationKey[0] = 1;
    member.tail.field.relationKey[1] = 0x10;
    builder.AddObject(member, reinterpret_cast<uint8_t*>(&style), "");
    // Check boxes of a value list, in a 1-pixel border.
    style.borderFlags = 0x0F;
    style.valueList[0] = 1;
    style.valueList[1] = 0x33;
    LayoutObjectRecord boxes = Object(kFieldObject, {10, 230, 90, 310});
    boxes.kind.field.repetitions = 1;
    boxes.kind.field.storageKind = 1;
    boxes.kind.field.dataType = 1;
    boxes.kind.field.displayKind = 3;
    boxes.kind.field.fieldOptions = kOffersOtherItem;
    builder.AddObject(boxes, reinterpret_cast<uint8_t*>(&style), "");
    PartRecord body;
    InitPartRecord(&body, kBody);
    body.height = 200;
    builder.AddPart(body);
    ASSERT_TRUE(builder.Finish());
  }

  RasterCanvas Draw(uint32_t flags, FieldValues& values) {
    RasterCanvas canvas(320, 220);
    DrawPass pass;
    pass.flags = flags;
    drawing_test::DrawStoredLayout(slot_, key_, canvas, values, pass);
    return canvas;
  }

  int16_t slot_ = 0;
  uint8_t key_[6] = {};
};

// The pixel of the field's bottom border in row n.
int BorderOf(int row) { return 119 + 20 * (row - 1); }

TEST_F(PortalDrawingTest, RowsShowTheRelatedRecordsAndOneMoreWhenRecordsAreMade) {
  struct Case {
    int records;
    bool creates;
    int rowsDrawn;
  } cases[] = {{2, false, 2}, {2, true, 3}, {0, true, 1}, {0, false, 0}, {6, false, 4}, {4, true, 4}};
  for (const Case& c : cases) {
    RowValues values(c.records, c.creates);
    RasterCanvas canvas = Draw(kDrawRecordDisplay, values);
    for (int row = 1; row <= 4; ++row)
      EXPECT_EQ(canvas.Pixel(100, BorderOf(row)) == kBlack, row <= c.rowsDrawn)
          << c.records << " records, creating " << c.creates << ", row " << row;
    EXPECT_EQ(values.emptyRows, c.rowsDrawn > c.records ? 1 : 0) << c.records;
    EXPECT_EQ(values.ended, 1);
    // Separators between the rows, the frame around them.
    EXPECT_EQ(canvas.Pixel(210, 120), kBlack);
    EXPECT_EQ(canvas.Pixel(20, 150), kBlack);
    // Even rows take the alternate fill.
    EXPECT_EQ(canvas.Pixel(210, 110), kWhite);
    EXPECT_EQ(canvas.Pixel(210, 130), kAlternate);
    EXPECT_EQ(canvas.Pixel(210, 150), kWhite);
    EXPECT_EQ(canvas.Pixel(210, 170), kAlternate);
  }
}

TEST_F(PortalDrawingTest, LayoutModeShowsTheFirstRowAndAGreyArea) {
  RowValues values(3, true);
  RasterCanvas canvas = Draw(kDrawLayoutNames, values);
  EXPECT_EQ(canvas.Pixel(100, BorderOf(1)), kBlack);
  EXPECT_NE(canvas.Pixel(100, BorderOf(2)), kBlack);
  EXPECT_EQ(canvas.Pixel(210, 150), 0xC0C0C0u);
  EXPECT_EQ(values.emptyRows, 0);
}

TEST_F(PortalDrawingTest, LayoutModeNamesTheRelationshipInTheGreyArea) {
  // Black pixels in a box of the layout's pixels.
  auto dark = [](const RasterCanvas& canvas, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += canvas.Pixel(x, y) == kBlack;
    return count;
  };
  // The second row ends at 140: the name's baseline lies 4 above, 4 right of
  // the portal's left (20). Without a name nothing is drawn there; the first
  // row (the field and its name) is the same either way.
  int firstRow[2] = {}, text[2] = {};
  for (int named = 0; named < 2; ++named) {
    RowValues values(3, true);
    values.relation = named ? "Kids" : "";
    RasterCanvas canvas = Draw(kDrawLayoutNames, values);
    text[named] = dark(canvas, 24, 124, 90, 138);
    firstRow[named] = dark(canvas, 20, 100, 220, 120);
    EXPECT_EQ(canvas.Pixel(210, 150), 0xC0C0C0u) << named;
  }
  EXPECT_EQ(text[0], 0) << "something is drawn without a name";
  EXPECT_GT(text[1], 10) << "the name is not drawn";
  EXPECT_EQ(firstRow[1], firstRow[0]) << "the name reaches the first row";
}

TEST_F(PortalDrawingTest, CheckBoxesAreMarkedWhereClicksHitThem) {
  RowValues values(0, false);
  RasterCanvas canvas = Draw(kDrawRecordDisplay, values);
  ASSERT_EQ(values.drawn.items.size(), 4u);
  ASSERT_EQ(values.drawnItems.size(), 4u);
  for (int item = 1; item <= 4; ++item) {
    const PixelRect& box = values.drawn.items[size_t(item - 1)].box;
    bool checked = item == 1 || item == 4;  // "A" and "C"
    bool gap = item == 3;
    // A stroke of the cross runs through (left + 4, top + 4).
    EXPECT_EQ(canvas.Pixel(box.left + 4, box.top + 4) == kBlack, checked) << item;
    EXPECT_EQ(canvas.Pixel(box.left, box.top) == kBlack, !gap) << item;  // the box's frame
    EXPECT_EQ(ChoiceAt(values.drawn, values.drawnItems, box.left + 5, box.top + 5), gap ? 0 : item) << item;
  }
  // Rows of the style's line height, inside the border.
  EXPECT_EQ(values.drawn.items[0].box.left, 232);
  EXPECT_EQ(values.drawn.items[1].area.top - values.drawn.items[0].area.top, 16);
}

// The "other" item follows the items, marked while the value holds a line
// that is none of them; clicks reach it where it is drawn.
TEST_F(PortalDrawingTest, TheOtherItemIsMarkedForAValueNotInTheList) {
  for (const char* value : {"A\rC", "A\rZed", ""}) {
    RowValues values(0, false);
    values.value = value;
    values.other = "Other...";
    RasterCanvas canvas = Draw(kDrawRecordDisplay, values);
    ASSERT_EQ(values.drawnItems, (std::vector<std::string>{"A", "B", "-", "C", "Other..."})) << value;
    ASSERT_EQ(values.drawn.items.size(), 5u);
    const PixelRect& box = values.drawn.items[4].box;
    EXPECT_EQ(canvas.Pixel(box.left + 4, box.top + 4) == kBlack, std::string(value) == "A\rZed") << value;
    EXPECT_EQ(canvas.Pixel(box.left, box.top), kBlack);
    EXPECT_EQ(ChoiceAt(values.drawn, values.drawnItems, box.left + 5, box.top + 5), 5);
  }
}

}  // namespace
}  // namespace tabulo::browse

namespace tabulo::browse {
namespace {

// A portal of 4 rows 20 points apart that slides up and shrinks its part,
// over an oval that does too: with k related records the portal keeps k rows
// (its frame ends below them) and the oval and the part's end move up by the
// 4 - k rows left empty.
TEST_F(PortalDrawingTest, SlidingPortalKeepsTheRowsItsRecordsUse) {
  uint8_t key[6];
  ASSERT_TRUE(CreateLayoutStorage(slot_, "Sliding", key));
  {
    StoredLayoutWriter builder(slot_, key);
    LayoutObjectRecord portal = Object(kPortalObject, {100, 20, 184, 220});
    portal.kind.portal.rows = 4;
    portal.objectFlags = kObjectSlidesUp | kObjectReducesPart;
    portal.tail.field.relationKey[0] = 1;
    portal.tail.field.relationKey[1] = 0x10;
    PortalStyle portalStyle{Format(2, 1, kBlack), Format(1, 0, kWhite), Format(1, 0, kWhite)};
    builder.AddObject(portal, reinterpret_cast<uint8_t*>(&portalStyle), "");
    LayoutObjectRecord oval = Object(kOval, {190, 40, 210, 120});
    oval.objectFlags = kObjectSlidesUp | kObjectReducesPart;
    oval.tail.graphic.pen = Format(1, 0, 0);
    oval.tail.graphic.fill = Format(2, 0, kAlternate);
    builder.AddObject(oval, nullptr, "");
    PartRecord body;
    InitPartRecord(&body, kBody);
    body.height = 220;
    builder.AddPart(body);
    ASSERT_TRUE(builder.Finish());
  }
  WindowLayout layout;
  ASSERT_TRUE(OpenWindowLayout(&layout, slot_, key));
  for (int records : {0, 1, 2, 4}) {
    const int empty = 4 - records, lift = 20 * empty;
    RasterCanvas canvas(320, 240);
    RowValues values(records, false);
    DrawPass pass;
    pass.flags = kDrawPrintValues | kDrawPreview;
    SlideTables tables;
    EXPECT_EQ(MeasurePartSlides(layout, canvas, values, pass, 0, &tables), lift) << records;
    pass.flags |= kDrawSliding;
    LayoutDrawing drawing(layout, canvas, values, pass);
    drawing.SetSlideTables(&tables);
    drawing.DrawLayoutPart(0, 0, 0, nullptr, false);
    // The frame's bottom edge, the oval's middle and what lies below both.
    EXPECT_EQ(canvas.Pixel(100, 183 - lift), kBlack) << records;
    if (lift > 0) {
      EXPECT_EQ(canvas.Pixel(100, 183), kWhite) << records;
    }
    EXPECT_EQ(canvas.Pixel(80, 200 - lift), kAlternate) << records;
    if (lift > 0) {
      EXPECT_EQ(canvas.Pixel(80, 200), kWhite) << records;
    }
  }
  UnloadWindowLayout(&layout);
}

}  // namespace
}  // namespace tabulo::browse
