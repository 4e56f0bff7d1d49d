// Text objects made as new objects are (the record and style from the
// default formats, added to a loaded layout, their text written under the
// object key), stored, and drawn as the layout reads back: each style word's face reaches the
// surface as its high byte (0x0100 bold, 0x0200 italic, 0x0400 underline),
// the engine's own styles of the low byte (strike-through 0x0001) make no
// surface face, and the stored size is drawn at the pass's zoom; the page
// symbol of a text drawn on a composed page shows that page's number; the
// lines of a text centred top to bottom are centred as one block; a
// style's stored font is an index of the file's font list, drawn in the
// system font that list's name (or its substitute) has on the drawing
// machine, not in the system font of the index's value.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "drawing_test_objects.h"
#include "font_table.h"
#include "layout_drawing.h"
#include "layout_object_store.h"
#include "layout_parts.h"
#include "layout_keys.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "new_objects.h"
#include "page_drawing.h"
#include "raster_canvas.h"
#include "storage_fixture.h"
#include "window_layout.h"

namespace tabulo::browse {
namespace {

using namespace layout;

// Keeps the look each text was drawn in.
class LookCanvas : public RasterCanvas {
 public:
  LookCanvas() : RasterCanvas(600, 400) {}
  void Text(int h, int baseline, const std::string& text, const TextLook& look, const PixelRect& clip) override {
    looks[text] = look;
    baselines[text] = baseline;
    RasterCanvas::Text(h, baseline, text, look, clip);
  }
  std::map<std::string, TextLook> looks;
  std::map<std::string, int> baselines;
};

class TextFaceTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("faces.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Faces", key_));
    StoredLayoutWriter builder(slot_, key_);
    PartRecord body;
    InitPartRecord(&body, kBody);
    body.height = 200;
    builder.AddPart(body);
    ASSERT_TRUE(builder.Finish());
  }
  void TearDown() override {
    ResetLayoutStores();
    StorageTest::TearDown();
  }

  // A text object made in the default formats at `top`, 24 points high.
  static bool AddText(WindowLayout& layout, int16_t top, const DefaultFormats& formats, const char* text) {
    LayoutObjectRecord record;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(kTextObject, LayoutRect{top, 10, int16_t(top + 24), 400}, &record, style, nullptr, formats);
    const int16_t index = AddObjectRecord(layout.id, &record, style, formats);
    int16_t count = 0;
    return index >= 0 && WriteObjectText(layout.id, LookupLayoutEntry(layout.id, &count) + index, text);
  }

  int16_t slot_ = 0;
  uint8_t key_[6] = {};
};

TEST_F(TextFaceTest, StoredStyleWordsReachTheSurfaceAsTheirDrawingFace) {
  const struct Case {
    const char* text;
    uint16_t word;
    int16_t size;
    uint16_t surface;
  } cases[] = {
      {"Bold label", 0x0100, 9, 0x01},         // a generated label
      {"Title", 0x0500, 9, 0x05},              // a columnar report's title: bold and underlined
      {"Plain", 0x0000, 12, 0x00},             // a label on labels and envelopes
      {"Leaning", 0x0200, 14, 0x02},
      {"Struck", 0x0001, 12, 0x00},            // strike-through is the engine's, not the surface's
      {"All three", 0x0701, 18, 0x07},
  };
  WindowLayout layout;
  ASSERT_TRUE(OpenWindowLayout(&layout, slot_, key_));
  DefaultFormats formats;
  FillBuiltInDefaultFormats(&formats);
  int16_t top = 10;
  for (const Case& c : cases) {
    formats.text.face = c.word;
    formats.text.size = c.size;
    formats.text.lineHeight = int16_t(c.size + 2);
    ASSERT_TRUE(AddText(layout, top, formats, c.text)) << c.text;
    top = int16_t(top + 30);
  }
  // Committed as layout mode commits, and drawn as a window that opens the
  // layout again reads it back.
  RebuildPartObjectLists(&layout.parts, layout.id);
  ASSERT_TRUE(SaveLayoutObjects(layout.id));
  ASSERT_TRUE(SaveLayoutParts(&layout.parts, layout.id));
  UnloadWindowLayout(&layout);
  ASSERT_TRUE(OpenWindowLayout(&layout, slot_, key_));
  for (int zoom : {100, 200}) {
    LookCanvas canvas;
    DrawPass pass;
    pass.zoom = zoom;
    drawing_test::NoValues values;
    LayoutDrawing drawing(layout, canvas, values, pass);
    for (size_t i = 0; i < layout.parts.size(); ++i) drawing.DrawLayoutPart(int16_t(i), 0, layout.parts[i].top, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.text << " zoom " << zoom);
      ASSERT_EQ(canvas.looks.count(c.text), 1u);
      const TextLook& look = canvas.looks[c.text];
      EXPECT_EQ(look.face, c.surface);
      EXPECT_EQ(look.size, c.size * pass.resolution * zoom / 7200);
    }
  }
  UnloadWindowLayout(&layout);
}

// The fonts of one machine: installed faces by number and the registry's
// substitution values.
class MachineFonts : public shell::FontServices {
 public:
  MachineFonts(std::map<std::string, int16_t> installed, std::map<std::string, std::string> substitutes)
      : installed_(std::move(installed)), substitutes_(std::move(substitutes)) {}
  int16_t GetFNum(const std::string& name) override {
    auto found = installed_.find(name);
    return found == installed_.end() ? 0 : found->second;
  }
  std::string GetFontName(int16_t number) override {
    for (const auto& [name, n] : installed_)
      if (n == number) return name;
    return "";
  }
  std::string ReadSubstitute(const std::string& name) override {
    auto found = substitutes_.find(name);
    return found == substitutes_.end() ? "" : found->second;
  }
  int16_t DefaultFont() override { return 1; }

 private:
  std::map<std::string, int16_t> installed_;
  std::map<std::string, std::string> substitutes_;
};

// Texts styled on a machine that has "Times" are drawn on one that has not:
// "Times" goes to the serif face the substitution names, the sans face to
// its own number here, whatever numbers the faces had where they were
// stored; an index the list does not hold draws in the application font.
TEST_F(TextFaceTest, StoredFontsAreDrawnInTheFacesTheirListedNamesHaveHere) {
  MachineFonts writer({{"System", 0}, {"Chicago", 1}, {"Times", 20}, {"Liberation Sans", 21}}, {});
  shell::DocFontTable written;
  const int16_t timesIndex = shell::GetDocFontIndex(writer, slot_, true, &written, 20);
  const int16_t sansIndex = shell::GetDocFontIndex(writer, slot_, true, &written, 21);
  ASSERT_NE(timesIndex, sansIndex);

  MachineFonts reader({{"System", 0}, {"Chicago", 1}, {"Liberation Sans", 7}, {"Liberation Serif", 9}},
                      {{"Times", "Liberation Serif"}});
  const struct Case {
    const char* text;
    int16_t stored;
    int16_t drawn;
  } cases[] = {{"In Times", timesIndex, 9}, {"In Sans", sansIndex, 7}, {"Unlisted", 40, 1}};
  DefaultFormats formats;
  FillBuiltInDefaultFormats(&formats);
  WindowLayout layout;
  ASSERT_TRUE(OpenWindowLayout(&layout, slot_, key_));
  for (size_t i = 0; i < std::size(cases); ++i) {
    formats.text.font = cases[i].stored;
    ASSERT_TRUE(AddText(layout, int16_t(10 + 30 * i), formats, cases[i].text)) << cases[i].text;
  }
  RebuildPartObjectLists(&layout.parts, layout.id);
  shell::DocFontTable table;
  LookCanvas canvas;
  DrawPass pass;
  pass.fonts = [&](int16_t stored) { return shell::GetDocFontNumber(reader, slot_, &table, stored); };
  drawing_test::NoValues values;
  LayoutDrawing drawing(layout, canvas, values, pass);
  for (size_t i = 0; i < layout.parts.size(); ++i) drawing.DrawLayoutPart(int16_t(i), 0, layout.parts[i].top, nullptr);
  for (const Case& c : cases) {
    ASSERT_EQ(canvas.looks.count(c.text), 1u) << c.text;
    EXPECT_EQ(canvas.looks[c.text].font, c.drawn) << c.text;
  }
  UnloadWindowLayout(&layout);
}

// A text holding the page symbol ("##") shows the number of the composed
// page it is printed or previewed on (the page's own number, which may
// start from another than 1), 1 in layout mode's sample data, and "?"
// where no page is drawn (a window's records) or a page gives no number.
TEST_F(TextFaceTest, ThePageSymbolShowsTheNumberOfThePageDrawn) {
  constexpr uint8_t kTextHoldsSymbols = 0x08;
  WindowLayout layout;
  ASSERT_TRUE(OpenWindowLayout(&layout, slot_, key_));
  DefaultFormats formats;
  FillBuiltInDefaultFormats(&formats);
  LayoutObjectRecord record;
  uint8_t style[kStyleBufferSize];
  NewObjectRecord(kTextObject, LayoutRect{10, 10, 34, 400}, &record, style, nullptr, formats);
  record.kind.text.flags |= kTextHoldsSymbols;
  const int16_t index = AddObjectRecord(layout.id, &record, style, formats);
  ASSERT_GE(index, 0);
  int16_t count = 0;
  ASSERT_TRUE(WriteObjectText(layout.id, LookupLayoutEntry(layout.id, &count) + index, "Page ##"));
  RebuildPartObjectLists(&layout.parts, layout.id);
  const struct Case {
    uint32_t flags;
    bool composed;
    int32_t shownPage;
    const char* drawn;
  } cases[] = {
      {kDrawPrintValues | kDrawPreview, true, 1, "Page 1"},
      {kDrawPrintValues | kDrawPreview, true, 12, "Page 12"},
      {kDrawPrintValues | kDrawPreview | kDrawPostScript, true, 5, "Page 5"},
      {kDrawPrintValues | kDrawPreview, true, 0, "Page ?"},
      {kDrawRecordDisplay, false, 3, "Page ?"},
      {kDrawSampleData, false, 0, "Page 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawn << " page " << c.shownPage);
    LookCanvas canvas;
    DrawPass pass;
    pass.flags = c.flags;
    drawing_test::NoValues values;
    if (c.composed) {
      ComposedPage page;
      page.shownPage = c.shownPage;
      PlacedPart body{};
      body.partIndex = 0;
      body.record = -1;
      body.height = 200;
      body.rect = PageRect{0, 0, 806, 559};
      body.shownPage = c.shownPage;
      body.sortBreakRecord = -1;
      page.parts.push_back(body);
      ASSERT_TRUE(DrawComposedPage(layout, canvas, values, pass, page, nullptr));
    } else {
      pass.shownPage = c.shownPage;  // a window's pass draws no page, whatever it carries
      LayoutDrawing drawing(layout, canvas, values, pass);
      drawing.DrawLayoutPart(0, 0, layout.parts[0].top, nullptr);
    }
    ASSERT_EQ(canvas.looks.size(), 1u);
    EXPECT_EQ(canvas.looks.begin()->first, c.drawn);
  }
  UnloadWindowLayout(&layout);
}

// A label's text of two lines, centred top to bottom in its box (the
// generated labels' 0x80): the lines one line height apart, the block's
// middle the box's middle; one line centres as before.
TEST_F(TextFaceTest, LinesOfAVerticallyCentredTextAreCentredAsOneBlock) {
  WindowLayout layout;
  ASSERT_TRUE(OpenWindowLayout(&layout, slot_, key_));
  DefaultFormats formats;
  FillBuiltInDefaultFormats(&formats);
  formats.text.size = 9;
  formats.text.lineHeight = 10;
  formats.text.paragraphFlags = 0x89;
  const LayoutRect boxes[] = {{10, 10, 82, 180}, {100, 10, 172, 180}};
  const char* texts[] = {"Name\rTown", "Alone"};
  for (int n = 0; n < 2; ++n) {
    LayoutObjectRecord record;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(kTextObject, boxes[n], &record, style, nullptr, formats);
    const int16_t index = AddObjectRecord(layout.id, &record, style, formats);
    ASSERT_GE(index, 0);
    int16_t count = 0;
    ASSERT_TRUE(WriteObjectText(layout.id, LookupLayoutEntry(layout.id, &count) + index, texts[n]));
  }
  RebuildPartObjectLists(&layout.parts, layout.id);
  for (int zoom : {100, 200, 417}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    LookCanvas canvas;
    DrawPass pass;
    pass.zoom = zoom;
    drawing_test::NoValues values;
    LayoutDrawing drawing(layout, canvas, values, pass);
    drawing.DrawLayoutPart(0, 0, layout.parts[0].top, nullptr);
    ASSERT_EQ(canvas.baselines.count("Name") + canvas.baselines.count("Town") + canvas.baselines.count("Alone"), 3u);
    int ascent = 0, descent = 0;
    canvas.FontMetrics(canvas.looks["Name"], &ascent, &descent);
    const int step = drawing.Scale(10);
    EXPECT_EQ(canvas.baselines["Town"] - canvas.baselines["Name"], step);
    // The block runs from the first line's top to the last one's bottom.
    const PixelRect box = drawing.ToPixels(boxes[0], 0, 0);
    const int blockTop = canvas.baselines["Name"] - ascent - (step - ascent - descent) / 2;
    EXPECT_NEAR(blockTop - box.top, box.bottom - (blockTop + 2 * step), 2);
    const PixelRect alone = drawing.ToPixels(boxes[1], 0, 0);
    EXPECT_EQ(canvas.baselines["Alone"], alone.top + (alone.bottom - alone.top - ascent - descent) / 2 + ascent);
  }
  UnloadWindowLayout(&layout);
}

}  // namespace
}  // namespace tabulo::browse
