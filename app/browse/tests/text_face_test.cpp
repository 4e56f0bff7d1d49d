// Text objects made as new objects are (the record and style from the
// default formats, added to a loaded layout, their text written under the
// object key), stored, and drawn as the layout reads back: each style word's face reaches the
// surface as its high byte (0x0100 bold, 0x0200 italic, 0x0400 underline),
// the engine's own styles of the low byte (strike-through 0x0001) make no
// surface face, and the stored size is drawn at the pass's zoom.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "drawing_test_objects.h"
#include "layout_drawing.h"
#include "layout_object_store.h"
#include "layout_parts.h"
#include "layout_keys.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "new_objects.h"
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
    RasterCanvas::Text(h, baseline, text, look, clip);
  }
  std::map<std::string, TextLook> looks;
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
    LayoutObjectRecord record;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(kTextObject, LayoutRect{top, 10, int16_t(top + 24), 400}, &record, style, nullptr, formats);
    const int16_t index = AddObjectRecord(layout.id, &record, style, formats);
    ASSERT_GE(index, 0) << c.text;
    int16_t count = 0;
    ASSERT_TRUE(WriteObjectText(layout.id, LookupLayoutEntry(layout.id, &count) + index, c.text)) << c.text;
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

}  // namespace
}  // namespace tabulo::browse
