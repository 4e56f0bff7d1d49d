// The paragraph markers of the text ruler without a screen: where the
// left, first-line and right indent markers and the tab stop markers of a
// paragraph stand on the top ruler over the text being edited, which one a
// click takes, how far a marker may be dragged and what the drag does to
// the paragraph, and the tab band's clicks: a new stop where the band is
// clicked, a stop dragged along the band or below it to remove it.
//
// The paragraph is kept in the screen's measures (16.16 pixels from the
// text's left edge, the first-line indent from the left indent, the right
// indent from the text's right edge); RulerParagraphInPoints turns it into
// the points a stored paragraph holds.
#pragma once
#include <cstdint>

#include "port_scaling.h"
#include "style_values.h"

namespace tabulo::layout {

// The ruler over the active text, in window pixels: the band's top and
// bottom (bottom = top + the ruler's text height + 3) and the text's left
// and right edges, which carry the ruler's zero and end.
struct TextRulerBand {
  int top = 0, bottom = 0, left = 0, right = 0;
};

struct MarkerBox {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool Holds(int h, int v) const { return v >= top && v < bottom && h >= left && h < right; }
};

enum IndentMarker : int { kNoIndentMarker = -1, kFirstLineMarker = 0, kLeftIndentMarker = 1, kRightIndentMarker = 2 };

// What a marker change applies to the selected paragraphs: the left and
// first-line indents, the right indent, the whole tab list.
constexpr uint16_t kRulerIndentsMode = 0x50, kRulerRightIndentMode = 0x20, kRulerTabsMode = 0x8080;

// The point a marker stands at (its rectangle is placed around it).
int IndentMarkerPoint(const TextRulerBand& band, const XParaStyle& paragraph, IndentMarker marker);
MarkerBox IndentMarkerBox(const TextRulerBand& band, const XParaStyle& paragraph, IndentMarker marker);
MarkerBox TabMarkerBox(const TextRulerBand& band, const XParaStyle& paragraph, int16_t index);

// The first of the first-line, left and right markers holding the point.
IndentMarker HitIndentMarker(const TextRulerBand& band, const XParaStyle& paragraph, int h, int v);

// A drag of an indent marker by `distance` pixels, kept within its limits
// (the text's edges, the other markers); with `option` the left marker
// moves alone and the first line stays where it was. The distance moved
// goes to *moved; the mode to apply, 0 when nothing moved.
uint16_t DragIndentMarker(const TextRulerBand& band, IndentMarker marker, int distance, bool option,
                          XParaStyle* paragraph, int* moved = nullptr);

// Whether a click falls in the tab band (below the first-line markers,
// above the indent markers, across the text).
bool InTabBand(const TextRulerBand& band, int h, int v);
// The first tab stop whose marker holds the point; -1 for none.
int16_t HitTabMarker(const TextRulerBand& band, const XParaStyle& paragraph, int h, int v);

// A click in the tab band: the stop hit, or a new stop of `kind` (with the
// decimal separator as its character) at the click, in position order; a
// stop already at that position takes its place. index -1: outside the
// band, or a 21st stop refused.
struct TabClick {
  int16_t index = -1;
  bool isNew = false;
  int offset = 0;  // from the click to the stop's position, pixels
};
TabClick ClickTabBand(const TextRulerBand& band, int h, int v, int16_t kind, int16_t decimalSeparator,
                      XParaStyle* paragraph);

// The end of a stop's drag: released below the band's bottom the stop goes
// (applied unless it was new); released on the ruler and moved, it takes
// its new place (kept before the text's right edge) and is applied; not
// moved, a new stop is applied and an old one left alone.
struct TabDrop {
  bool removed = false;
  bool apply = false;
  int16_t index = -1;  // where the stop stands now
};
TabDrop DropTabMarker(const TextRulerBand& band, int16_t index, bool isNew, int distance, int releaseV,
                      XParaStyle* paragraph);

// The ruler's paragraph in points, as the text and the stored paragraph take it.
XParaStyle RulerParagraphInPoints(const XParaStyle& screen, const shell::ScreenScale& scale);

}  // namespace tabulo::layout
