// The status strip's geometry and controls against Python's reading of the
// resource script (status_cases.h): scaling by the line height, the strip's
// width, the bar placed for a window, the slider's thumb and track, the
// zoom steps; the counters by found state; the book drawn offscreen; the
// buttons' strip images normal, pressed and disabled; and
// the buttons of a paused script in place of the Find button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "raster_canvas.h"
#include "record_number_entry.h"
#include "status_cases.h"
#include "status_drawing.h"
#include "status_geometry.h"

namespace tabulo::browse {
namespace {

// The geometry at line height `line` (ascent + descent, no leading).
StatusGeometry At(int line) {
  return MakeStatusGeometry(kGeometryBytes, sizeof kGeometryBytes, line - 3, 3, 0, 16);
}

TEST(StatusGeometry, ScalesEveryRectangleByTheLineHeight) {
  for (const GeometryCase& c : kGeometryCases) {
    StatusGeometry g = At(c.line);
    EXPECT_EQ(g.width, c.width) << "line " << c.line;
    for (int i = 0; i < kStatusRectCount + kToolRectCount; ++i) {
      const StatusRect& r = i < kStatusRectCount ? g.rects[i] : g.tools[i - kStatusRectCount];
      EXPECT_EQ(r.top, c.rects[i][0]) << "line " << c.line << " rect " << i;
      EXPECT_EQ(r.left, c.rects[i][1]) << "line " << c.line << " rect " << i;
      EXPECT_EQ(r.bottom, c.rects[i][2]) << "line " << c.line << " rect " << i;
      EXPECT_EQ(r.right, c.rects[i][3]) << "line " << c.line << " rect " << i;
    }
    EXPECT_EQ(g.firstBaseline, c.rects[1][0] + c.line);
    EXPECT_EQ(g.textLeft, c.rects[1][1]);
  }
  // Line heights of 13 and 26 give the strip widths 68 and 136.
  EXPECT_EQ(At(13).width, 68);
  EXPECT_EQ(At(26).width, 136);
  EXPECT_DOUBLE_EQ(At(10).scale, 1.0);
}

TEST(StatusGeometry, MissingResourceLeavesZeros) {
  StatusGeometry g = MakeStatusGeometry(kGeometryBytes, 100, 10, 3, 0, 16);
  EXPECT_EQ(g.rects[kTrackRect].bottom, 0);
  EXPECT_EQ(g.tools[7].right, 0);
  EXPECT_EQ(g.width, 68);
}

TEST(StatusGeometry, BarHeightAndPlacement) {
  StatusGeometry g = At(13);
  EXPECT_EQ(g.barHeight, 17);  // L + 4 beats a 16-pixel scroll bar
  EXPECT_EQ(MakeStatusGeometry(kGeometryBytes, sizeof kGeometryBytes, 10, 3, 0, 20).barHeight, 20);
  for (bool layoutMode : {false, true}) {
    StatusRect bar[8];
    PlaceBottomBarRects(g, 400, layoutMode, bar);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(bar[i].bottom, g.rects[kBarRect + i].bottom + 400 - g.rects[kBarRect].bottom + 1);
      EXPECT_EQ(bar[i].Height(), g.barHeight - 1);
    }
    const StatusRect& before = bar[(layoutMode ? kPartLabelToggleRect : kStatusToggleRect) - kBarRect];
    EXPECT_EQ(bar[kModePopupRect - kBarRect].left, before.right);
    EXPECT_EQ(bar[kModePopupRect - kBarRect].Width(), g.rects[kModePopupRect].Width());
  }
}

// The vertical bar stops above the grow box in the corner, the horizontal
// bar ends at the box; the box is as wide and high as the bar.
TEST(StatusGeometry, ScrollBarsLeaveTheCornerToTheGrowBox) {
  StatusGeometry g = At(13);
  struct Case {
    int right, bottom, left;
    StatusRect vertical, horizontal, grow;
  };
  const Case cases[] = {
      {500, 400, 120, {-1, 484, 385, 501}, {385, 120, 401, 485}, {385, 485, 402, 502}},
      {300, 200, 68, {-1, 284, 185, 301}, {185, 68, 201, 285}, {185, 285, 202, 302}},
      {100, 60, 120, {-1, 84, 45, 101}, {45, 120, 61, 120}, {45, 85, 62, 102}},  // no room for the bar
  };
  for (const Case& c : cases) {
    WindowControlPlaces p = PlaceWindowControls(g, c.right, c.bottom, c.left);
    const StatusRect* got[] = {&p.vertical, &p.horizontal, &p.grow};
    const StatusRect* want[] = {&c.vertical, &c.horizontal, &c.grow};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(got[i]->top, want[i]->top) << c.right << " control " << i;
      EXPECT_EQ(got[i]->left, want[i]->left) << c.right << " control " << i;
      EXPECT_EQ(got[i]->bottom, want[i]->bottom) << c.right << " control " << i;
      EXPECT_EQ(got[i]->right, want[i]->right) << c.right << " control " << i;
    }
    EXPECT_EQ(p.vertical.Height(), c.bottom - (g.barHeight - 3));
    EXPECT_EQ(p.grow.Width(), g.barHeight);
    EXPECT_EQ(p.grow.Height(), g.barHeight);
  }
}

TEST(StatusGeometry, SliderThumbAndTrack) {
  for (const ThumbCase& c : kThumbCases)
    EXPECT_EQ(ThumbOffset(At(c.line), c.current, c.count), c.offset)
        << "line " << c.line << " record " << c.current << " of " << c.count;
  for (const TrackCase& c : kTrackCases)
    EXPECT_EQ(RecordAtTrackClick(At(c.line), c.v, c.count), c.record)
        << "line " << c.line << " v " << c.v << " of " << c.count;
  // One record: no thumb travel; the thumb's top at either end of its run
  // stands for the first and the last record.
  StatusGeometry g = At(13);
  EXPECT_EQ(ThumbOffset(g, 1, 1), 0);
  int run = g.rects[kTrackRect].Height() - g.rects[kThumbRect].Height();
  for (int32_t count : {2, 25, 2000}) {
    EXPECT_EQ(RecordAtThumbTop(g, g.rects[kTrackRect].top, count), 1);
    EXPECT_EQ(RecordAtThumbTop(g, g.rects[kTrackRect].top + run, count), count);
    // Each record has its own thumb place while the run has room for them
    // all; beyond that a place stands for the records it rounds from.
    for (int32_t current = 1; current <= count; current += count / 7 + 1) {
      int32_t back = RecordAtThumbTop(g, g.rects[kTrackRect].top + ThumbOffset(g, current, count), count);
      if (count <= run + 1) EXPECT_EQ(back, current) << current << " of " << count;
      else EXPECT_LE(std::abs(back - current), (count - 1) / run + 1) << current << " of " << count;
    }
  }
}

TEST(StatusGeometry, ZoomSteps) {
  for (const ZoomCase& c : kZoomCases) {
    EXPECT_EQ(ZoomAfterStep(c.zoom, kZoomInCommand), c.in) << c.zoom;
    EXPECT_EQ(ZoomAfterStep(c.zoom, kZoomOutCommand), c.out) << c.zoom;
  }
  EXPECT_EQ(ZoomAfterStep(250, kZoomInCommand), 300);
  EXPECT_EQ(ZoomAfterStep(250, kZoomOutCommand), 200);
  EXPECT_EQ(ZoomAfterStep(25, kZoomOutCommand), 25);
  EXPECT_EQ(ZoomAfterStep(150, 0), 100);
  EXPECT_EQ(ZoomLimit(false, 120), 400);
  EXPECT_EQ(ZoomLimit(true, 72), 400);
  EXPECT_EQ(ZoomLimit(true, 96), 200);
  EXPECT_EQ(ClampZoom(300, ZoomLimit(true, 96)), 200);
}

// Context help over the strip and the bar at line height 13: which part
// answers a click at the centre of a rectangle, with its help base, item
// code and rectangle, by mode and script state.
TEST(StatusHelp, PartsAnswerByModeAndState) {
  StatusGeometry g = At(13);
  StatusRect bar[8];
  struct Case {
    uint8_t mode;
    bool shown, paused, cancel;
    int index;  // a rectangle (R), or 100 + a tool (T1 is 101)
    uint16_t base;
    int item;
    StatusRect rect;  // top, left, bottom, right
  };
  const StatusRect none{};
  const Case cases[] = {
      {0, true, false, false, 0, 0xAA00, 1, {4, 4, 22, 64}},
      {0, true, false, false, 14, 0xAA00, 1, {32, 8, 64, 50}},  // the two pages answer as one
      {0, false, false, false, 14, 0xAA00, 0, none},            // a hidden strip says nothing
      {0, true, false, false, 13, 0xAA00, 1, {72, 10, 88, 50}},
      {3, true, false, false, 13, 0xAD00, 1, {72, 10, 88, 50}},
      {1, true, false, false, 30, 0xAC00, 1, {180, 6, 200, 62}},
      {1, true, true, false, 30, 0xAC00, 0, none},   // Find is not a part while a script pauses
      {0, true, false, false, 30, 0xAA00, 0, none},  // nor outside find mode
      {2, true, false, false, 30, 0xAB00, 1, {188, 4, 204, 64}},  // there layout mode's R4 lies
      {2, true, false, false, 2, 0xAB00, 1, {170, 4, 186, 64}},
      {0, true, false, false, 2, 0xAA00, 0, none},
      {1, true, false, false, 32, 0xAC00, 1, {226, 6, 258, 62}},
      {0, true, true, true, 36, 0xAA00, 1, {302, 6, 320, 62}},
      {0, true, true, false, 36, 0xAA00, 0, none},
      {0, true, false, false, 35, 0xAA00, 0, none},
      {1, true, true, false, 35, 0xAC00, 1, {280, 6, 298, 62}},
      {2, true, false, false, 105, 0xAB00, 1, {354, 34, 388, 64}},  // tools 4 to 6 answer as one
      {2, true, false, false, 101, 0xAB00, 1, {336, 4, 352, 34}},
      {0, true, false, false, 105, 0xAA00, 0, none},
  };
  for (const Case& c : cases) {
    PlaceBottomBarRects(g, 400, c.mode == 2, bar);
    const StatusRect& r = c.index >= 100 ? g.tools[c.index - 101] : g.rects[c.index];
    StatusHelpItem found = FindStatusHelpItem(g, bar, {c.mode, c.shown, c.paused, c.cancel},
                                              (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const std::string what = "mode " + std::to_string(c.mode) + " part " + std::to_string(c.index);
    EXPECT_EQ(found.base, c.base) << what;
    EXPECT_EQ(found.item, c.item) << what;
    EXPECT_EQ(found.rect.top, c.rect.top) << what;
    EXPECT_EQ(found.rect.left, c.rect.left) << what;
    EXPECT_EQ(found.rect.bottom, c.rect.bottom) << what;
    EXPECT_EQ(found.rect.right, c.rect.right) << what;
  }
  // The bar's buttons are browse mode's in every mode; the zoom buttons answer as one.
  for (uint8_t mode : {0, 1, 2, 3}) {
    PlaceBottomBarRects(g, 400, mode == 2, bar);
    auto at = [&](int role) {
      const StatusRect& r = bar[role - kBarRect];
      return FindStatusHelpItem(g, bar, {mode, true, false, false}, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    for (int role : {kZoomPercentRect, kZoomOutRect, kZoomInRect}) {
      StatusHelpItem zoom = at(role);
      EXPECT_EQ(zoom.base, 0xAA00) << int(mode);
      EXPECT_EQ(zoom.item, 2) << int(mode);
      EXPECT_EQ(zoom.rect.left, bar[kZoomPercentRect - kBarRect].left);
      EXPECT_EQ(zoom.rect.right, bar[kZoomInRect - kBarRect].right);
    }
    EXPECT_EQ(at(kStatusToggleRect).item, 3) << int(mode);
    EXPECT_EQ(at(kModePopupRect).base, 0xAA00) << int(mode);
    EXPECT_EQ(at(kModePopupRect).item, 4) << int(mode);
  }
  PlaceBottomBarRects(g, 400, true, bar);
  const StatusRect& partLabels = bar[kPartLabelToggleRect - kBarRect];
  StatusHelpItem labels = FindStatusHelpItem(g, bar, {2, true, false, false}, (partLabels.left + partLabels.right) / 2,
                                             (partLabels.top + partLabels.bottom) / 2);
  EXPECT_EQ(labels.base, 0xAB00);
  EXPECT_EQ(labels.item, 5);
}

TEST(StatusCounters, LinesByFoundState) {
  auto label = [](int item) { return "L" + std::to_string(item); };
  struct Case {
    BrowseCounts counts;
    std::vector<std::pair<int, std::string>> lines;
  } cases[] = {
      {{25, 25, false, 0}, {{0, "L1"}, {1, "25"}, {3, "L5"}}},
      {{25, 7, true, 1}, {{0, "L1"}, {1, "25"}, {3, "L4"}, {4, "7"}, {6, "L6"}}},
      {{2000, 0, true, 2}, {{0, "L1"}, {1, "2000"}, {3, "L4"}, {4, "0"}, {6, "L7"}}},
  };
  for (const Case& c : cases) {
    std::vector<CounterLine> lines = BrowseCounterLines(c.counts, label);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].line, c.lines[i].first);
      EXPECT_EQ(lines[i].text, c.lines[i].second);
      EXPECT_EQ(lines[i].separator, lines[i].label && lines[i].line >= 3);
    }
  }
}

// The book drawn offscreen: the thumb's raised top edge lies where the
// record puts it, the page lines show only where a page can be turned.
TEST(StatusDrawing, BookFollowsTheRecord) {
  StatusGeometry g = At(13);
  StatusColours k;
  TextLook font;
  font.size = 11;
  for (int32_t current : {1, 13, 25}) {
    RasterCanvas canvas(200, 520);
    StatusView view;
    view.current = current;
    view.count = 25;
    DrawStatusStrip(canvas, g, view, k, font, g.width, 500);
    const StatusRect& thumb = g.rects[kThumbRect];
    int top = thumb.top + ThumbOffset(g, current, 25);
    int h = thumb.left + thumb.Width() / 2;
    EXPECT_EQ(canvas.Pixel(h, top), k.highlight) << current;
    EXPECT_EQ(canvas.Pixel(h, top + thumb.Height() - 1), k.shadow) << current;
    EXPECT_EQ(canvas.Pixel(h, top + 2), k.face) << current;
    const StatusRect& upper = g.rects[kUpperPageRect];
    const StatusRect& lower = g.rects[kLowerPageRect];
    int x = upper.left + ScaleHalfUp(4, g.scale) + 2, b = ScaleHalfUp(7, g.scale);
    EXPECT_EQ(canvas.Pixel(x, upper.top + b) == k.select, current > 1) << current;
    EXPECT_EQ(canvas.Pixel(x, lower.top + b + 1) == k.select, current < 25) << current;
    // The strip's right edge.
    EXPECT_EQ(canvas.Pixel(g.width - 1, 300), 0x000000u);
  }
}

// The texts a strip drawing asks for, kept in order.
class TextRecordingCanvas : public RasterCanvas {
 public:
  using RasterCanvas::RasterCanvas;
  void Text(int h, int baseline, const std::string& text, const TextLook& look, const PixelRect& clip) override {
    texts.push_back(text);
    RasterCanvas::Text(h, baseline, text, look, clip);
  }
  std::vector<std::string> texts;
};

// The layout pop-up shows a name that fits whole in what its arrow leaves
// (the pop-up's width less the arrow's 7 pixels, its offset of 3 and one);
// a longer one is cut at a character and ends in an ellipsis that still
// fits, never in half a letter.
TEST(StatusDrawing, LayoutNameFitsItsPopUp) {
  StatusGeometry g = At(13);
  TextLook font;
  font.size = 10;  // 5 pixels a character on the raster canvas
  const int room = g.rects[kLayoutPopupRect].Width() - 7 - 3 - 1;
  const std::string fits(size_t(room / 5), 'L');
  struct Case {
    std::string name, shown;
  } cases[] = {
      {fits, fits},
      {fits + "x", fits.substr(0, fits.size() - 1) + "\xC9"},
      {"Layout #1 of the orders", std::string("Layout #1 of the orders").substr(0, size_t(room / 5 - 1)) + "\xC9"},
  };
  for (const Case& c : cases) {
    TextRecordingCanvas canvas(200, 520);
    StatusView view;
    view.layoutName = c.name;
    view.current = 1;
    view.count = 1;
    DrawStatusStrip(canvas, g, view, StatusColours{}, font, g.width, 500);
    ASSERT_FALSE(canvas.texts.empty());
    EXPECT_EQ(canvas.texts.front(), c.shown) << c.name;
    EXPECT_LE(canvas.TextWidth(canvas.texts.front(), font), room) << c.name;
  }
}

// A strip item drawn normal, pressed and disabled: its pixels that are not
// the key colour where the centred rectangle puts them (by (1, 1) pressed),
// the key colour showing what was there; disabled, the shape in the shadow
// colour with the highlight colour where only the shape moved by (1, 1) lies.
TEST(StatusDrawing, StripImagesShowTheirStates) {
  constexpr uint32_t kKey = 0xFF00FF, kInk = 0x123456, kBelow = 0xC0C0C0;
  ImageStrip strip;
  strip.itemWidth = 4;
  strip.pixels.width = 8;
  strip.pixels.height = 3;
  strip.pixels.pixels.assign(24, kKey);
  // Item 1: a diagonal of ink from its top left.
  for (int i = 0; i < 3; ++i) strip.pixels.pixels[size_t(i * 8 + 4 + i)] = kInk;
  const StatusColours k;
  const StatusRect r{10, 20, 17, 30};  // 10 x 7: the 4 x 3 item's corner at (23, 12)
  struct Case {
    ImageState state;
    int dh, dv;
  } cases[] = {{ImageState::kNormal, 0, 0}, {ImageState::kPressed, 1, 1}, {ImageState::kDisabled, 0, 0}};
  for (const Case& c : cases) {
    RasterCanvas canvas(40, 30);
    canvas.FillRect(PixelRect{0, 0, 30, 40}, kBelow);
    DrawStripImage(canvas, strip, 1, r, c.state, k);
    for (int y = 8; y < 20; ++y)
      for (int x = 18; x < 32; ++x) {
        const int ix = x - 23 - c.dh, iy = y - 12 - c.dv;
        const bool ink = ix >= 0 && ix < 3 && ix == iy;
        const bool lit = ix - 1 >= 0 && ix - 1 < 3 && ix - 1 == iy - 1;  // the shape moved by (1, 1)
        uint32_t want = kBelow;
        if (c.state != ImageState::kDisabled) want = ink ? kInk : kBelow;
        else want = ink ? k.shadow : lit ? k.highlight : kBelow;
        EXPECT_EQ(canvas.Pixel(x, y), want) << int(c.state) << " at " << x << "," << y;
      }
  }
  RasterCanvas canvas(40, 30);
  canvas.FillRect(PixelRect{0, 0, 30, 40}, kBelow);
  DrawStripImage(canvas, strip, 2, r, ImageState::kNormal, k);  // past the strip's end: nothing
  EXPECT_EQ(canvas.Pixel(23, 12), kBelow);
}

TEST(StatusDrawing, BarDisablesZoomAtItsEnds) {
  StatusGeometry g = At(13);
  StatusColours k;
  TextLook font;
  StatusRect bar[8];
  PlaceBottomBarRects(g, 300, false, bar);
  const StatusRect& in = bar[kZoomInRect - kBarRect];
  const StatusRect& out = bar[kZoomOutRect - kBarRect];
  auto centre = [](const StatusRect& r) { return std::pair<int, int>{r.left + r.Width() / 2, r.top + r.Height() / 2}; };
  struct Case {
    int zoom;
    bool inOn, outOn;
  } cases[] = {{25, true, false}, {100, true, true}, {400, false, true}};
  for (const Case& c : cases) {
    RasterCanvas canvas(200, 320);
    StatusView view;
    view.zoom = c.zoom;
    DrawBottomBar(canvas, g, view, k, font, 300);
    auto [ih, iv] = centre(in);
    auto [oh, ov] = centre(out);
    EXPECT_EQ(canvas.Pixel(ih, iv), c.inOn ? k.text : k.shadow) << c.zoom;
    EXPECT_EQ(canvas.Pixel(oh, ov), c.outOn ? k.text : k.shadow) << c.zoom;
  }
}

// The typed record number: keys given one by one from the current number,
// what the entry holds and answers, and where Return goes in a book of
// `count` (0: a book whose end is not known yet).
TEST(RecordNumberEntry, KeysAndTheNumberTheyGoTo) {
  using A = RecordNumberEntry::Answer;
  struct Case {
    int32_t current;
    std::string keys;  // characters; "<" left, ">" right, "^" up, "v" down, "b" backspace, "d" delete
    std::string text;
    size_t start, end;
    int32_t count, target;
    bool clamped;
    int beeps;
  } cases[] = {
      {7, "", "7", 0, 1, 12, 7, false, 0},
      {7, "40", "40", 2, 2, 12, 12, true, 0},           // typing replaces the selected number
      {7, "12345678", "12345678", 8, 8, 0, 12345678, false, 0},
      {7, "123456789", "12345678", 8, 8, 0, 12345678, false, 1},  // a ninth digit beeps
      {7, "12345678<b9", "12345698", 7, 7, 0, 12345698, false, 0},
      {123, ">b", "12", 2, 2, 50, 12, false, 0},        // right collapses to the end, backspace takes the 3
      {123, "^d", "23", 0, 0, 50, 23, false, 0},        // up to the start, delete takes the 1
      {123, "^>>b", "13", 1, 1, 50, 13, false, 0},
      {123, "b", "", 0, 0, 50, 1, true, 0},             // nothing typed is held to 1
      {123, "0", "0", 1, 1, 50, 1, true, 0},
      {5, "v<<", "5", 0, 0, 9, 5, false, 0},            // left stops at the start
      {5, "999", "999", 3, 3, 0, 999, false, 0},        // no end known: held only from below
  };
  const auto characterOf = [](char key) -> uint8_t {
    switch (key) {
      case '<': return RecordNumberEntry::kLeft;
      case '>': return RecordNumberEntry::kRight;
      case '^': return RecordNumberEntry::kUp;
      case 'v': return RecordNumberEntry::kDown;
      case 'b': return RecordNumberEntry::kBackspace;
      case 'd': return RecordNumberEntry::kDelete;
      default: return uint8_t(key);
    }
  };
  for (const Case& c : cases) {
    RecordNumberEntry entry;
    EXPECT_EQ(entry.Key('1'), A::kNotTaken);
    entry.Begin(c.current);
    int beeps = 0;
    for (char key : c.keys) {
      const uint8_t character = characterOf(key);
      A answer = entry.Key(character);
      EXPECT_NE(answer, A::kNotTaken) << c.keys;
      beeps += answer == A::kBeep;
    }
    EXPECT_EQ(entry.text(), c.text) << c.keys;
    EXPECT_EQ(entry.selectionStart(), c.start) << c.keys;
    EXPECT_EQ(entry.selectionEnd(), c.end) << c.keys;
    EXPECT_EQ(beeps, c.beeps) << c.keys;
    bool clamped = !c.clamped;
    EXPECT_EQ(entry.Target(c.count, &clamped), c.target) << c.keys;
    EXPECT_EQ(clamped, c.clamped) << c.keys;
    EXPECT_EQ(entry.Key(13), A::kGo);
    EXPECT_EQ(entry.Key(3), A::kGo);
    EXPECT_EQ(entry.Key('\t'), A::kNotTaken);
    EXPECT_EQ(entry.Key('a'), A::kNotTaken);
  }
}

// While the number is typed the box is drawn as an entry: white, the
// selected number on the highlight colour; once a digit replaced it, an
// insertion point after the digit.
TEST(StatusDrawing, NumberBoxDrawsTheEntry) {
  StatusGeometry g = At(13);
  StatusColours k;
  TextLook font;
  font.size = 11;
  const StatusRect& box = g.rects[kNumberBoxRect];
  RecordNumberEntry entry;
  entry.Begin(4);
  StatusView view;
  view.current = 4;
  view.count = 25;
  view.numberEntry = &entry;
  RasterCanvas selected(200, 520);
  DrawStatusStrip(selected, g, view, k, font, g.width, 500);
  EXPECT_EQ(selected.Pixel(box.left, box.top), 0xFFFFFFu);
  EXPECT_EQ(selected.Pixel(box.left + 2, box.top + 1), k.select);
  EXPECT_EQ(selected.Pixel(box.right - 2, box.top + 1), 0xFFFFFFu);
  entry.Key('9');
  RasterCanvas typed(200, 520);
  DrawStatusStrip(typed, g, view, k, font, g.width, 500);
  int caret = box.left + 2 + typed.TextWidth("9", font);
  EXPECT_EQ(typed.Pixel(box.left + 2, box.top + 1), 0xFFFFFFu);
  EXPECT_EQ(typed.Pixel(caret, box.top + box.Height() / 2), 0x000000u);
  EXPECT_EQ(typed.Pixel(caret + 1, box.top + box.Height() / 2), 0xFFFFFFu);
  // Ended, the number is drawn on the face colour again.
  entry.End();
  RasterCanvas ended(200, 520);
  DrawStatusStrip(ended, g, view, k, font, g.width, 500);
  EXPECT_EQ(ended.Pixel(box.left, box.top), k.face);
}

// A paused script's Continue (framed) and, when allowed, Cancel are drawn
// in every mode but layout; in find mode they replace the Find button.
TEST(StatusDrawing, PausedScriptButtons) {
  StatusGeometry g = At(13);
  StatusColours k;
  TextLook font;
  font.size = 11;
  struct Case {
    uint8_t mode;
    bool paused, cancelAllowed;
    bool continueShown, cancelShown, findShown;
  };
  const Case cases[] = {
      {0, true, true, true, true, false},    {0, true, false, true, false, false},
      {3, true, true, true, true, false},    {1, true, true, true, true, false},
      {1, false, false, false, false, true}, {2, true, true, false, false, false},
      {0, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    StatusView view;
    view.mode = c.mode;
    view.scriptPaused = c.paused;
    view.cancelAllowed = c.cancelAllowed;
    view.continueLabel = "Continue";
    view.cancelLabel = "Cancel";
    view.findLabel = "Find";
    // Layout mode's palettes lie where the paused script's buttons would:
    // its line-width caption is left blank, so that no letters show there.
    view.palette.widthMixed = true;
    RasterCanvas canvas(200, 520);
    DrawStatusStrip(canvas, g, view, k, font, g.width, 500);
    const StatusRect& go = g.rects[kContinueRect];
    const StatusRect& stop = g.rects[kCancelRect];
    const StatusRect& find = g.rects[kFindButtonRect];
    const std::string label = "mode " + std::to_string(c.mode) + " paused " + std::to_string(c.paused);
    EXPECT_EQ(canvas.Pixel(go.left, go.top) == 0x000000u, c.continueShown) << label;
    bool lettered = false;  // the label's letters inside the frame
    for (int v = go.top + 1; v < go.bottom - 1; ++v)
      for (int h = go.left + 1; h < go.right - 1; ++h) lettered = lettered || canvas.Pixel(h, v) == k.text;
    EXPECT_EQ(lettered, c.continueShown) << label;
    EXPECT_EQ(canvas.Pixel(stop.left, stop.top) == k.highlight, c.cancelShown) << label;
    EXPECT_EQ(canvas.Pixel(stop.right - 1, stop.bottom - 1) == k.shadow, c.cancelShown) << label;
    EXPECT_EQ(canvas.Pixel(find.left, find.top) == 0x000000u, c.findShown) << label;
  }
}

}  // namespace
}  // namespace tabulo::browse
