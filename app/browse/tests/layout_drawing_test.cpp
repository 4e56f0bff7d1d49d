// Layouts written to a file and drawn offscreen: part fills, field fills,
// borders and repetition separators, shapes and effects, zoom, the
// blank-report boxes, damaged layouts that still draw what is sound, the
// fields a find request shows, and a scroll bar's pressed arrow.
#include "layout_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fields/field_area.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "choice_list.h"
#include "drawing_test_objects.h"
#include "scraps.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "page_drawing.h"
#include "raster_canvas.h"
#include "storage_fixture.h"
#include "window_layout.h"

namespace tabulo::browse {
namespace {

using namespace layout;

constexpr uint32_t kHeaderFill = 0x00F4E8DD, kFieldFill = 0x00CCFFFF, kPen = 0x00800000, kOvalFill = 0x0000C000;

using drawing_test::NoValues;

// Records the storage kind of every field whose value is asked for.
class AskedValues : public NoValues {
 public:
  bool ValueText(const LayoutObjectRecord& object, int repetition, std::string* text) override {
    if (repetition == 1) asked.push_back(object.kind.field.storageKind);
    return NoValues::ValueText(object, repetition, text);
  }
  std::vector<uint8_t> asked;
};

using drawing_test::Format;
using drawing_test::Object;

class LayoutDrawingTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("drawing.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Form", key_));
    StoredLayoutWriter builder(slot_, key_);
    FieldTextStyle style;
    std::memset(&style, 0, sizeof style);
    style.text.size = 12;
    style.pen = Format(2, 2, kPen);
    style.fill = Format(2, 0, kFieldFill);
    style.borderFlags = 0x1F;
    LayoutObjectRecord field = Object(kFieldObject, {60, 20, 120, 120});  // 3 repetitions of 20 points
    field.kind.field.repetitions = 3;
    field.kind.field.storageKind = 1;
    field.kind.field.dataType = 1;
    builder.AddObject(field, reinterpret_cast<uint8_t*>(&style), "");
    LayoutObjectRecord oval = Object(kOval, {60, 200, 100, 280});
    oval.tail.graphic.pen = Format(2, 1, 0);
    oval.tail.graphic.fill = Format(2, 0, kOvalFill);
    builder.AddObject(oval, nullptr, "");
    LayoutObjectRecord rect = Object(kRectangle, {130, 200, 170, 280});
    rect.tail.graphic.pen = Format(1, 0, 0);
    rect.tail.graphic.fill = Format(2, 1, 0x00808080);  // embossed
    builder.AddObject(rect, nullptr, "");
    // A summary and a global field under the repeating one.
    for (uint8_t kind : {core::kSummaryField, core::kGlobalField}) {
      LayoutObjectRecord other = Object(kFieldObject, {int16_t(kind == core::kSummaryField ? 130 : 160), 20,
                                                       int16_t(kind == core::kSummaryField ? 150 : 180), 120});
      other.kind.field.repetitions = 1;
      other.kind.field.storageKind = kind;
      other.kind.field.dataType = 2;
      builder.AddObject(other, reinterpret_cast<uint8_t*>(&style), "");
    }
    PartRecord header, body;
    InitPartRecord(&header, kHeader);
    header.height = 50;
    header.fill = Format(2, 0, kHeaderFill);
    InitPartRecord(&body, kBody);
    body.height = 150;
    builder.AddPart(header);
    builder.AddPart(body);
    ASSERT_TRUE(builder.Finish());
  }

  RasterCanvas Draw(uint32_t flags, int zoom, FieldValues* given = nullptr) {
    RasterCanvas canvas(300 * zoom / 100, 200 * zoom / 100);
    DrawPass pass;
    pass.flags = flags;
    pass.zoom = zoom;
    NoValues none;
    drawing_test::DrawStoredLayout(slot_, key_, canvas, given != nullptr ? *given : none, pass);
    return canvas;
  }

  int16_t slot_ = 0;
  uint8_t key_[6] = {};
};

TEST_F(LayoutDrawingTest, PartsFieldsAndShapesAtEveryZoom) {
  for (int zoom : {25, 50, 100, 200, 400}) {
    RasterCanvas canvas = Draw(kDrawRecordDisplay, zoom);
    auto at = [&](int h, int v) { return canvas.Pixel(h * zoom / 100, v * zoom / 100); };
    EXPECT_EQ(at(150, 25), kHeaderFill) << zoom;
    EXPECT_EQ(at(150, 180), 0xFFFFFFu) << zoom;  // the body has no fill
    EXPECT_EQ(at(70, 70), kFieldFill) << zoom;
    EXPECT_EQ(at(20, 60), kPen) << zoom;  // top-left corner of the border
    EXPECT_EQ(at(240, 80), kOvalFill) << zoom;
    EXPECT_EQ(at(201, 61), 0xFFFFFFu) << zoom;  // outside the oval, inside its box
    if (zoom >= 100) {
      EXPECT_EQ(at(70, 79), kPen) << zoom;   // separator above repetition 2 (2-point pen)
      EXPECT_EQ(at(70, 99), kPen) << zoom;   // above repetition 3
      EXPECT_EQ(at(70, 90), kFieldFill) << zoom;
      // Embossed: the upper-left edge the fill lightened by 0x4444 a 16-bit
      // channel (0x8080 + 0x4444 = 0xC4C4), the lower-right darkened.
      EXPECT_EQ(at(200, 130), 0x00C4C4C4u) << zoom;
      EXPECT_EQ(at(279, 169), 0x003C3C3Cu) << zoom;
      EXPECT_EQ(at(240, 150), 0x00808080u) << zoom;
    }
  }
}

TEST_F(LayoutDrawingTest, BlankReportBoxesFrameEveryField) {
  RasterCanvas canvas = Draw(kDrawBlankBoxes | kDrawBlankRecord, 100);
  EXPECT_EQ(canvas.Pixel(20, 60), 0u);  // the pen becomes one black point
  EXPECT_EQ(canvas.Pixel(21, 61), kFieldFill);
}

TEST_F(LayoutDrawingTest, FindRequestsShowNoSummaryOrGlobalValues) {
  // A request holds criteria for stored fields only; the file's totals and
  // global values are not part of it.
  AskedValues browse, find;
  Draw(kDrawRecordDisplay, 100, &browse);
  Draw(kDrawRecordDisplay | kDrawFindMode, 100, &find);
  EXPECT_EQ(browse.asked, (std::vector<uint8_t>{core::kStandardField, core::kSummaryField, core::kGlobalField}));
  EXPECT_EQ(find.asked, (std::vector<uint8_t>{core::kStandardField}));
}

// A text value with stored style runs: "Aaa" in 8 points, "Bbb" in
// 16-point red, on one baseline within the repetition's 20 points.
class StyledValues : public NoValues {
 public:
  bool withRuns = true;
  bool ValueText(const LayoutObjectRecord&, int repetition, std::string* text) override {
    *text = repetition == 1 ? "AaaBbb" : "";
    return true;
  }
  bool ValueStyles(const LayoutObjectRecord&, int repetition, std::vector<uint8_t>* runs,
                   std::vector<uint8_t>* paragraphs) override {
    if (repetition != 1 || !withRuns) return false;
    XStyleScrapElement plain, big;
    plain.style.size = 8;
    big.start = 3;
    big.style.size = 16;
    big.style.red = 0xFFFF;
    *runs = WriteStyleScrap({plain, big});
    paragraphs->clear();
    return true;
  }
};

// The box "left top right bottom" (inclusive) of the pixels of one colour
// inside the field's first repetition; all -1 when there are none.
std::vector<int> InkBox(const RasterCanvas& canvas, uint32_t colour) {
  std::vector<int> box = {-1, -1, -1, -1};
  for (int v = 60; v < 80; ++v)
    for (int h = 20; h < 120; ++h)
      if (canvas.Pixel(h, v) == colour) {
        if (box[0] < 0 || h < box[0]) box[0] = h;
        if (box[1] < 0 || v < box[1]) box[1] = v;
        box[2] = std::max(box[2], h);
        box[3] = std::max(box[3], v);
      }
  return box;
}

TEST_F(LayoutDrawingTest, StoredStyleRunsDrawEachPartInItsSizeAndColourOnOneBaseline) {
  constexpr uint32_t kRed = 0x0000FF;
  StyledValues values;
  RasterCanvas canvas = Draw(kDrawRecordDisplay, 100, &values);
  std::vector<int> black = InkBox(canvas, 0), red = InkBox(canvas, kRed);
  ASSERT_GE(black[0], 0);
  ASSERT_GE(red[0], 0);
  // Three letters of each run (the test canvas draws a letter as a block
  // half its size wide and high), the red ones right after the black.
  EXPECT_EQ(3 * 4 - 1 - 1, black[2] - black[0]);
  EXPECT_EQ(4 - 1, black[3] - black[1]);
  EXPECT_EQ(black[0] + 3 * 4, red[0]);
  EXPECT_EQ(3 * 8 - 1 - 1, red[2] - red[0]);
  EXPECT_EQ(8 - 1, red[3] - red[1]);
  EXPECT_EQ(black[3], red[3]);  // one baseline, set by the taller run

  // Without runs the whole text is the field's: black, 12 points.
  values.withRuns = false;
  canvas = Draw(kDrawRecordDisplay, 100, &values);
  black = InkBox(canvas, 0);
  EXPECT_EQ(-1, InkBox(canvas, kRed)[0]);
  EXPECT_EQ(6 * 6 - 1 - 1, black[2] - black[0]);
  EXPECT_EQ(6 - 1, black[3] - black[1]);
}

TEST_F(LayoutDrawingTest, DamagedObjectsAreSkippedTheRestDraws) {
  core::StoreKey dataKey;
  ASSERT_TRUE(LayoutDataKey(key_, dataKey));
  {
    // The field's portal index names no portal, the oval's style key is too long
    // for a key, and the body's object list names an object that does not exist.
    core::NodeCursor data(slot_, dataKey);
    XHandle handle = nullptr;
    int32_t length = 0;
    ASSERT_EQ(core::StoreBigGet(data.slot(), core::KeyOfByte(kObjectArrayItem), &handle, &length), 0);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(*handle);
    bytes[20] = 0x00;
    bytes[21] = 0x07;           // portalIndex 7
    bytes[50 + 24] = 200;       // styleKey length 200
    ASSERT_EQ(core::StoreBigPut(data.slot(), core::KeyOfByte(kObjectArrayItem), handle, length), 0);
    XDisposeHandle(handle);
  }
  RasterCanvas canvas = Draw(kDrawRecordDisplay, 100);
  EXPECT_EQ(canvas.Pixel(150, 25), kHeaderFill);
  EXPECT_EQ(canvas.Pixel(70, 70), 0xFFFFFFu);   // the field is skipped
  EXPECT_EQ(canvas.Pixel(240, 80), 0xFFFFFFu);  // so is the oval
  EXPECT_EQ(canvas.Pixel(240, 150), 0x00808080u);
}

}  // namespace
}  // namespace tabulo::browse

namespace tabulo::browse {
namespace {

// One value for every field: a line of text, or nothing.
class LineValues : public NoValues {
 public:
  explicit LineValues(std::string text) : text_(std::move(text)) {}
  bool ValueText(const LayoutObjectRecord&, int, std::string* text) override {
    *text = text_;
    return true;
  }
  int DefinedRepetitions(const LayoutObjectRecord&) override { return 1; }

 private:
  std::string text_;
};

// A surface with a text engine: it takes the blocks given to it and draws
// nothing of them.
class EngineCanvas : public RasterCanvas {
 public:
  EngineCanvas(int width = 300, int height = 200) : RasterCanvas(width, height) {}
  bool StyledText(const StyledTextBlock& block, const PixelRect& frame, std::vector<int>* baselines) override {
    blocks.push_back(block);
    frames.push_back(frame);
    baselines->push_back(frame.top + 10);
    return true;
  }
  bool StyledTextHeight(const StyledTextBlock& block, const PixelRect& frame, int* height) override {
    measured.push_back(block);
    *height = measuredHeight;
    return true;
  }
  std::vector<StyledTextBlock> blocks, measured;
  std::vector<PixelRect> frames;
  int measuredHeight = 0;
};

// Text the plain lines cannot show as the editor does goes to the engine:
// stored runs, a tab, a line wider than the field; a short plain line and
// lines broken by returns only stay plain lines.
TEST_F(LayoutDrawingTest, TextThatWrapsOrHasTabsOrRunsIsLaidOutByTheEngine) {
  const std::string wide(60, 'w');
  struct Case {
    std::string text;
    bool runs, engine;
  } const cases[] = {{"Kalo", false, false}, {"Ka\rlo", false, false}, {"Ka\tlo", false, true},
                     {wide, false, true},     {"AaaBbb", true, true}};
  for (const Case& c : cases) {
    EngineCanvas canvas;
    DrawPass pass;
    LineValues plain(c.text);
    StyledValues styled;
    FieldValues& values = c.runs ? static_cast<FieldValues&>(styled) : plain;
    drawing_test::DrawStoredLayout(slot_, key_, canvas, values, pass);
    // Every repetition of the field shows the line values; the styled values fill the first.
    if (!c.engine) {
      EXPECT_TRUE(canvas.blocks.empty()) << c.text;
      EXPECT_GE(InkBox(canvas, 0)[0], 0) << c.text << ": drawn as plain lines";
      continue;
    }
    ASSERT_FALSE(canvas.blocks.empty()) << c.text;
    const StyledTextBlock& block = canvas.blocks[0];
    EXPECT_EQ(block.text, c.text);
    EXPECT_EQ(block.size, 12);
    EXPECT_EQ(block.runs.empty(), !c.runs) << c.text;
    // The first repetition inside the field's 2-point border.
    EXPECT_EQ(canvas.frames[0].top, 62);
    EXPECT_EQ(canvas.frames[0].left, 22);
    EXPECT_EQ(canvas.frames[0].right, 118);
    EXPECT_EQ(InkBox(canvas, 0)[0], -1) << c.text << ": nothing drawn besides the engine";
  }
}

// A printed or previewed page hands its fields to the engine as the
// window does, laid out at the page's scale: its zoom at its resolution
// (a 300-dpi printer draws at 417 %), with the frame where the page puts
// the field. The body (layout points 50 to 200) is placed 100 points down
// the page, so the field's first repetition (60 to 80, inside a 2-point
// border) starts 112 points down.
TEST_F(LayoutDrawingTest, PrintedAndPreviewPagesLayFieldsOutAtTheirScale) {
  struct Case {
    uint32_t flags;
    int zoom, resolution, engineZoom;
  } const cases[] = {{kDrawPrintValues | kDrawPreview, 100, 72, 100},
                     {kDrawPrintValues | kDrawPreview, 417, 72, 417},
                     {kDrawPrintValues | kDrawPreview, 100, 300, 417},
                     {kDrawPrintValues | kDrawPreview | kDrawPostScript, 50, 72, 50},
                     {kDrawPrintValues | kDrawPreview, 200, 72, 200}};
  layout::WindowLayout layout;
  ASSERT_TRUE(layout::OpenWindowLayout(&layout, slot_, key_));
  for (const Case& c : cases) {
    EngineCanvas canvas(1300, 1300);
    DrawPass pass;
    pass.flags = c.flags;
    pass.zoom = c.zoom;
    pass.resolution = c.resolution;
    LineValues values("Box\tthe second parcel");
    ComposedPage page;
    PlacedPart body{};
    body.partIndex = 1;
    body.record = -1;
    body.position = 100;
    body.height = 150;
    body.rect = PageRect{0, 0, 806, 559};
    body.sortBreakRecord = -1;
    page.parts.push_back(body);
    ASSERT_TRUE(DrawComposedPage(layout, canvas, values, pass, page, nullptr)) << c.zoom;
    ASSERT_FALSE(canvas.blocks.empty()) << c.zoom;
    EXPECT_EQ(canvas.blocks[0].text, "Box\tthe second parcel");
    EXPECT_EQ(canvas.blocks[0].zoom, c.engineZoom) << c.zoom << " " << c.resolution;
    // Points to the page's pixels, rounded.
    auto pixels = [&](int points) { return (points * c.engineZoom + 50) / 100; };
    EXPECT_NEAR(canvas.frames[0].top, pixels(112), 1) << c.zoom;
    EXPECT_NEAR(canvas.frames[0].left, pixels(22), 1) << c.zoom;
    EXPECT_NEAR(canvas.frames[0].right, pixels(118), 1) << c.zoom;
  }
  layout::UnloadWindowLayout(&layout);
}

// A text field of 12-point text on 16-point lines, left-aligned (framed
// when asked), sliding as the flags say.
void AddSlidingTextField(StoredLayoutWriter& builder, LayoutRect bounds, int16_t repetitions, bool framed,
                         uint16_t flags, int16_t rotation = 0) {
  FieldTextStyle style;
  std::memset(&style, 0, sizeof style);
  style.text.size = 12;
  style.text.lineHeight = 16;
  style.text.paragraphFlags = 0x01;
  style.pen = framed ? Format(2, 1, 0) : Format(1, 0, 0);
  style.fill = Format(1, 0, 0xFFFFFF);
  style.borderFlags = framed ? 0x0F : 0;
  LayoutObjectRecord field = Object(kFieldObject, bounds);
  field.objectFlags = flags;
  field.rotation = rotation;
  field.kind.field.repetitions = repetitions;
  field.kind.field.storageKind = 1;
  field.kind.field.dataType = 1;
  builder.AddObject(field, reinterpret_cast<uint8_t*>(&style), "");
}

// A filled oval without a pen, sliding as the flags say.
void AddSlidingOval(StoredLayoutWriter& builder, LayoutRect bounds, uint16_t flags) {
  LayoutObjectRecord oval = Object(kOval, bounds);
  oval.objectFlags = flags;
  oval.tail.graphic.pen = Format(1, 0, 0);
  oval.tail.graphic.fill = Format(2, 0, kOvalFill);
  builder.AddObject(oval, nullptr, "");
}

// The layout's one body part, and the layout written.
void FinishWithBody(StoredLayoutWriter& builder, int16_t height) {
  PartRecord body;
  InitPartRecord(&body, kBody);
  body.height = height;
  builder.AddPart(body);
  ASSERT_TRUE(builder.Finish());
}

// A text field over an oval, both sliding up and shrinking the body they make up.
void AddSlidingFieldOverOval(StoredLayoutWriter& builder, LayoutRect fieldBounds, int16_t repetitions, bool framed,
                             LayoutRect ovalBounds, int16_t bodyHeight) {
  AddSlidingTextField(builder, fieldBounds, repetitions, framed, kObjectSlidesUp | kObjectReducesPart);
  AddSlidingOval(builder, ovalBounds, kObjectSlidesUp | kObjectReducesPart);
  ASSERT_NO_FATAL_FAILURE(FinishWithBody(builder, bodyHeight));
}

// A layout of its own: a three-line field (16-point lines, 10 to 58) over
// an oval (60 to 80) in a body of 100 points, both sliding up.
void OpenThreeLinesOverOval(int16_t slot, const char* name, WindowLayout* layout) {
  uint8_t key[6];
  ASSERT_TRUE(CreateLayoutStorage(slot, name, key));
  {
    StoredLayoutWriter builder(slot, key);
    AddSlidingFieldOverOval(builder, {10, 20, 58, 200}, 1, false, {60, 20, 80, 100}, 100);
  }
  ASSERT_TRUE(OpenWindowLayout(layout, slot, key));
}

// A three-line field (16-point lines) over an oval, both sliding up and
// reducing their part: measured with one line of text the part loses the two
// free lines and the oval is drawn 32 points higher; with no text it loses
// all three; a pass that does not slide draws the oval in its place.
TEST_F(LayoutDrawingTest, SlidingPassMovesObjectsUpByWhatTheFieldAboveLeavesFree) {
  WindowLayout layout;
  ASSERT_NO_FATAL_FAILURE(OpenThreeLinesOverOval(slot_, "Slides", &layout));
  struct Case {
    const char* text;
    bool slide;
    int reduction, ovalTop;
  } const cases[] = {{"Kalo", true, 32, 28}, {"", true, 48, 12}, {"Kalo", false, 0, 60}};
  for (const Case& c : cases) {
    RasterCanvas canvas(300, 120);
    LineValues values(c.text);
    DrawPass pass;
    pass.flags = kDrawPrintValues | kDrawPreview;
    SlideTables tables;
    EXPECT_EQ(MeasurePartSlides(layout, canvas, values, pass, 0, &tables), 48 - 16 * (*c.text != 0)) << c.text;
    EXPECT_EQ(canvas.Pixel(60, 70), 0xFFFFFFu) << "the measuring pass drew";
    if (c.slide) pass.flags |= kDrawSliding;
    LayoutDrawing drawing(layout, canvas, values, pass);
    drawing.SetSlideTables(c.slide ? &tables : nullptr);
    drawing.DrawLayoutPart(0, 0, 0, nullptr, false);
    if (c.slide) {
      EXPECT_EQ(tables.reduction(), c.reduction) << c.text;
    }
    EXPECT_EQ(canvas.Pixel(60, c.ovalTop + 10), kOvalFill) << c.text << " slide " << c.slide;
    EXPECT_EQ(canvas.Pixel(60, c.ovalTop - 4), 0xFFFFFFu) << c.text << " slide " << c.slide;
    EXPECT_EQ(canvas.Pixel(60, c.ovalTop + 24), 0xFFFFFFu) << c.text << " slide " << c.slide;
  }
  UnloadWindowLayout(&layout);
}

// Text the engine lays out keeps the height of its laid-out lines when its
// part slides: a line wider than the three-line field measured as one plain
// line would leave two lines free (32 points), but wrapped onto two by the
// engine it leaves one (16); a short line stays a plain line's measure.
TEST_F(LayoutDrawingTest, SlidingKeepsTheLinesTheEngineWraps) {
  WindowLayout layout;
  ASSERT_NO_FATAL_FAILURE(OpenThreeLinesOverOval(slot_, "Wraps", &layout));
  const std::string wide(80, 'w');
  struct Case {
    std::string text;
    bool engine;
    int zoom, reduction;
    bool measured;
  } const cases[] = {{wide, true, 100, 16, true},   {wide, false, 100, 32, false}, {"Kalo", true, 100, 32, false},
                     {wide, true, 417, 16, true},   {"Ka\tlo", true, 100, 32, true}};
  for (const Case& c : cases) {
    EngineCanvas engine(1300, 600);
    RasterCanvas plain(1300, 600);
    DrawCanvas& canvas = c.engine ? static_cast<DrawCanvas&>(engine) : plain;
    // Two 16-point lines of the wide text, one of the tab's, in the pass's pixels.
    engine.measuredHeight = (c.text.find('\t') != std::string::npos ? 16 : 32) * c.zoom / 100;
    LineValues values(c.text);
    DrawPass pass;
    pass.flags = kDrawPrintValues | kDrawPreview;
    pass.zoom = c.zoom;
    SlideTables tables;
    EXPECT_EQ(MeasurePartSlides(layout, canvas, values, pass, 0, &tables), c.reduction) << c.text << " " << c.zoom;
    EXPECT_EQ(engine.measured.size(), c.measured ? 1u : 0u) << c.text;
    if (c.measured) {
      EXPECT_EQ(engine.measured[0].zoom, c.zoom);
    }
    EXPECT_TRUE(engine.blocks.empty()) << "the measuring pass drew";
  }
  UnloadWindowLayout(&layout);
}

}  // namespace
}  // namespace tabulo::browse

namespace tabulo::browse {
namespace {

// Every container shows the same value: a 100 x 50 point picture whose
// value also holds EPS code.
constexpr char kEpsCode[] = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n0 0 100 50 rectfill\n";

class EpsValues : public NoValues {
 public:
  bool ContainerPictureOf(const LayoutObjectRecord&, int, ContainerPicture* picture) override {
    picture->kind = ContainerDrawKind::kPicture;
    picture->picture = {0, 13, 0, 0, 0, 0, 0, 50, 0, 100, 0x11, 0x01, 0xFF};
    picture->eps = kEpsCode;
    picture->epsBounds = PixelRect{0, 0, 50, 100};
    return true;
  }
};

class SentCanvas : public RasterCanvas {
 public:
  SentCanvas() : RasterCanvas(600, 600) {}
  void Picture(const std::vector<uint8_t>&, const PixelRect& destination, const PixelRect&, const PictureColourRule&,
               PictureDataSource*) override {
    pictures.push_back(destination);
  }
  void PostScriptPicture(const std::string& code, const PixelRect& fitted, const PixelRect& frame) override {
    sent.push_back({fitted, frame});
    this->code = code;
  }
  std::vector<PixelRect> pictures;
  std::vector<std::pair<PixelRect, PixelRect>> sent;
  std::string code;
};

std::vector<int> Sides(const PixelRect& r) { return {r.top, r.left, r.bottom, r.right}; }

// A container field of 200 x 200 points that enlarges its picture keeping
// proportions: on a PostScript printer the code goes out with its box fitted
// into the field (200 x 100, centred down), at the pass's zoom; preview and
// other printers draw the picture in the same place instead.
// A layout of one container field at 20 40 220 240 whose pictures are
// enlarged keeping their proportions.
bool BuildContainerLayout(int16_t slot, const char* name, uint8_t* key) {
  if (!CreateLayoutStorage(slot, name, key)) return false;
  StoredLayoutWriter builder(slot, key);
  FieldTextStyle style;
  std::memset(&style, 0, sizeof style);
  style.text.size = 12;
  style.graphicFormat = 7;
  LayoutObjectRecord field = Object(kFieldObject, {20, 40, 220, 240});
  field.kind.field.repetitions = 1;
  field.kind.field.storageKind = 1;
  field.kind.field.dataType = 5;
  builder.AddObject(field, reinterpret_cast<uint8_t*>(&style), "");
  PartRecord body;
  InitPartRecord(&body, kBody);
  body.height = 250;
  builder.AddPart(body);
  return builder.Finish();
}

TEST_F(LayoutDrawingTest, EpsCodeGoesToPostScriptPrintersInPlaceOfItsPicture) {
  uint8_t key[6];
  ASSERT_TRUE(BuildContainerLayout(slot_, "Eps", key));
  struct Case {
    uint32_t flags;
    int zoom;
    bool postscript;
  } const cases[] = {{kDrawPrintValues | kDrawPreview | kDrawPostScript, 100, true},
                     {kDrawPrintValues | kDrawPreview | kDrawPostScript, 200, true},
                     {kDrawPrintValues | kDrawPreview, 100, false}};
  for (const Case& c : cases) {
    SentCanvas canvas;
    DrawPass pass;
    pass.flags = c.flags;
    pass.zoom = c.zoom;
    EpsValues values;
    drawing_test::DrawStoredLayout(slot_, key, canvas, values, pass);
    const int z = c.zoom / 100;
    const std::vector<int> fitted = {70 * z, 40 * z, 170 * z, 240 * z}, frame = {20 * z, 40 * z, 220 * z, 240 * z};
    if (c.postscript) {
      ASSERT_EQ(canvas.sent.size(), 1u) << c.zoom;
      EXPECT_EQ(Sides(canvas.sent[0].first), fitted) << c.zoom;
      EXPECT_EQ(Sides(canvas.sent[0].second), frame) << c.zoom;
      EXPECT_EQ(canvas.code, kEpsCode);
      EXPECT_TRUE(canvas.pictures.empty());
    } else {
      EXPECT_TRUE(canvas.sent.empty());
      ASSERT_EQ(canvas.pictures.size(), 1u);
      EXPECT_EQ(Sides(canvas.pictures[0]), fitted);
    }
  }
}

// An OLE object's presentation (a 100 x 50 point metafile turned into a
// picture) is framed where it is drawn, only when the window shows object
// frames and not in print output.
class OleValues : public EpsValues {
 public:
  bool ContainerPictureOf(const LayoutObjectRecord& object, int repetition, ContainerPicture* picture) override {
    EpsValues::ContainerPictureOf(object, repetition, picture);
    picture->eps.clear();
    picture->oleObject = true;
    return true;
  }
};

TEST_F(LayoutDrawingTest, OleObjectsAreFramedWhenTheWindowShowsObjectFrames) {
  uint8_t key[6];
  ASSERT_TRUE(BuildContainerLayout(slot_, "Ole", key));
  struct Case {
    uint32_t flags;
    bool framed;
  } const cases[] = {{kDrawRecordDisplay | kDrawOleFrames, true},
                     {kDrawRecordDisplay, false},
                     {kDrawPrintValues | kDrawPreview | kDrawOleFrames, false}};
  for (const Case& c : cases) {
    SentCanvas canvas;
    DrawPass pass;
    pass.flags = c.flags;
    OleValues values;
    drawing_test::DrawStoredLayout(slot_, key, canvas, values, pass);
    ASSERT_EQ(canvas.pictures.size(), 1u) << c.flags;
    EXPECT_EQ(Sides(canvas.pictures[0]), (std::vector<int>{70, 40, 170, 240}));
    // The picture itself is not drawn here: black on its edges is the frame
    // (grown by the pen to the right and bottom, cut by the field).
    for (auto [h, v] : {std::pair{40, 120}, {140, 70}, {140, 170}, {239, 120}})
      EXPECT_EQ(canvas.Pixel(h, v) == 0, c.framed) << c.flags << " at " << h << " " << v;
    EXPECT_NE(canvas.Pixel(140, 120), 0u) << c.flags;
  }
}

// A link's frame is drawn in the palette's link pattern (48): black while
// the link updates by itself, the system's grey-text colour while it updates
// only when asked; clear bits of the pattern are white.
class LinkValues : public OleValues {
 public:
  explicit LinkValues(bool manual) : manual_(manual) {}
  bool ContainerPictureOf(const LayoutObjectRecord& object, int repetition, ContainerPicture* picture) override {
    OleValues::ContainerPictureOf(object, repetition, picture);
    picture->oleLinked = true;
    picture->oleManualUpdate = manual_;
    return true;
  }
  bool manual_;
};
class LinkPatternCanvas : public SentCanvas {
 public:
  bool PalettePattern(int number, uint8_t (&pattern)[8]) override {
    if (number != 48) return false;
    for (int row = 0; row < 8; ++row) pattern[row] = row % 2 == 0 ? 0xAA : 0x55;  // set where h + v is even
    return true;
  }
  uint32_t GreyTextColour() override { return 0x00A0B0C0; }
};

// Printing with links refreshed asks for each container value drawn to be
// brought up to date before its picture is read; the screen, preview and a
// print run without the option never ask.
class RefreshCountingValues : public OleValues {
 public:
  void RefreshOleLink(const LayoutObjectRecord&, int repetition) override { asked.push_back(repetition); }
  bool ContainerPictureOf(const LayoutObjectRecord& object, int repetition, ContainerPicture* picture) override {
    read.push_back(repetition);
    return OleValues::ContainerPictureOf(object, repetition, picture);
  }
  std::vector<int> asked, read;
};

TEST_F(LayoutDrawingTest, PrintingWithLinksRefreshedAsksBeforeEachContainerIsRead) {
  uint8_t key[6];
  ASSERT_TRUE(BuildContainerLayout(slot_, "Refresh", key));
  const struct {
    uint32_t flags;
    bool asked;
  } cases[] = {{kDrawPrintValues | kDrawPreview | kDrawRefreshLinks, true},
               {kDrawPrintValues | kDrawPreview, false},
               {kDrawRecordDisplay | kDrawRefreshLinks, false},
               {kDrawPrintValues | kDrawPreview | kDrawRefreshLinks | kDrawMeasuring, false}};
  for (const auto& c : cases) {
    SentCanvas canvas;
    DrawPass pass;
    pass.flags = c.flags;
    RefreshCountingValues values;
    drawing_test::DrawStoredLayout(slot_, key, canvas, values, pass);
    EXPECT_EQ(values.asked, c.asked ? values.read : std::vector<int>{}) << c.flags;
    if (c.asked) {
      EXPECT_FALSE(values.asked.empty()) << c.flags;
    }
  }
}

TEST_F(LayoutDrawingTest, LinksAreFramedInTheLinkPattern) {
  uint8_t key[6];
  ASSERT_TRUE(BuildContainerLayout(slot_, "Link", key));
  for (const bool manual : {false, true}) {
    LinkPatternCanvas canvas;
    DrawPass pass;
    pass.flags = kDrawRecordDisplay | kDrawOleFrames;
    LinkValues values(manual);
    drawing_test::DrawStoredLayout(slot_, key, canvas, values, pass);
    ASSERT_EQ(canvas.pictures.size(), 1u);
    const uint32_t ink = manual ? 0x00A0B0C0 : 0;
    // On each edge, pixels side by side take the pattern's set and clear bits.
    for (auto [h, v] : {std::pair{40, 120}, {40, 121}, {140, 70}, {141, 70}, {140, 170}, {141, 170}, {239, 120}, {239, 121}})
      EXPECT_EQ(canvas.Pixel(h, v), (h + v) % 2 == 0 ? ink : 0xFFFFFFu) << manual << " at " << h << " " << v;
    EXPECT_NE(canvas.Pixel(140, 120), ink) << manual;
  }
}

}  // namespace
}  // namespace tabulo::browse

namespace tabulo::browse {
namespace {

// A value a repetition: one line in the first, the others empty.
class RepetitionValues : public NoValues {
 public:
  bool ValueText(const LayoutObjectRecord&, int repetition, std::string* text) override {
    *text = repetition == 1 ? "Kalo" : "";
    return true;
  }
  int DefinedRepetitions(const LayoutObjectRecord&) override { return 3; }
};

// Three repetitions of 20 points stacked in a framed field (16-point lines)
// over an oval, both sliding up and shrinking their part: the first keeps
// its line (4 points free), the empty two give up their 20 points and a
// separator each, so the field ends 44 points higher and the oval and the
// part's end move up by as much.
TEST_F(LayoutDrawingTest, StackedRepetitionsGiveUpWhatTheirValuesLeaveFree) {
  uint8_t key[6];
  ASSERT_TRUE(CreateLayoutStorage(slot_, "Repetitions", key));
  {
    StoredLayoutWriter builder(slot_, key);
    AddSlidingFieldOverOval(builder, {10, 20, 70, 200}, 3, true, {80, 20, 100, 100}, 120);
  }
  WindowLayout layout;
  ASSERT_TRUE(OpenWindowLayout(&layout, slot_, key));
  RasterCanvas canvas(300, 140);
  RepetitionValues values;
  DrawPass pass;
  pass.flags = kDrawPrintValues | kDrawPreview;
  SlideTables tables;
  EXPECT_EQ(MeasurePartSlides(layout, canvas, values, pass, 0, &tables), 44);
  pass.flags |= kDrawSliding;
  LayoutDrawing drawing(layout, canvas, values, pass);
  drawing.SetSlideTables(&tables);
  drawing.DrawLayoutPart(0, 0, 0, nullptr, false);
  EXPECT_EQ(canvas.Pixel(150, 10), 0u);           // the frame's top stays
  EXPECT_EQ(canvas.Pixel(150, 25), 0u);           // its bottom 44 points up
  EXPECT_EQ(canvas.Pixel(150, 69), 0xFFFFFFu);    // not where it was
  EXPECT_EQ(canvas.Pixel(60, 46), kOvalFill);     // the oval 44 points up
  EXPECT_EQ(canvas.Pixel(60, 90), 0xFFFFFFu);
  UnloadWindowLayout(&layout);
}

// Radio buttons whose value list cannot be read (its file is gone, say)
// show the reason in black text where the items would be; without a reason
// the field stays blank inside its frame.
class RefusedList : public NoValues {
 public:
  std::string reason;
  bool ValueListItems(const uint8_t*, uint8_t, std::vector<std::string>*) override { return false; }
  std::string RefusedValueListText() override { return reason; }
};

TEST_F(LayoutDrawingTest, ARefusedValueListShowsWhyInPlaceOfItsItems) {
  int16_t slot = NewFile("choices.TQ5");
  uint8_t key[6] = {};
  ASSERT_TRUE(CreateLayoutStorage(slot, "Choices", key));
  StoredLayoutWriter builder(slot, key);
  FieldTextStyle style;
  std::memset(&style, 0, sizeof style);
  style.text.size = 12;
  style.valueList[0] = 1;
  style.valueList[1] = 0x21;
  LayoutObjectRecord field = Object(kFieldObject, {60, 20, 80, 200});
  field.kind.field.repetitions = 1;
  field.kind.field.storageKind = 1;
  field.kind.field.dataType = 1;
  field.kind.field.displayKind = kRadioButtonKind;
  builder.AddObject(field, reinterpret_cast<uint8_t*>(&style), "");
  PartRecord body;
  InitPartRecord(&body, kBody);
  body.height = 200;
  builder.AddPart(body);
  ASSERT_TRUE(builder.Finish());
  auto blackInField = [&](const std::string& reason) {
    RasterCanvas canvas(300, 200);
    DrawPass pass;
    pass.flags = kDrawRecordDisplay;
    pass.zoom = 100;
    RefusedList values;
    values.reason = reason;
    drawing_test::DrawStoredLayout(slot, key, canvas, values, pass);
    int black = 0;
    for (int v = 61; v < 79; ++v)
      for (int h = 21; h < 199; ++h) black += canvas.Pixel(h, v) == 0 ? 1 : 0;
    return black;
  };
  EXPECT_GT(blackInField("<Unknown>"), 20);
  EXPECT_EQ(blackInField(""), 0);
}

}  // namespace
}  // namespace tabulo::browse

namespace tabulo::browse {
namespace {

// A picture object shows a 50 x 100 point picture (or, asked so, the
// placeholder of a value it cannot show).
class PictureObjectValues : public NoValues {
 public:
  explicit PictureObjectValues(ContainerDrawKind kind) : kind_(kind) {}
  bool PictureObjectPicture(const LayoutObjectRecord&, ContainerPicture* picture) override {
    picture->kind = kind_;
    if (kind_ == ContainerDrawKind::kPicture) picture->picture = {0, 13, 0, 0, 0, 0, 0, 50, 0, 100, 0x11, 0x01, 0xFF};
    return true;
  }

 private:
  ContainerDrawKind kind_;
};

// Its palette's pattern 9 (fill index 10) is a diagonal.
class PaletteCanvas : public RasterCanvas {
 public:
  PaletteCanvas() : RasterCanvas(300, 200) {}
  bool PalettePattern(int number, uint8_t (&pattern)[8]) override {
    if (number != 9) return false;
    for (int row = 0; row < 8; ++row) pattern[row] = uint8_t(0x80 >> row);
    return true;
  }
};

// A layout of the one shape under `name`, drawn on the palette canvas.
void DrawShapeAlone(int16_t slot, const std::string& name, const LayoutObjectRecord& shape, RasterCanvas& canvas) {
  uint8_t key[6];
  ASSERT_TRUE(CreateLayoutStorage(slot, name, key));
  {
    StoredLayoutWriter builder(slot, key);
    builder.AddObject(shape, nullptr, "");
    ASSERT_NO_FATAL_FAILURE(FinishWithBody(builder, 120));
  }
  DrawPass pass;
  PictureObjectValues values(ContainerDrawKind::kNothing);
  drawing_test::DrawStoredLayout(slot, key, canvas, values, pass);
}

// A picture object's picture is drawn over its fill pattern in its fill
// colour, which fills the object's rectangle repeated from the window's
// origin; a white colour, pattern 1 or a value drawn as a placeholder fills
// nothing.
TEST_F(LayoutDrawingTest, PictureObjectsFillTheirPatternBeforeTheirPicture) {
  constexpr uint32_t kRed = 0x2020C0, kWhiteColour = 0xFFFFFF;
  const uint8_t none[8] = {}, solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                grey[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
                light[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
                dark[8] = {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77},
                diagonal[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  struct Case {
    uint8_t pattern;
    uint32_t colour;
    ContainerDrawKind kind;
    const uint8_t* rows;
  } const cases[] = {{2, kRed, ContainerDrawKind::kPicture, solid},      {7, kRed, ContainerDrawKind::kPicture, grey},
                     {8, kRed, ContainerDrawKind::kPicture, light},      {6, kRed, ContainerDrawKind::kPicture, dark},
                     {10, kRed, ContainerDrawKind::kPicture, diagonal},  {11, kRed, ContainerDrawKind::kPicture, none},
                     {1, kRed, ContainerDrawKind::kPicture, none},       {7, kWhiteColour, ContainerDrawKind::kPicture, none},
                     {2, kRed, ContainerDrawKind::kSoundIcon, solid},    {2, kRed, ContainerDrawKind::kPlaceholder, none}};
  const LayoutRect bounds{20, 36, 84, 140};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << int(c.pattern) << " colour " << std::hex << c.colour);
    uint8_t key[6];
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Picture" + std::to_string(&c - cases), key));
    {
      StoredLayoutWriter builder(slot_, key);
      LayoutObjectRecord picture = Object(kPictureObject, bounds);
      picture.kind.picture.flags = 5;
      picture.tail.graphic.fill = Format(c.pattern, 0, c.colour);
      builder.AddObject(picture, nullptr, "");
      ASSERT_NO_FATAL_FAILURE(FinishWithBody(builder, 100));
    }
    PaletteCanvas canvas;
    DrawPass pass;
    PictureObjectValues values(c.kind);
    drawing_test::DrawStoredLayout(slot_, key, canvas, values, pass);
    // Two pattern cells inside the rectangle (clear of the icon or frame in
    // its middle), and the outside left as it was.
    int wrong = 0;
    for (int v = bounds.top + 1; v < bounds.top + 17; ++v)
      for (int h = bounds.left + 1; h < bounds.left + 17; ++h) {
        const uint32_t expected = (c.rows[v & 7] >> (7 - (h & 7))) & 1 ? c.colour : kWhiteColour;
        if (canvas.Pixel(h, v) != expected && c.kind != ContainerDrawKind::kPlaceholder) ++wrong;
        if (c.kind == ContainerDrawKind::kPlaceholder && h > bounds.left + 2 && v > bounds.top + 2 &&
            canvas.Pixel(h, v) == c.colour)
          ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(canvas.Pixel(bounds.left - 1, bounds.top + 4), kWhiteColour);
    EXPECT_EQ(canvas.Pixel(bounds.right, bounds.top + 4), kWhiteColour);
    EXPECT_EQ(canvas.Pixel(bounds.left + 4, bounds.bottom), kWhiteColour);
  }
}


// Rectangles, rounded rectangles and ovals are filled with their fill's
// pattern as pictures are (set bits in the fill colour, clear bits white,
// from the surface's origin), the solid pattern in the colour throughout;
// the inside of each away from its edge is checked.
TEST_F(LayoutDrawingTest, ShapesFillTheirPattern) {
  constexpr uint32_t kBlue = 0xCC6633, kWhiteColour = 0xFFFFFF;
  const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                grey[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
                diagonal[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  struct Case {
    uint8_t type, pattern;
    const uint8_t* rows;
  } const cases[] = {{kRectangle, 7, grey},      {kRoundRectangle, 10, diagonal}, {kOval, 7, grey},
                     {kOval, 2, solid},          {kRectangle, 10, diagonal}};
  const LayoutRect bounds{20, 36, 100, 156};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " pattern " << int(c.pattern));
    LayoutObjectRecord shape = Object(c.type, bounds);
    shape.tail.graphic.pen = Format(1, 0, 0);
    shape.tail.graphic.fill = Format(c.pattern, 0, kBlue);
    PaletteCanvas canvas;
    ASSERT_NO_FATAL_FAILURE(DrawShapeAlone(slot_, "Shape" + std::to_string(&c - cases), shape, canvas));
    int wrong = 0;
    for (int v = bounds.top + 24; v < bounds.bottom - 24; ++v)
      for (int h = bounds.left + 40; h < bounds.right - 40; ++h)
        if (canvas.Pixel(h, v) != ((c.rows[v & 7] >> (7 - (h & 7))) & 1 ? kBlue : kWhiteColour)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
}

// Lines sweep their pen's pattern, and bevels take their fill's: a falling
// line and a rising one 6 points wide across a 60-point square, their
// pattern from the surface's origin wherever the pen passes (|dh - dv| < 6
// from the line's start, in the pen's colour on white) and nothing beside
// it; an embossed rectangle framed by a 4-point pen shows inside the pen
// its upper-left bevel lightened and its lower-right darkened, each in the
// fill's pattern, an engraved one the other way round at its edge.
TEST_F(LayoutDrawingTest, LinesAndBevelsDrawTheirPattern) {
  constexpr uint32_t kBlue = 0xCC6633, kWhiteColour = 0xFFFFFF;
  // 0x33, 0x66, 0xCC as 16-bit channels 0x3333, 0x6666, 0xCCCC; 0x4444 added
  // (held at 0xFFFF) gives 0x7777, 0xAAAA, 0xFFFF, taken away 0, 0x2222, 0x8888.
  constexpr uint32_t kLight = 0xFFAA77, kDark = 0x882200;
  const uint8_t grey[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
                diagonal[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  auto bit = [](const uint8_t* rows, int h, int v) { return (rows[v & 7] >> (7 - (h & 7))) & 1; };
  struct Line {
    uint8_t type, pattern;
    const uint8_t* rows;
  } const lines[] = {{kFallingLine, 7, grey}, {kRisingLine, 10, diagonal}, {kFallingLine, 10, diagonal}};
  const LayoutRect square{20, 36, 80, 96};
  for (const Line& c : lines) {
    SCOPED_TRACE(testing::Message() << "line " << int(c.type) << " pattern " << int(c.pattern));
    LayoutObjectRecord line = Object(c.type, square);
    line.tail.graphic.pen = Format(c.pattern, 6, kBlue);
    PaletteCanvas canvas;
    ASSERT_NO_FATAL_FAILURE(DrawShapeAlone(slot_, "Line" + std::to_string(&c - lines), line, canvas));
    int wrong = 0, onPen = 0;
    for (int v = square.top; v < square.bottom; ++v)
      for (int h = square.left; h < square.right; ++h) {
        // Falling lines start at the top-left, rising ones at the bottom-left.
        const int dh = h - square.left, dv = c.type == kFallingLine ? v - square.top : square.bottom - 1 - v;
        const bool swept = std::abs(dh - dv) < 6;
        const uint32_t expected = swept && bit(c.rows, h, v) ? kBlue : kWhiteColour;
        if (canvas.Pixel(h, v) != expected) ++wrong;
        if (expected == kBlue) ++onPen;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(onPen, 60);  // the case is not all white: at least one diagonal of the pattern
  }
  const LayoutRect box{20, 36, 100, 156};
  for (const uint8_t effect : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "effect " << int(effect));
    LayoutObjectRecord rect = Object(kRectangle, box);
    rect.tail.graphic.pen = Format(2, 4, 0);
    rect.tail.graphic.fill = Format(7, effect, kBlue);
    PaletteCanvas canvas;
    ASSERT_NO_FATAL_FAILURE(DrawShapeAlone(slot_, "Bevel" + std::to_string(effect), rect, canvas));
    // Embossed: the pen at the edge and the bevel's 4 pixels inside it;
    // engraved: the bevel at the edge.
    const int at = effect == 1 ? 4 : 0;
    const uint32_t upper = effect == 1 ? kLight : kDark, lower = effect == 1 ? kDark : kLight;
    int wrong = 0;
    for (int row = 0; row < 4; ++row)
      for (int h = box.left + 8; h < box.left + 60; ++h) {
        const int top = box.top + at + row, bottom = box.bottom - 1 - at - row, h2 = h + 52;
        if (canvas.Pixel(h, top) != (bit(grey, h, top) ? upper : kWhiteColour)) ++wrong;
        if (canvas.Pixel(h2, bottom) != (bit(grey, h2, bottom) ? lower : kWhiteColour)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    if (effect == 1) EXPECT_EQ(canvas.Pixel(box.left + 30, box.top + 1), 0u);  // the pen
  }
}

// A field of three 16-point lines, 190 points along its text and 48 across,
// showing one short left-aligned line, with an oval past its end that
// slides up (only under what lies directly above it) and one beside it that
// slides left; all measured by the drawing. Unturned, the oval beside moves
// by the room the line leaves at its end and the oval below by the two
// free lines. Turned by 900 (its text running down the page) the oval
// below moves by exactly what the unturned oval beside moved, and the one
// beside not at all; at 2700 the oval beside moves by the two free lines
// and the one below not at all; at 1800 neither moves (the free room lies
// above and to the left). The sliding pass draws the oval below the 900
// field moved up by its shift.
TEST_F(LayoutDrawingTest, TurnedFieldsSlideOthersByTheRoomTheirTurnedTextLeaves) {
  struct Shift {
    int below = 0, beside = 0;
  };
  auto measure = [&](int16_t angle, bool draw) {
    const bool across = angle == 900 || angle == 2700;
    const LayoutRect field{10, 20, int16_t(across ? 200 : 58), int16_t(across ? 68 : 210)};
    const LayoutRect below{int16_t(field.bottom + 10), field.left, int16_t(field.bottom + 30), int16_t(field.left + 40)};
    const LayoutRect beside{field.top, int16_t(field.right + 10), field.bottom, int16_t(field.right + 50)};
    uint8_t key[6];
    const std::string name = "Turned" + std::to_string(angle) + (draw ? "d" : "");
    EXPECT_TRUE(CreateLayoutStorage(slot_, name, key));
    {
      StoredLayoutWriter builder(slot_, key);
      AddSlidingTextField(builder, field, 1, false, kObjectSlidesUp | kObjectSlidesLeft, angle);
      AddSlidingOval(builder, below, kObjectSlidesUp | kObjectOnlyDirectlyAbove);
      AddSlidingOval(builder, beside, kObjectSlidesLeft);
      FinishWithBody(builder, 300);
    }
    WindowLayout layout;
    EXPECT_TRUE(OpenWindowLayout(&layout, slot_, key));
    RasterCanvas canvas(400, 300);
    LineValues values("Kalo");
    DrawPass pass;
    pass.flags = kDrawPrintValues | kDrawPreview;
    SlideTables tables;
    MeasurePartSlides(layout, canvas, values, pass, 0, &tables);
    Shift shift;
    int unused = 0;
    tables.Shifts(below, 1, 1, &unused, &shift.below);
    tables.Shifts(beside, 2, 1, &shift.beside, &unused);
    if (draw) {
      pass.flags |= kDrawSliding;
      LayoutDrawing drawing(layout, canvas, values, pass);
      drawing.SetSlideTables(&tables);
      drawing.DrawLayoutPart(0, 0, 0, nullptr, false);
      EXPECT_EQ(canvas.Pixel(below.left + 20, below.top + 10 - shift.below), kOvalFill);
      EXPECT_EQ(canvas.Pixel(below.left + 20, below.top + 10), 0xFFFFFFu);
    }
    UnloadWindowLayout(&layout);
    return shift;
  };
  const Shift flat = measure(0, false);
  EXPECT_EQ(flat.below, 32);  // two free lines of 16 points
  EXPECT_GT(flat.beside, 0);
  EXPECT_LT(flat.beside, 190);
  const Shift down = measure(900, true);
  EXPECT_EQ(down.below, flat.beside);
  EXPECT_EQ(down.beside, 0);
  const Shift up = measure(2700, false);
  EXPECT_EQ(up.beside, flat.below);
  EXPECT_EQ(up.below, 0);
  const Shift half = measure(1800, false);
  EXPECT_EQ(half.below, 0);
  EXPECT_EQ(half.beside, 0);
}

// A held arrow is drawn pressed: filled in the bar's colour with its
// triangle cut out in the background; the other arrow, and both when the
// thumb or nothing is held, keep the background with the triangle inked.
TEST(ScrollBarDrawingTest, OnlyTheHeldArrowIsDrawnPressed) {
  constexpr uint32_t kInk = 0x00102030, kBack = 0x00EECCFF;
  // The bar 13 pixels wide and 60 high at 100 %: the up arrow's rows 0 to
  // 12, the down arrow's 47 to 59; each triangle 4 rows, centred.
  const PixelRect bar{0, 0, 60, 13};
  struct Point { int h, v; };
  const Point upCorner{2, 2}, upTriangle{6, (0 + 13 - 4) / 2 + 1};
  const Point downCorner{2, 49}, downTriangle{6, (47 + 60 - 4) / 2 + 1};
  struct Case {
    ScrollBarHit pressed;
    bool up, down;
  };
  for (const Case& c : {Case{ScrollBarHit::kOutside, false, false}, Case{ScrollBarHit::kUpArrow, true, false},
                        Case{ScrollBarHit::kDownArrow, false, true}, Case{ScrollBarHit::kThumb, false, false},
                        Case{ScrollBarHit::kPageDown, false, false}}) {
    layout::WindowLayout layout;
    RasterCanvas canvas(20, 70);
    drawing_test::NoValues none;
    DrawPass pass;
    pass.zoom = 100;
    LayoutDrawing drawing(layout, canvas, none, pass);
    drawing.DrawScrollBar(bar, kInk, 30, 100, kBack, c.pressed);
    const int16_t code = int16_t(c.pressed);
    EXPECT_EQ(canvas.Pixel(upCorner.h, upCorner.v), c.up ? kInk : kBack) << code;
    EXPECT_EQ(canvas.Pixel(upTriangle.h, upTriangle.v), c.up ? kBack : kInk) << code;
    EXPECT_EQ(canvas.Pixel(downCorner.h, downCorner.v), c.down ? kInk : kBack) << code;
    EXPECT_EQ(canvas.Pixel(downTriangle.h, downTriangle.v), c.down ? kBack : kInk) << code;
  }
}

// A text that fits its view (maximum 0) has a track in the background and
// no thumb; one longer than its view a grey track and the thumb where the
// value puts it: at 0 right under the up arrow, at the maximum right above
// the down arrow.
TEST(ScrollBarDrawingTest, TheTrackIsGreyWithAThumbOnlyWhenThereIsSomethingToScroll) {
  constexpr uint32_t kInk = 0, kBack = 0x00EECCFF, kGrey = 0x00808080;
  const PixelRect bar{0, 0, 60, 13};  // the track between rows 12 and 47
  struct Case {
    int32_t value, maximum;
    uint32_t atTop, atBottom;  // the track's middle column just inside each end
  };
  for (const Case& c : {Case{0, 0, kBack, kBack}, Case{0, 100, kBack, kGrey}, Case{100, 100, kGrey, kBack}}) {
    layout::WindowLayout layout;
    RasterCanvas canvas(20, 70);
    drawing_test::NoValues none;
    DrawPass pass;
    pass.zoom = 100;
    LayoutDrawing drawing(layout, canvas, none, pass);
    drawing.DrawScrollBar(bar, kInk, c.value, c.maximum, kBack);
    EXPECT_EQ(canvas.Pixel(6, 18), c.atTop) << c.value << " of " << c.maximum;
    EXPECT_EQ(canvas.Pixel(6, 41), c.atBottom) << c.value << " of " << c.maximum;
  }
}

}  // namespace
}  // namespace tabulo::browse
