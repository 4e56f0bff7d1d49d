// The text ruler's paragraph markers (text_ruler_markers.h).
#include "text_ruler_markers.h"

#include <algorithm>
#include <initializer_list>

#include "fixed_math.h"

namespace tabulo::layout {
namespace {

// Drawing boxes, hit tests and drag limits all round here, so they agree on a marker's pixel.
int Pixels(XFixed value) { return qte::RoundFixed(value); }

// Indent markers are 9 by 8 pixels about their point, tab markers 8 by 9.
MarkerBox IndentBoxAt(int h, int v) { return MarkerBox{v, h - 4, v + 8, h + 5}; }
MarkerBox TabBoxAt(int h, int v) { return MarkerBox{v, h - 3, v + 9, h + 5}; }

// The distance kept between low - from and high - from for each point a
// drag moves; none when the limits leave no room.
int KeepWithin(int distance, int low, int high, std::initializer_list<int> points) {
  // Each point narrows the range. With limits 100 to 299 and points 120 and 150, the distance may
  // run from -20 to 149, so a drag of -40 becomes -20.
  int least = -0x7FFFFFFF, most = 0x7FFFFFFF;
  for (int point : points) {
    least = std::max(least, low - point);
    most = std::min(most, high - point);
  }
  // std::clamp needs its lower bound not above its upper one, so this case must leave first.
  if (least > most) return 0;
  // A point already outside the limits is pulled back in, even when the distance asked for is 0.
  return std::clamp(distance, least, most);
}

}  // namespace

int IndentMarkerPoint(const TextRulerBand& band, const XParaStyle& paragraph, IndentMarker marker) {
  const XSubParaStyle& sub = paragraph.sub;
  switch (marker) {
    case kLeftIndentMarker: return band.left + Pixels(sub.leftMargin);
    // The right edge itself is outside the text, so a zero margin puts the marker on the last
    // pixel: edge 300 gives 299.
    case kRightIndentMarker: return band.right - Pixels(sub.rightMargin) - 1;
    // The first indent counts from the left margin and may be negative; the sum is rounded once,
    // not each part.
    case kFirstLineMarker: return band.left + Pixels(sub.leftMargin + sub.firstIndent);
    default: return band.left;
  }
}

MarkerBox IndentMarkerBox(const TextRulerBand& band, const XParaStyle& paragraph, IndentMarker marker) {
  const int h = IndentMarkerPoint(band, paragraph, marker);
  // The first-line marker hangs from the band's top and the other two stand at its bottom, so a
  // left and a first-line marker at the same h can each be clicked.
  return IndentBoxAt(h, marker == kFirstLineMarker ? band.top - 2 : band.bottom - 10);
}

MarkerBox TabMarkerBox(const TextRulerBand& band, const XParaStyle& paragraph, int16_t index) {
  // The empty box returned here holds no point.
  if (index < 0 || index >= paragraph.tabs.count) return MarkerBox{};
  return TabBoxAt(band.left + Pixels(paragraph.tabs.stops[index].position), band.top + 6);
}

IndentMarker HitIndentMarker(const TextRulerBand& band, const XParaStyle& paragraph, int h, int v) {
  // Where the left and right markers overlap, the left one is taken.
  for (IndentMarker marker : {kFirstLineMarker, kLeftIndentMarker, kRightIndentMarker})
    if (IndentMarkerBox(band, paragraph, marker).Holds(h, v)) return marker;
  return kNoIndentMarker;
}

uint16_t DragIndentMarker(const TextRulerBand& band, IndentMarker marker, int distance, bool option,
                          XParaStyle* paragraph, int* moved) {
  XSubParaStyle& sub = paragraph->sub;
  // All three points are read before anything changes. The paragraph is changed in place, so
  // distance counts from the paragraph as passed in, not from where an earlier call began.
  const int left = IndentMarkerPoint(band, *paragraph, kLeftIndentMarker);
  const int first = IndentMarkerPoint(band, *paragraph, kFirstLineMarker);
  const int right = IndentMarkerPoint(band, *paragraph, kRightIndentMarker);
  // The left and first-line markers stay left of the right one and of the text's end.
  const int leftMost = std::min(band.right - 1, right - 1);
  int d = 0;
  uint16_t mode = kRulerIndentsMode;
  switch (marker) {
    case kLeftIndentMarker:
      // Without the option the first line moves along and must fit as well.
      d = option ? KeepWithin(distance, band.left, leftMost, {left})
                 : KeepWithin(distance, band.left, leftMost, {left, first});
      sub.leftMargin += qte::IntToFixed(d);
      // The first indent is relative to the left margin, so it gives back what the margin gains.
      // Margin 20 and indent 10 moved by 5 become 25 and 5, and the first line stays at 30.
      if (option) sub.firstIndent -= qte::IntToFixed(d);
      break;
    case kRightIndentMarker:
      // The right marker stops one pixel to the right of whichever left-hand marker is further in.
      d = KeepWithin(distance, std::max(left, first) + 1, band.right - 1, {right});
      // The margin is measured from the right edge, so a move to the right makes it smaller.
      sub.rightMargin -= qte::IntToFixed(d);
      mode = kRulerRightIndentMode;
      break;
    case kFirstLineMarker:
      d = KeepWithin(distance, band.left, leftMost, {first});
      sub.firstIndent += qte::IntToFixed(d);
      break;
    default:
      break;
  }
  // This is the distance after limiting, which may differ from the one asked for.
  if (moved != nullptr) *moved = d;
  return d == 0 ? 0 : mode;
}

bool InTabBand(const TextRulerBand& band, int h, int v) {
  return v >= band.top + 3 && v <= band.bottom - 4 && h >= band.left && h <= band.right - 1;
}

int16_t HitTabMarker(const TextRulerBand& band, const XParaStyle& paragraph, int h, int v) {
  // The second test keeps the index within the stops even if count is too large.
  for (int16_t i = 0; i < paragraph.tabs.count && i < kMaxTabStops; ++i)
    if (TabMarkerBox(band, paragraph, i).Holds(h, v)) return i;
  return -1;
}

TabClick ClickTabBand(const TextRulerBand& band, int h, int v, int16_t kind, int16_t decimalSeparator,
                      XParaStyle* paragraph) {
  TabClick click;
  if (!InTabBand(band, h, v)) return click;
  click.index = HitTabMarker(band, *paragraph, h, v);
  if (click.index >= 0) {
    // Positive when the click lies to the right of the stop: click 137, left edge 100 and stop 35
    // give 2.
    click.offset = h - (band.left + Pixels(paragraph->tabs.stops[click.index].position));
    return click;
  }
  XTabSpec stop;
  stop.kind = kind;
  stop.alignChar = decimalSeparator;
  stop.position = qte::IntToFixed(h - band.left);
  // The stop enters the paragraph at the click, before any drag. DropTabMarker needs this index
  // and isNew to finish or undo it.
  click.index = paragraph->tabs.AddTabStop(stop);
  click.isNew = click.index >= 0;
  return click;
}

TabDrop DropTabMarker(const TextRulerBand& band, int16_t index, bool isNew, int distance, int releaseV,
                      XParaStyle* paragraph) {
  TabDrop drop;
  // This also lets a refused click, index -1, pass through without effect.
  if (index < 0 || index >= paragraph->tabs.count) return drop;
  // With the band's bottom at 30, a release at 27 is still on the ruler and one at 28 removes the
  // stop.
  if (releaseV > band.bottom - 3) {
    paragraph->tabs.RemoveTabStop(index);
    drop.removed = true;
    // Dropping a new stop only takes back what the click added, so there is nothing to apply.
    drop.apply = !isNew;
    return drop;
  }
  drop.index = index;
  if (distance == 0) {
    drop.apply = isNew;
    return drop;
  }
  XTabSpec stop = paragraph->tabs.stops[index];
  // A text 200 pixels wide allows positions 0 to 199; the lower bound of 0 keeps the clamp valid
  // when the text has no width.
  const XFixed last = qte::IntToFixed(std::max(band.right - band.left - 1, 0));
  stop.position = std::clamp(stop.position + qte::IntToFixed(distance), XFixed(0), last);
  // The moved stop may land elsewhere in the list, so its index is taken anew.
  drop.index = paragraph->tabs.ReplaceTabStop(index, stop);
  drop.apply = true;
  return drop;
}

namespace {
// The callback handed to Zoom; data must point to a ScreenScale.
XFixed FromScreen(void* data, XFixed value) {
  return shell::ZoomFixedFromScreen(*static_cast<const shell::ScreenScale*>(data), value);
}
}  // namespace

XParaStyle RulerParagraphInPoints(const XParaStyle& screen, const shell::ScreenScale& scale) {
  XParaStyle points = screen;
  // Zoom takes its data as a plain void pointer, which the const scale cannot become without a
  // cast, so a local copy is passed.
  shell::ScreenScale s = scale;
  points.Zoom(&FromScreen, &s);
  return points;
}

}  // namespace tabulo::layout
