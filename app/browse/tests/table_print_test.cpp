// Table view on a printed or previewed page, through page composition's
// drawing of a window in table view: a layout of a text, a number and a
// date field is shown as its table-view variant, and a page placing the
// variant's header part and one row of its body is drawn on a canvas that
// keeps its texts and lines. With the header row (the default flags) each
// column's title is drawn once, in the columns' order, centred inside its
// column and on the row the variant made at the header part's bottom; the
// row gets grid lines along its top and bottom over the columns' width and
// up its left edge and each column's right edge, one point wide in the grid
// pen's colour, at zoom 100 and at a 300-dpi printer's scale. Without the
// header row flag no title is drawn and one grid line runs along the header
// part's bottom; without the grid flags the row gets no lines; the window's
// own (unprinted) drawing of the part draws neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "drawing_test_objects.h"
#include "layout_object_store.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "page_drawing.h"
#include "raster_canvas.h"
#include "storage_fixture.h"
#include "table_drawing.h"
#include "table_variant.h"
#include "window_layout.h"

namespace tabulo::browse {
namespace {

using namespace layout;
using drawing_test::Format;
using drawing_test::Object;

struct DrawnText {
  int h, baseline;
  std::string text;
};
struct DrawnLine {
  int h1, v1, h2, v2, width;
  uint32_t colour;
};

class RecordingCanvas : public RasterCanvas {
 public:
  using RasterCanvas::RasterCanvas;
  void Text(int h, int baseline, const std::string& text, const TextLook& look, const PixelRect& clip) override {
    texts.push_back({h, baseline, text});
    RasterCanvas::Text(h, baseline, text, look, clip);
  }
  void Line(int h1, int v1, int h2, int v2, int width, uint32_t colour) override {
    lines.push_back({h1, v1, h2, v2, width, colour});
    RasterCanvas::Line(h1, v1, h2, v2, width, colour);
  }
  std::vector<DrawnText> texts;
  std::vector<DrawnLine> lines;
};

// Each column named by its field key's last byte; every value one word.
class ColumnValues : public drawing_test::NoValues {
 public:
  std::string FieldName(const LayoutObjectRecord& column) override {
    return "Column" + std::to_string(column.tail.field.fieldKey[2]);
  }
  bool ValueText(const LayoutObjectRecord&, int, std::string* text) override {
    *text = "v";
    return true;
  }
  int DefinedRepetitions(const LayoutObjectRecord&) override { return 1; }
};

class TablePrintTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("table.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Table", key_));
    StoredLayoutWriter writer(slot_, key_);
    FieldTextStyle style;
    std::memset(&style, 0, sizeof style);
    style.text.size = 12;
    int16_t top = 10;
    for (uint8_t type : {uint8_t(1), uint8_t(2), uint8_t(3)}) {  // text, number, date
      LayoutObjectRecord field = Object(kFieldObject, {top, 10, int16_t(top + 20), 200});
      field.kind.field.repetitions = 1;
      field.kind.field.storageKind = 1;
      field.kind.field.dataType = type;
      field.tail.field.fieldKey[0] = 2;
      field.tail.field.fieldKey[1] = 1;
      field.tail.field.fieldKey[2] = type;
      writer.AddObject(field, reinterpret_cast<uint8_t*>(&style), "");
      top = int16_t(top + 25);
    }
    PartRecord body;
    InitPartRecord(&body, kBody);
    body.height = 100;
    writer.AddPart(body);
    ASSERT_TRUE(writer.Finish());
  }
  void TearDown() override {
    UnloadWindowLayout(&window_);
    ResetLayoutStores();
    StorageTest::TearDown();
  }
  // The window in table view with the given table flags.
  void ShowTable(uint16_t flags) {
    UnloadWindowLayout(&window_);
    ASSERT_TRUE(OpenWindowLayout(&window_, slot_, key_));
    ASSERT_EQ(ShowTableVariant(&window_), 0);
    TableSettings settings = LoadTableSettings(window_.layoutSlot, window_.fileSlot, window_.key);
    settings.flags = flags;
    ASSERT_EQ(SaveTableSettings(window_.layoutSlot, window_.key, settings), 0);
    window_.tableViewFlags = flags;
  }
  int16_t PartOfType(uint8_t type) {
    for (size_t i = 0; i < window_.parts.size(); ++i)
      if (window_.parts[i].type == type) return int16_t(i);
    return -1;
  }
  std::vector<LayoutObjectRecord> Columns() {
    int16_t count = 0;
    const LayoutObjectRecord* records = LookupLayoutEntry(window_.id, &count);
    std::vector<LayoutObjectRecord> columns;
    for (int16_t i = 0; i < count; ++i)
      if (records[i].objectType == kFieldObject && (records[i].objectFlags & kColumnObjectFlag))
        columns.push_back(records[i]);
    return columns;
  }
  // The page: the header part 40 points down, the row under it, 30 points
  // in from the page's left; its pixel places come back in the arguments.
  void DrawPage(RecordingCanvas& canvas, const DrawPass& pass, int* left, int* headerBottom, int* rowTop,
                int* rowBottom) {
    const int16_t header = PartOfType(kHeader), body = PartOfType(kBody);
    ASSERT_GE(header, 0);
    ASSERT_GE(body, 0);
    const int16_t headerHeight = window_.parts[size_t(header)].height, rowHeight = window_.parts[size_t(body)].height;
    ComposedPage page;
    PlacedPart placed{};
    placed.record = -1;
    placed.sortBreakRecord = -1;
    placed.rect = PageRect{0, 30, 800, 600};
    placed.partIndex = header;
    placed.position = 40;
    placed.height = headerHeight;
    page.parts.push_back(placed);
    placed.partIndex = body;
    placed.position = int16_t(40 + headerHeight);
    placed.height = rowHeight;
    page.parts.push_back(placed);
    ColumnValues values;
    ASSERT_TRUE(DrawComposedPage(window_, canvas, values, pass, page, nullptr));
    auto scale = [&](int points) { return (points * pass.resolution * pass.zoom + 3600) / 7200; };
    *left = pass.originH + scale(30);
    *headerBottom = pass.originV + scale(40 + headerHeight);
    *rowTop = *headerBottom;
    *rowBottom = pass.originV + scale(40 + headerHeight + rowHeight);
  }
  int16_t slot_ = 0;
  uint8_t key_[8] = {};
  WindowLayout window_;
};

TEST_F(TablePrintTest, HeaderRowAndGridOnThePage) {
  ASSERT_NO_FATAL_FAILURE(ShowTable(kDefaultTableFlags));
  const std::vector<LayoutObjectRecord> columns = Columns();
  ASSERT_EQ(columns.size(), 3u);
  const TableSettings settings = LoadTableSettings(window_.layoutSlot, window_.fileSlot, window_.key);
  const uint32_t grid = ColourOf(settings.grid.colour);
  const int rowPoints = HeaderHeightOfLayout(window_.id);
  ASSERT_GT(rowPoints, 0);
  for (const int resolution : {72, 300}) {
    RecordingCanvas canvas(2600, 2000);
    DrawPass pass;
    pass.flags = kDrawPrintValues | kDrawPreview;
    pass.resolution = resolution;
    auto scale = [&](int points) { return (points * resolution * 100 + 3600) / 7200; };
    int left = 0, headerBottom = 0, rowTop = 0, rowBottom = 0;
    ASSERT_NO_FATAL_FAILURE(DrawPage(canvas, pass, &left, &headerBottom, &rowTop, &rowBottom));
    std::vector<DrawnText> titles;
    for (const DrawnText& t : canvas.texts)
      if (t.text.rfind("Column", 0) == 0) titles.push_back(t);
    ASSERT_EQ(titles.size(), 3u) << resolution;
    for (size_t i = 0; i < 3; ++i) {
      const LayoutObjectRecord& c = columns[i];
      EXPECT_EQ(titles[i].text, "Column" + std::to_string(c.tail.field.fieldKey[2])) << resolution;
      EXPECT_GT(titles[i].h, left + scale(c.bounds.left)) << titles[i].text << " at " << resolution;
      EXPECT_LT(titles[i].h, left + scale(c.bounds.right)) << titles[i].text << " at " << resolution;
      EXPECT_GT(titles[i].baseline, headerBottom - scale(rowPoints)) << titles[i].text << " at " << resolution;
      EXPECT_LE(titles[i].baseline, headerBottom) << titles[i].text << " at " << resolution;
    }
    // The grid: along the row's top and bottom, up its left and each column's right.
    const int right = left + scale(columns.back().bounds.right), pen = std::max(1, scale(1));
    std::vector<std::vector<int>> want = {{left, rowTop, right, rowTop},
                                          {left, rowBottom, right, rowBottom},
                                          {left, rowTop, left, rowBottom}};
    for (const LayoutObjectRecord& c : columns)
      want.push_back({left + scale(c.bounds.right), rowTop, left + scale(c.bounds.right), rowBottom});
    for (const auto& w : want) {
      const bool found = std::any_of(canvas.lines.begin(), canvas.lines.end(), [&](const DrawnLine& l) {
        return l.h1 == w[0] && l.v1 == w[1] && l.h2 == w[2] && l.v2 == w[3] && l.width == pen && l.colour == grid;
      });
      EXPECT_TRUE(found) << resolution << ": no grid line " << w[0] << "," << w[1] << " to " << w[2] << "," << w[3];
    }
  }
}

TEST_F(TablePrintTest, WithoutTheHeaderRowOrTheGrid) {
  // No header row: no titles, one line along the header part's bottom.
  ASSERT_NO_FATAL_FAILURE(ShowTable(kDefaultTableFlags & ~kTableHeaderRow));
  RecordingCanvas canvas(1000, 800);
  DrawPass pass;
  pass.flags = kDrawPrintValues | kDrawPreview;
  int left = 0, headerBottom = 0, rowTop = 0, rowBottom = 0;
  ASSERT_NO_FATAL_FAILURE(DrawPage(canvas, pass, &left, &headerBottom, &rowTop, &rowBottom));
  for (const DrawnText& t : canvas.texts) EXPECT_NE(t.text.rfind("Column", 0), 0u) << t.text;
  const int right = left + Columns().back().bounds.right;
  EXPECT_TRUE(std::any_of(canvas.lines.begin(), canvas.lines.end(), [&](const DrawnLine& l) {
    return l.h1 == left && l.v1 == headerBottom && l.h2 == right && l.v2 == headerBottom;
  })) << "no line along the header's bottom";
  // No grid flags: the row has no lines (the header row's cells still draw).
  ASSERT_NO_FATAL_FAILURE(ShowTable(kTableHeaderRow));
  RecordingCanvas plain(1000, 800);
  ASSERT_NO_FATAL_FAILURE(DrawPage(plain, pass, &left, &headerBottom, &rowTop, &rowBottom));
  for (const DrawnLine& l : plain.lines) EXPECT_LT(l.v1, rowTop) << "a line in the row at " << l.v1;
  EXPECT_EQ(std::count_if(plain.texts.begin(), plain.texts.end(),
                          [](const DrawnText& t) { return t.text.rfind("Column", 0) == 0; }),
            3);
  // The window's own drawing of the parts (not printed) draws neither.
  ASSERT_NO_FATAL_FAILURE(ShowTable(kDefaultTableFlags));
  RecordingCanvas screen(1000, 800);
  DrawPass shown;
  ColumnValues values;
  LayoutDrawing drawing(window_, screen, values, shown);
  drawing.DrawLayoutPart(PartOfType(kHeader), 0, 0, nullptr, false);
  drawing.DrawLayoutPart(PartOfType(kBody), 0, 40, nullptr, false);
  EXPECT_TRUE(screen.lines.empty());
  for (const DrawnText& t : screen.texts) EXPECT_NE(t.text.rfind("Column", 0), 0u) << t.text;
}

}  // namespace
}  // namespace tabulo::browse
