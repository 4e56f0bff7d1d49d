// A text field given its own paragraph through codes 24 and 22 (indents,
// then one tab stop of each kind) draws its value, which stores no
// paragraph, by that paragraph: on the raster canvas the first word's left
// edge and the word after the tab are where Python puts them from the
// stored item (decoded big-endian by `struct`, as the file holds it), in
// the window at zoom 100 and 200 and on a printed page at 144 dpi; a
// second line, a paragraph of its own after its return, starts at the
// first line's indent as the text engine's paragraphs do. A value with
// a paragraph of its own is placed by that one, and a surface with a text
// engine is handed the field's paragraph.
// The same paragraph places what other fields show: a number, date or time
// value and, in layout mode, the field's name; its first ink moves from the
// field's edge to where Python puts the indents, at zoom 100 and 200, and
// an engine is handed the paragraph for them too.
// A text object given its own paragraph the same way draws its typed text
// by it: the first word, the word after the tab and the line after the
// return where Python puts them, in layout mode and the window at zoom 100
// and 200 and on a printed page at 144 dpi.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "default_formats.h"
#include "drawing_test_objects.h"
#include "layout_drawing.h"
#include "layout_object_store.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "new_objects.h"
#include "paragraph_code.h"
#include "raster_canvas.h"
#include "scraps.h"
#include "storage_fixture.h"
#include "window_layout.h"

namespace tabulo::browse {
namespace {

using namespace layout;

// The stored item and the drawing's figures in; per scale (percent of
// points, zoom times resolution over 72) the expected left edges (first
// word, the word after the tab, the line after a return) out. Text advances
// size / 2 pixels a letter at the canvas's scale.
constexpr const char* kPython = R"(
import struct, sys
item = bytes.fromhex(sys.argv[1]); field_left = int(sys.argv[2]); size = int(sys.argv[3])
before, word, zooms = sys.argv[4], sys.argv[5], [int(z) for z in sys.argv[6].split(',')]
count, tab_total = struct.unpack('>hh', item[:4])
start, left, first, right, spacing, sb, sa, align, units, tabs = struct.unpack('>iiiiiiihHh', item[4:38])
kind, fill, char, reserved, position = struct.unpack('>hhhhi', item[38:50])
for zoom in zooms:
    px = lambda fixed: int(fixed * zoom / (100 * 65536) + 0.5)
    adv = max(size * zoom // 100 // 2, 1)
    origin = field_left * zoom // 100 + 1
    first_left = origin + px(left + first)
    pen = first_left + len(before) * adv
    pen_points = (pen - origin) * 65536 * 100 // zoom
    stop_kind, at = kind, position
    if at <= pen_points:  # passed: the next default stop, every 36 points
        stop_kind, at = 0, (pen_points // (36 * 65536) + 1) * 36 * 65536
    stop = origin + px(at)
    width = len(word) * adv
    if stop_kind == 1: after = stop - width
    elif stop_kind == 2: after = stop - width // 2
    elif stop_kind == 3: after = stop - word.index(chr(char)) * adv
    else: after = stop
    after = max(after, pen)
    print(zoom, first_left, after, origin + px(left + first))
)";

std::string RunPython(const std::string& args) {
  std::FILE* script = std::tmpfile();
  if (script == nullptr) return {};
  std::fputs(kPython, script);
  std::fflush(script);
  std::rewind(script);
  const std::string command = "python3 - " + args + " < /dev/fd/" + std::to_string(fileno(script));
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
  }
  std::fclose(script);
  return out;
}

// One value for the field, with or without a paragraph of its own.
class TabbedValue : public drawing_test::NoValues {
 public:
  std::string text;
  std::vector<uint8_t> ownParagraphs;
  bool ValueText(const LayoutObjectRecord&, int, std::string* out) override {
    *out = text;
    return true;
  }
  bool ValueStyles(const LayoutObjectRecord&, int, std::vector<uint8_t>* runs,
                   std::vector<uint8_t>* paragraphs) override {
    runs->clear();
    *paragraphs = ownParagraphs;
    return !ownParagraphs.empty();
  }
  int DefinedRepetitions(const LayoutObjectRecord&) override { return 1; }
};

// A surface with a text engine that keeps the blocks handed to it.
class EngineCanvas : public RasterCanvas {
 public:
  EngineCanvas() : RasterCanvas(300, 200) {}
  bool StyledText(const StyledTextBlock& block, const PixelRect& frame, std::vector<int>* baselines) override {
    blocks.push_back(block);
    return true;
  }
  std::vector<StyledTextBlock> blocks;
};

// The first column from `h` rightwards holding black in rows [top, bottom); -1 when none.
int FirstInk(const RasterCanvas& canvas, int h, int top, int bottom, int right) {
  for (; h < right; ++h)
    for (int v = top; v < bottom; ++v)
      if (canvas.Pixel(h, v) == 0) return h;
  return -1;
}

constexpr int16_t kFieldLeft = 20, kFieldTop = 10, kTextTop = 60, kSize = 12;

class FieldParagraphDrawingTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("paragraph.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Form", key_));
    {
      StoredLayoutWriter builder(slot_, key_);
      FieldTextStyle style;
      std::memset(&style, 0, sizeof style);
      style.text.size = kSize;
      style.text.lineHeight = 16;
      style.text.paragraphFlags = 0x01;
      style.timeFormat[0] = 0x08;  // a time shows as entered
      style.pen = drawing_test::Format(1, 0, 0);
      style.fill = drawing_test::Format(1, 0, 0xFFFFFF);
      LayoutObjectRecord field = drawing_test::Object(kFieldObject, {kFieldTop, kFieldLeft, 50, 280});
      field.kind.field.repetitions = 1;
      field.kind.field.storageKind = 1;
      field.kind.field.dataType = 1;
      builder.AddObject(field, reinterpret_cast<uint8_t*>(&style), "");
      // A typed text below it, without pen or fill.
      LayoutObjectRecord text = drawing_test::Object(kTextObject, {kTextTop, kFieldLeft, kTextTop + 40, 280});
      text.tail.graphic.pen = drawing_test::Format(1, 0, 0);
      text.tail.graphic.fill = drawing_test::Format(1, 0, 0xFFFFFF);
      builder.AddObject(text, reinterpret_cast<uint8_t*>(&style.text), "Ab\tCdef\rXy");
      PartRecord body;
      InitPartRecord(&body, kBody);
      body.height = 100;
      builder.AddPart(body);
      ASSERT_TRUE(builder.Finish());
    }
    ASSERT_TRUE(OpenWindowLayout(&layout_, slot_, key_));
    FillBuiltInDefaultFormats(&formats_);
  }
  void TearDown() override {
    UnloadWindowLayout(&layout_);
    ResetLayoutStores();
    StorageTest::TearDown();
  }
  // The paragraph through the dialogs' codes: indents and alignment (24), then tab stops (22).
  void Apply(const XParaStyle& paragraph, int16_t index = 0) {
    DefaultFormats chosen = formats_;
    PackParagraphStyle(paragraph, chosen.paragraphStyle);
    chosen.text.paragraphFlags = 0x01;
    ASSERT_TRUE(ApplyParagraphToObject(layout_.id, index, kParagraphCode, chosen));
    ASSERT_TRUE(ApplyParagraphToObject(layout_.id, index, kTabStopsCode, chosen));
  }
  std::string StoredHex(int16_t index = 0) {
    int16_t count = 0;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(
        ReadObjectTextItem(layout_.id, LookupLayoutEntry(layout_.id, &count)[index], kParaScrapItemKey, &bytes));
    std::string hex;
    char two[3];
    for (uint8_t byte : bytes) {
      std::snprintf(two, sizeof two, "%02x", byte);
      hex += two;
    }
    return hex;
  }
  void Draw(DrawCanvas& canvas, FieldValues& values, int zoom, uint32_t flags = kDrawRecordDisplay,
            int resolution = 72) {
    DrawPass pass;
    pass.flags = flags;
    pass.zoom = zoom;
    pass.resolution = resolution;
    LayoutDrawing drawing(layout_, canvas, values, pass);
    for (size_t i = 0; i < layout_.parts.size(); ++i) drawing.DrawLayoutPart(int16_t(i), 0, layout_.parts[i].top, nullptr);
  }

  int16_t slot_ = 0;
  uint8_t key_[8] = {};
  WindowLayout layout_;
  DefaultFormats formats_;
};

TEST_F(FieldParagraphDrawingTest, AValueWithoutAParagraphIsPlacedByTheFieldsIndentsAndTabStops) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  struct Case {
    int16_t kind;
    int position;  // points
    const char *before, *after;
  } const cases[] = {{kTabLeft, 130, "Ab", "Cdef"},
                     {kTabRight, 160, "Ab", "Cdef"},
                     {kTabCentre, 160, "Ab", "Cdef"},
                     {kTabCharacter, 160, "Ab", "12.50"},
                     {kTabLeft, 40, "Abcdefghijk", "Cd"}};  // a stop the text has passed: the next one
  for (const Case& c : cases) {
    XParaStyle paragraph;
    paragraph.sub.leftMargin = 36 * 65536;
    paragraph.sub.firstIndent = 18 * 65536;
    paragraph.sub.rightMargin = 10 * 65536;
    XTabSpec stop;
    stop.kind = c.kind;
    stop.alignChar = c.kind == kTabCharacter ? '.' : 0;
    stop.position = c.position * 65536;
    paragraph.tabs.AddTabStop(stop);
    ASSERT_NO_FATAL_FAILURE(Apply(paragraph));
    std::istringstream expected(RunPython(StoredHex() + " " + std::to_string(kFieldLeft) + " " +
                                          std::to_string(kSize) + " " + c.before + " " + c.after + " 100,200,200"));
    const std::string text = std::string(c.before) + "\t" + c.after + "\rXy";
    // The window at 100 and 200 %, and a printed page at 144 dpi.
    struct Pass {
      uint32_t flags;
      int zoom, resolution;
    } const passes[] = {{kDrawRecordDisplay, 100, 72},
                        {kDrawRecordDisplay, 200, 72},
                        {kDrawPrintValues | kDrawPreview, 100, 144}};
    for (const Pass& p : passes) {
      const int zoom = p.zoom * p.resolution / 72;
      int pyZoom = 0, firstLeft = -1, afterLeft = -1, secondLine = -1;
      ASSERT_TRUE(expected >> pyZoom >> firstLeft >> afterLeft >> secondLine) << c.after << " " << c.kind;
      ASSERT_EQ(pyZoom, zoom);
      RasterCanvas canvas(300 * zoom / 100, 200 * zoom / 100);
      TabbedValue value;
      value.text = text;
      Draw(canvas, value, p.zoom, p.flags, p.resolution);
      const int top = kFieldTop * zoom / 100, lineBottom = top + 16 * zoom / 100, right = 280 * zoom / 100;
      const int letter = kSize * zoom / 100 / 2;
      EXPECT_EQ(FirstInk(canvas, 0, top, lineBottom, right), firstLeft) << c.kind << " at " << zoom;
      EXPECT_EQ(FirstInk(canvas, firstLeft + int(std::strlen(c.before)) * letter, top, lineBottom, right), afterLeft)
          << c.kind << " " << c.position << " at " << zoom;
      EXPECT_EQ(FirstInk(canvas, 0, lineBottom, lineBottom + 16 * zoom / 100, right), secondLine) << zoom;
    }
  }
}

TEST_F(FieldParagraphDrawingTest, AValuesOwnParagraphWinsAndAnEngineIsHandedTheFields) {
  XParaStyle paragraph;
  paragraph.sub.leftMargin = 36 * 65536;
  ASSERT_NO_FATAL_FAILURE(Apply(paragraph));
  // The value's own paragraph has no indent: its text starts at the field's edge.
  TabbedValue value;
  value.text = "Ab";
  value.ownParagraphs = WriteParaScrap({XParaScrapEntry{0, XParaStyle()}});
  RasterCanvas canvas(300, 200);
  Draw(canvas, value, 100);
  EXPECT_EQ(FirstInk(canvas, 0, kFieldTop, kFieldTop + 16, 280), kFieldLeft + 1);
  // Text for an engine carries the field's paragraph in machine order.
  EngineCanvas engine;
  value.text = "Ab\tCd";
  value.ownParagraphs.clear();
  Draw(engine, value, 100);
  ASSERT_EQ(engine.blocks.size(), 1u);
  int16_t count = 0;
  EXPECT_EQ(engine.blocks[0].paragraphs, ObjectParagraphScrap(layout_.id, LookupLayoutEntry(layout_.id, &count)[0]));
  std::vector<XParaScrapEntry> entries;
  ASSERT_TRUE(ReadParaScrap(engine.blocks[0].paragraphs.data(), engine.blocks[0].paragraphs.size(), &entries));
  EXPECT_EQ(entries.front().format.sub.leftMargin, 36 * 65536);
}

TEST_F(FieldParagraphDrawingTest, NamesInLayoutModeAndOtherTypesFollowTheFieldsParagraph) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  const struct {
    uint8_t dataType;
    uint32_t flags;
    const char* shown;  // the value, or the name layout mode draws
  } cases[] = {{core::kTextType, kDrawLayoutMode | kDrawLayoutNames, "Name"},
               {core::kNumberType, kDrawLayoutMode | kDrawLayoutNames, "Name"},
               {core::kNumberType, kDrawRecordDisplay, "125"},
               {core::kDateType, kDrawRecordDisplay, "12/20/2026"},
               {core::kTimeType, kDrawRecordDisplay, "7:30:00"}};
  auto setType = [this](uint8_t type) {
    int16_t count = 0;
    LookupLayoutEntry(layout_.id, &count)[0].kind.field.dataType = type;
  };
  auto firstInk = [this, &setType](uint8_t type, uint32_t flags, const char* shown, int zoom) {
    setType(type);
    RasterCanvas canvas(300 * zoom / 100, 200 * zoom / 100);
    TabbedValue value;
    value.text = shown;
    Draw(canvas, value, zoom, flags);
    setType(core::kTextType);
    const int top = kFieldTop * zoom / 100;
    return FirstInk(canvas, 0, top, top + 16 * zoom / 100, 280 * zoom / 100);
  };
  // Before the field has a paragraph, everything starts at its edge.
  for (const auto& c : cases)
    for (int zoom : {100, 200})
      EXPECT_EQ(firstInk(c.dataType, c.flags, c.shown, zoom), kFieldLeft * zoom / 100 + 1) << c.shown << " " << zoom;
  XParaStyle paragraph;
  paragraph.sub.leftMargin = 30 * 65536;
  paragraph.sub.firstIndent = 12 * 65536;
  paragraph.sub.rightMargin = 10 * 65536;
  XTabSpec stop;
  stop.position = 200 * 65536;
  paragraph.tabs.AddTabStop(stop);
  ASSERT_NO_FATAL_FAILURE(Apply(paragraph));
  std::istringstream expected(RunPython(StoredHex() + " " + std::to_string(kFieldLeft) + " " + std::to_string(kSize) +
                                        " Ab Cd 100,200"));
  int zoom = 0, first = 0, after = 0, second = 0;
  ASSERT_TRUE(expected >> zoom >> first >> after >> second);
  ASSERT_EQ(zoom, 100);
  const int at100 = first;
  ASSERT_TRUE(expected >> zoom >> first >> after >> second);
  ASSERT_EQ(zoom, 200);
  const int at200 = first;
  EXPECT_EQ(at100, 63);  // 20 + 1 + 30 + 12
  for (const auto& c : cases) {
    EXPECT_EQ(firstInk(c.dataType, c.flags, c.shown, 100), at100) << c.shown;
    EXPECT_EQ(firstInk(c.dataType, c.flags, c.shown, 200), at200) << c.shown;
    // A surface with an engine gets the field's paragraph with the text.
    setType(c.dataType);
    EngineCanvas engine;
    TabbedValue value;
    value.text = c.shown;
    Draw(engine, value, 100, c.flags);
    setType(core::kTextType);
    ASSERT_EQ(engine.blocks.size(), 1u) << c.shown;
    int16_t count = 0;
    EXPECT_EQ(engine.blocks[0].paragraphs, ObjectParagraphScrap(layout_.id, LookupLayoutEntry(layout_.id, &count)[0]));
  }
}

TEST_F(FieldParagraphDrawingTest, ATextObjectIsPlacedByItsOwnParagraph) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  const int16_t text = 1;
  {
    // Without a paragraph of its own the text starts at its box's edge.
    RasterCanvas canvas(300, 200);
    TabbedValue value;
    Draw(canvas, value, 100);
    EXPECT_EQ(FirstInk(canvas, 0, kTextTop, kTextTop + 16, 280), kFieldLeft + 1);
  }

  XParaStyle paragraph;
  paragraph.sub.leftMargin = 36 * 65536;
  paragraph.sub.firstIndent = 18 * 65536;
  paragraph.sub.rightMargin = 10 * 65536;
  XTabSpec stop;
  stop.kind = kTabRight;
  stop.position = 160 * 65536;
  paragraph.tabs.AddTabStop(stop);
  ASSERT_NO_FATAL_FAILURE(Apply(paragraph, text));

  std::istringstream expected(RunPython(StoredHex(text) + " " + std::to_string(kFieldLeft) + " " +
                                        std::to_string(kSize) + " Ab Cdef 100,100,200,200"));
  struct Pass {
    uint32_t flags;
    int zoom, resolution;
  } const passes[] = {{kDrawLayoutMode | kDrawLayoutNames, 100, 72},
                      {kDrawRecordDisplay, 100, 72},
                      {kDrawRecordDisplay, 200, 72},
                      {kDrawPrintValues | kDrawPreview, 100, 144}};
  for (const Pass& p : passes) {
    const int zoom = p.zoom * p.resolution / 72;
    int pyZoom = 0, firstLeft = -1, afterLeft = -1, secondLine = -1;
    ASSERT_TRUE(expected >> pyZoom >> firstLeft >> afterLeft >> secondLine);
    ASSERT_EQ(pyZoom, zoom);
    RasterCanvas canvas(300 * zoom / 100, 200 * zoom / 100);
    TabbedValue value;
    Draw(canvas, value, p.zoom, p.flags, p.resolution);
    const int top = kTextTop * zoom / 100, lineBottom = top + 16 * zoom / 100, right = 280 * zoom / 100;
    const int letter = kSize * zoom / 100 / 2;
    EXPECT_EQ(FirstInk(canvas, 0, top, lineBottom, right), firstLeft) << p.flags << " at " << zoom;
    EXPECT_EQ(FirstInk(canvas, firstLeft + 2 * letter, top, lineBottom, right), afterLeft) << p.flags << " at " << zoom;
    EXPECT_EQ(FirstInk(canvas, 0, lineBottom, lineBottom + 16 * zoom / 100, right), secondLine) << zoom;
  }
}

}  // namespace
}  // namespace tabulo::browse
