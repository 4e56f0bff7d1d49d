// The text ruler's paragraph markers over a text from pixel 100 to 400, the
// band from 30 to 45, a paragraph of 36 pixels' left indent, 18 more on the
// first line, 20 from the right edge and a stop at 130:
// - each marker's box stands about its point (left 136 and right 379 at the
//   band's foot, first line 154 above it, the stop at 230 in the band); a
//   click takes the first-line marker before the left one where they meet;
// - indent drags: the left marker takes the first line along (or, with the
//   option modifier, leaves the first line in place), neither passes the
//   text's left edge or the right marker, the right marker stops one pixel
//   after the further of the two, a drag of 0 applies nothing;
// - the tab band: its edges; a click on the empty band adds a stop of the
//   chosen kind with the decimal separator there, in position order; a click
//   on a stop takes it with its offset; dragged below the band a new stop
//   goes unapplied and an old one goes applied; dragged along it moves,
//   re-sorted, never past the text's end; with 20 stops a 21st is refused
//   and a click on a stop still takes it;
// - the ruler's stops made by clicks at zoom 200 and one drag, given to a
//   field and to a text object through code 22: the stored item, read by
//   Python's struct, holds the kinds, characters and the positions Python
//   works out in points.
#include "text_ruler_markers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "default_formats.h"
#include "layout_object_store.h"
#include "loaded_layout_fixture.h"
#include "paragraph_code.h"
#include "python_script.h"
#include "test_support.h"

namespace tabulo::layout {
namespace {

constexpr TextRulerBand kBand{30, 45, 100, 400};

XParaStyle Paragraph() {
  XParaStyle p;
  p.sub.leftMargin = qte::IntToFixed(36);
  p.sub.firstIndent = qte::IntToFixed(18);
  p.sub.rightMargin = qte::IntToFixed(20);
  XTabSpec stop;
  stop.position = qte::IntToFixed(130);
  p.tabs.AddTabStop(stop);
  return p;
}

int Px(XFixed value) { return qte::RoundFixed(value); }

TEST(TextRulerMarkers, BoxesStandAboutTheirPoints) {
  const XParaStyle p = Paragraph();
  const struct {
    IndentMarker marker;
    MarkerBox box;
  } cases[] = {{kLeftIndentMarker, {35, 132, 43, 141}},
               {kRightIndentMarker, {35, 375, 43, 384}},
               {kFirstLineMarker, {28, 150, 36, 159}}};
  for (const auto& c : cases) {
    const MarkerBox b = IndentMarkerBox(kBand, p, c.marker);
    EXPECT_EQ(b.top, c.box.top) << c.marker;
    EXPECT_EQ(b.left, c.box.left) << c.marker;
    EXPECT_EQ(b.bottom, c.box.bottom) << c.marker;
    EXPECT_EQ(b.right, c.box.right) << c.marker;
  }
  const MarkerBox tab = TabMarkerBox(kBand, p, 0);
  EXPECT_EQ(tab.top, 36);
  EXPECT_EQ(tab.left, 227);
  EXPECT_EQ(tab.bottom, 45);
  EXPECT_EQ(tab.right, 235);
  EXPECT_EQ(HitIndentMarker(kBand, p, 154, 28), kFirstLineMarker);
  EXPECT_EQ(HitIndentMarker(kBand, p, 136, 40), kLeftIndentMarker);
  EXPECT_EQ(HitIndentMarker(kBand, p, 379, 35), kRightIndentMarker);
  EXPECT_EQ(HitIndentMarker(kBand, p, 200, 40), kNoIndentMarker);
  EXPECT_EQ(HitTabMarker(kBand, p, 230, 40), 0);
  EXPECT_EQ(HitTabMarker(kBand, p, 240, 40), -1);
  // No first-line indent: its marker sits over the left one and is taken first.
  XParaStyle even = p;
  even.sub.firstIndent = 0;
  EXPECT_EQ(HitIndentMarker(kBand, even, 136, 35), kFirstLineMarker);
}

TEST(TextRulerMarkers, IndentDragsKeepTheirLimits) {
  const struct {
    IndentMarker marker;
    int distance;
    bool option;
    int moved, left, first, right;  // pixels after the drag
    uint16_t mode;
  } cases[] = {
      {kLeftIndentMarker, 10, false, 10, 46, 18, 20, kRulerIndentsMode},
      {kLeftIndentMarker, 10, true, 10, 46, 8, 20, kRulerIndentsMode},      // the first line stays at 154
      {kLeftIndentMarker, 300, false, 224, 260, 18, 20, kRulerIndentsMode}, // the first line stops before 379
      {kLeftIndentMarker, -200, false, -36, 0, 18, 20, kRulerIndentsMode},  // the text's left edge
      {kLeftIndentMarker, -50, true, -36, 0, 54, 20, kRulerIndentsMode},
      {kRightIndentMarker, -300, false, -224, 36, 18, 244, kRulerRightIndentMode},  // one past the first line
      {kRightIndentMarker, 50, false, 20, 36, 18, 0, kRulerRightIndentMode},        // the text's right edge
      {kFirstLineMarker, -100, false, -54, 36, -36, 20, kRulerIndentsMode},
      {kFirstLineMarker, 0, false, 0, 36, 18, 20, 0},
  };
  for (const auto& c : cases) {
    XParaStyle p = Paragraph();
    int moved = 99;
    EXPECT_EQ(DragIndentMarker(kBand, c.marker, c.distance, c.option, &p, &moved), c.mode)
        << c.marker << " " << c.distance;
    EXPECT_EQ(moved, c.moved) << c.marker << " " << c.distance;
    EXPECT_EQ(Px(p.sub.leftMargin), c.left) << c.marker << " " << c.distance;
    EXPECT_EQ(Px(p.sub.firstIndent), c.first) << c.marker << " " << c.distance;
    EXPECT_EQ(Px(p.sub.rightMargin), c.right) << c.marker << " " << c.distance;
  }
}

TEST(TextRulerMarkers, TheTabBandAddsMovesAndDropsStops) {
  const struct {
    int h, v;
    bool in;
  } band[] = {{100, 33, true}, {399, 41, true}, {99, 35, false}, {400, 41, false}, {150, 32, false}, {150, 42, false}};
  for (const auto& c : band) EXPECT_EQ(InTabBand(kBand, c.h, c.v), c.in) << c.h << " " << c.v;

  XParaStyle p = Paragraph();
  EXPECT_EQ(ClickTabBand(kBand, 250, 32, kTabRight, '.', &p).index, -1);  // above the band
  TabClick added = ClickTabBand(kBand, 250, 38, kTabRight, '.', &p);
  ASSERT_EQ(added.index, 1);
  EXPECT_TRUE(added.isNew);
  EXPECT_EQ(p.tabs.stops[1].position, qte::IntToFixed(150));
  EXPECT_EQ(p.tabs.stops[1].kind, kTabRight);
  EXPECT_EQ(p.tabs.stops[1].alignChar, '.');
  const TabClick hit = ClickTabBand(kBand, 231, 38, kTabLeft, '.', &p);
  EXPECT_EQ(hit.index, 0);
  EXPECT_FALSE(hit.isNew);
  EXPECT_EQ(hit.offset, 1);
  EXPECT_EQ(p.tabs.count, 2);

  // Dropped below the band: the new stop goes unapplied, the old one applied.
  TabDrop drop = DropTabMarker(kBand, 1, true, 0, 43, &p);
  EXPECT_TRUE(drop.removed);
  EXPECT_FALSE(drop.apply);
  drop = DropTabMarker(kBand, 0, false, 5, 43, &p);
  EXPECT_TRUE(drop.removed);
  EXPECT_TRUE(drop.apply);
  EXPECT_EQ(p.tabs.count, 0);

  // Along the band: not moved, only a new stop is applied; moved, re-sorted and kept before the end.
  ASSERT_EQ(ClickTabBand(kBand, 150, 38, kTabLeft, '.', &p).index, 0);
  ASSERT_EQ(ClickTabBand(kBand, 200, 38, kTabCentre, '.', &p).index, 1);
  EXPECT_TRUE(DropTabMarker(kBand, 1, true, 0, 42, &p).apply);
  EXPECT_FALSE(DropTabMarker(kBand, 1, false, 0, 42, &p).apply);
  drop = DropTabMarker(kBand, 1, false, -80, 40, &p);
  EXPECT_TRUE(drop.apply);
  EXPECT_EQ(drop.index, 0);
  EXPECT_EQ(p.tabs.stops[0].position, qte::IntToFixed(20));
  EXPECT_EQ(p.tabs.stops[0].kind, kTabCentre);
  drop = DropTabMarker(kBand, 0, false, 500, 40, &p);
  EXPECT_EQ(drop.index, 1);
  EXPECT_EQ(p.tabs.stops[1].position, qte::IntToFixed(299));

  // Twenty stops at most.
  XParaStyle full;
  for (int h = 101; h <= 120; ++h) ASSERT_GE(ClickTabBand(kBand, h + 10 * (h - 101), 38, kTabLeft, '.', &full).index, 0);
  ASSERT_EQ(full.tabs.count, kMaxTabStops);
  const XParaStyle before = full;
  EXPECT_EQ(ClickTabBand(kBand, 395, 38, kTabLeft, '.', &full).index, -1);
  EXPECT_TRUE(full == before);
  // On a stop the click takes that stop, full or not.
  const TabClick taken = ClickTabBand(kBand, 101, 38, kTabRight, '.', &full);
  EXPECT_EQ(taken.index, 0);
  EXPECT_FALSE(taken.isNew);
  EXPECT_TRUE(full == before);
}

class TextRulerStoredTest : public testing::LoadedLayoutTest {};

std::string PythonReads(const std::string& arguments) {
  return RunPythonFile(TABULO_SOURCE_DIR "/app/layouts/tests/check_ruler_tabs.py", arguments);
}

TEST_F(TextRulerStoredTest, StopsMadeOnTheRulerAreStoredWherePythonPutsThem) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  // A field and a text keep their paragraphs alike.
  for (const uint8_t type : {kFieldObject, kTextObject}) {
    SCOPED_TRACE(type == kFieldObject ? "field" : "text");
    LayoutObjectRecord r;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(type, {20, 20, 40, 220}, &r, style, nullptr, formats_);
    const int16_t object = AddObjectRecord(window_.id, &r, style, formats_);
    ASSERT_GE(object, 0);
    // At zoom 200 the text's left edge is at pixel 100; three clicks, the second stop dragged back 20.
    const shell::ScreenScale zoom200{72, 200, false};
    XParaStyle ruler;
    const struct {
      int h;
      int16_t kind, character;
      int moved;
    } clicks[] = {{173, kTabLeft, '.', 0}, {250, kTabCentre, ',', -20}, {391, kTabCharacter, '.', 0}};
    std::string arguments;
    for (const auto& c : clicks) {
      const TabClick click = ClickTabBand(kBand, c.h, 38, c.kind, c.character, &ruler);
      ASSERT_TRUE(click.isNew);
      const TabDrop drop = DropTabMarker(kBand, click.index, true, c.moved, 40, &ruler);
      ASSERT_TRUE(drop.apply);
      arguments += " " + std::to_string(c.h) + ":" + std::to_string(c.kind) + ":" + std::to_string(c.character) +
                   ":" + std::to_string(c.moved);
    }
    DefaultFormats chosen = formats_;
    PackParagraphStyle(RulerParagraphInPoints(ruler, zoom200), chosen.paragraphStyle);
    ASSERT_TRUE(ApplyParagraphToObject(window_.id, object, kTabStopsCode, chosen));
    std::vector<uint8_t> item;
    ASSERT_TRUE(ReadObjectTextItem(window_.id, At(object), kParaScrapItemKey, &item));
    const std::string read = PythonReads(core::testing::Hex(item.data(), item.size()) + " 100 200" + arguments);
    const size_t split = read.find("--\n");
    ASSERT_NE(split, std::string::npos) << read;
    EXPECT_EQ(read.substr(0, split), read.substr(split + 3)) << read;
    // 36.5, 65 and 145.5 points.
    EXPECT_EQ(read.substr(0, split), "0 46 2392064\n2 44 4259840\n3 46 9535488\n") << read;
  }
}

}  // namespace
}  // namespace tabulo::layout
