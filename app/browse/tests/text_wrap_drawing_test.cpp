// A text object's lines as browse mode, layout mode and a printed page
// draw them, on the raster canvas (a letter is size / 2 pixels wide and
// inked unless blank):
//  - a long text without returns breaks where Python's textwrap puts its
//    words in the box's width (a pixel in on each side), each line inked
//    from the box's edge to its last letter and nothing below the last,
//    in the window at zoom 100 and 200 and on a page at 144 dpi;
//  - a text that keeps its width (text flag 0x02) is one line, cut at its box;
//  - a text that grows to its text (flag 0x20) fills its lines' height
//    and a point above and below them, though its box is one line high;
//  - a text's own style runs draw it: a run of twice the size makes its
//    letters twice as wide, where Python puts them.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../../layouts/tests/python_script.h"
#include "default_formats.h"
#include "drawing_test_objects.h"
#include "layout_drawing.h"
#include "layout_object_store.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "raster_canvas.h"
#include "scraps.h"
#include "storage_fixture.h"
#include "window_layout.h"

namespace tabulo::browse {
namespace {

using namespace layout;

constexpr const char* kLong = "The quick brown fox jumps over the lazy dog near the riverbank today";
constexpr int16_t kTop = 10, kLeft = 20, kRight = 140, kSize = 12, kLineHeight = 16;
constexpr uint32_t kFill = 0xCCEECC;

// The first and last inked columns of rows [top, bottom) from h on; false when none.
bool InkSpan(const RasterCanvas& canvas, int top, int bottom, int right, int* first, int* last) {
  *first = *last = -1;
  for (int h = 0; h < right; ++h)
    for (int v = top; v < bottom; ++v)
      if (canvas.Pixel(h, v) == 0) {
        if (*first < 0) *first = h;
        *last = h;
      }
  return *first >= 0;
}

class TextWrapDrawingTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("wrap.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(slot_, "Form", key_));
    StoredLayoutWriter builder(slot_, key_);
    TextCharStyle style;
    std::memset(&style, 0, sizeof style);
    style.size = kSize;
    style.lineHeight = kLineHeight;
    style.ascent = 12;
    style.paragraphFlags = 0x01;
    // The long text, the same kept to its width, the same growing to its
    // text (filled, one line high), and two words in two sizes.
    const struct {
      LayoutRect bounds;
      uint16_t flags;
      bool filled;
      const char* text;
    } objects[] = {{{kTop, kLeft, kTop + 100, kRight}, 0, false, kLong},
                   {{150, kLeft, 170, kRight}, 0x02, false, kLong},
                   {{200, kLeft, 200 + kLineHeight, kRight}, 0x20, true, kLong},
                   {{300, kLeft, 320, kRight}, 0, false, "aaaa bbbb"}};
    for (const auto& o : objects) {
      LayoutObjectRecord text = drawing_test::Object(kTextObject, o.bounds);
      text.kind.text.flags = o.flags;
      text.tail.graphic.pen = drawing_test::Format(1, 0, 0);
      text.tail.graphic.fill = o.filled ? drawing_test::Format(2, 0, kFill) : drawing_test::Format(1, 0, 0xFFFFFF);
      builder.AddObject(text, reinterpret_cast<uint8_t*>(&style), o.text);
    }
    PartRecord body;
    InitPartRecord(&body, kBody);
    body.height = 400;
    builder.AddPart(body);
    ASSERT_TRUE(builder.Finish());
    ASSERT_TRUE(OpenWindowLayout(&layout_, slot_, key_));
    // The last text's second word in twice the size.
    std::vector<XStyleScrapElement> runs(2);
    runs[0].style.size = kSize;
    runs[1].start = 5;
    runs[1].style.size = 2 * kSize;
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(layout_.id, &count);
    ASSERT_EQ(count, 4);
    ASSERT_TRUE(WriteObjectTextRuns(layout_.id, &records[3], TextRuns{0x04, WriteStyleScrap(runs)}));
  }
  void TearDown() override {
    UnloadWindowLayout(&layout_);
    ResetLayoutStores();
    StorageTest::TearDown();
  }
  void Draw(DrawCanvas& canvas, int zoom, uint32_t flags, int resolution) {
    DrawPass pass;
    pass.flags = flags;
    pass.zoom = zoom;
    pass.resolution = resolution;
    drawing_test::NoValues values;
    LayoutDrawing drawing(layout_, canvas, values, pass);
    for (size_t i = 0; i < layout_.parts.size(); ++i) drawing.DrawLayoutPart(int16_t(i), 0, layout_.parts[i].top, nullptr);
  }

  int16_t slot_ = 0;
  uint8_t key_[8] = {};
  WindowLayout layout_;
};

TEST_F(TextWrapDrawingTest, LongTextsWrapKeepTheirWidthGrowAndFollowTheirRuns) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  // Python's lines for the box's width in letters, at each scale.
  const std::string program = std::string("import textwrap\ntext = '") + kLong + "'\n" +
                              "for zoom in (100, 200):\n"
                              "    advance = " + std::to_string(kSize) + " * zoom // 100 // 2\n"
                              "    room = (" + std::to_string(kRight - kLeft) + " * zoom // 100) - 2\n"
                              "    print(zoom, ' '.join(str(len(l)) for l in textwrap.wrap(text, room // advance)))\n";
  std::istringstream python(RunPythonScript(program.c_str()));
  struct Pass {
    uint32_t flags;
    int zoom, resolution;
  } const passes[] = {{kDrawRecordDisplay, 100, 72},
                      {kDrawLayoutMode | kDrawLayoutNames, 100, 72},
                      {kDrawRecordDisplay, 200, 72},
                      {kDrawPrintValues | kDrawPreview, 100, 144}};
  std::vector<std::vector<int>> expected;
  std::string row;
  while (std::getline(python, row)) {
    std::istringstream words(row);
    int zoom = 0, length = 0;
    words >> zoom;
    expected.emplace_back();
    while (words >> length) expected.back().push_back(length);
  }
  ASSERT_EQ(expected.size(), 2u) << "Python gave no lines";
  ASSERT_GT(expected[0].size(), 2u);
  for (const Pass& p : passes) {
    const int zoom = p.zoom * p.resolution / 72;
    const std::vector<int>& lengths = expected[zoom == 100 ? 0 : 1];
    const auto px = [zoom](int points) { return points * zoom / 100; };
    RasterCanvas canvas(px(160), px(400));
    Draw(canvas, p.zoom, p.flags, p.resolution);
    const int advance = kSize * zoom / 100 / 2, line = px(kLineHeight), left = px(kLeft) + 1;
    int first = 0, last = 0;
    for (size_t n = 0; n < lengths.size(); ++n) {
      const int top = px(kTop) + int(n) * line;
      ASSERT_TRUE(InkSpan(canvas, top, top + line, px(160), &first, &last)) << "no line " << n << " at " << zoom;
      EXPECT_EQ(first, left) << n << " at " << zoom;
      EXPECT_EQ(last, left + lengths[n] * advance - 2) << n << " at " << zoom;
    }
    const int below = px(kTop) + int(lengths.size()) * line;
    EXPECT_FALSE(InkSpan(canvas, below, px(kTop + 100), px(160), &first, &last)) << "ink below the lines at " << zoom;

    // Kept to its width: one line, cut at the box's right.
    ASSERT_TRUE(InkSpan(canvas, px(150), px(150) + line, px(160), &first, &last));
    EXPECT_LT(last, px(kRight)) << zoom;
    EXPECT_FALSE(InkSpan(canvas, px(150) + line, px(170), px(160), &first, &last)) << zoom;

    // Grown to its text: filled down to its lines' bottom and a point more.
    const int grownBottom = px(200) + int(lengths.size()) * line + 2 * std::max(px(1), 1);
    EXPECT_EQ(canvas.Pixel(px(kRight) - 2, grownBottom - 1), kFill) << zoom;
    EXPECT_EQ(canvas.Pixel(px(kRight) - 2, grownBottom), 0xFFFFFFu) << zoom;

    // Two sizes: "aaaa" at the text's size, the blank and "bbbb" at twice it.
    ASSERT_TRUE(InkSpan(canvas, px(300), px(320), px(160), &first, &last));
    EXPECT_EQ(first, left) << zoom;
    EXPECT_EQ(last, left + 5 * advance + 4 * 2 * advance - 2) << zoom;
  }
}

}  // namespace
}  // namespace tabulo::browse
