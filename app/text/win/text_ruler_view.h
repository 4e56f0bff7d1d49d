// The text ruler over an edited text: the indent and tab stop markers of
// the paragraph at the insertion point, and their drags, which go onto the
// text as the paragraph dialog's changes do. They serve any ruler over an
// edited text (browse mode's strip above the records, browse_text_ruler.h,
// and layout mode's top ruler over a text being typed): the surface says
// where the ruler is drawn and where its changes go. The item strip's row
// above them is text_ruler_items_view.h.
#pragma once
#include <windows.h>

#include <cstdint>

#include "doc_record.h"
#include "port_scaling.h"
#include "style_values.h"
#include "text_ruler_items_view.h"
#include "text_format.h"
#include "text_ruler_markers.h"

namespace tabulo::app {

// The item strip's formats of the selection in the text edited in the
// window (a field, or a layout text being typed); false when none is.
bool ShowEditedSelection(shell::DocRecord* doc, RulerItemsShown* shown);
// The item strip's formats of a selection's format `read`: its font, size,
// styles and alignment, none where they are mixed.
void ShowSelectionFormat(shell::DocRecord* doc, const shell::TextFormatState& read, RulerItemsShown* shown);

// A ruler over an edited text: its band over the text (in the surface's
// coordinates) and the paragraph shown, in the screen's measures at `scale`.
struct RulerText {
  layout::TextRulerBand band;
  XParaStyle paragraph;
  shell::ScreenScale scale;
  int16_t tabKind = kTabLeft;  // the kind a click on the empty tab band gives its new stop
};

// Where a ruler is drawn and what its changes go to.
class TextRulerSurface {
 public:
  virtual ~TextRulerSurface() = default;
  // The ruler drawn again with the markers of `shown`.
  virtual void Show(const RulerText& text, const XParaStyle& shown) = 0;
  // The changed paragraph, in points, onto the text: the indents or the
  // tab stops as `mode` says (layout::kRulerIndentsMode...); true when done.
  virtual bool Apply(const XParaStyle& points, uint16_t mode) = 0;
  // The paragraph dialog (stop -1) or the tab stops dialog with `stop` chosen.
  virtual bool OpenDialog(int16_t stop) = 0;
  // A window point in the band's coordinates.
  virtual POINT FromWindow(int x, int y) = 0;
};

// The markers of `shown` over the text's band.
void DrawTextRulerMarkers(HDC dc, const RulerText& text, const XParaStyle& shown);
// A press at (h, v), the band's coordinates: a double click opens the
// dialog of the marker or stop under it, an indent marker is dragged (with
// Alt the first line stays), a press in the tab band takes or adds a stop
// and drags it (off the band below, it goes; a 21st beeps); a new stop
// takes the text's tab kind and the local decimal separator.
void TextRulerPress(shell::DocRecord* doc, const RulerText& text, TextRulerSurface& surface, int h, int v,
                    uint16_t modifiers);

}  // namespace tabulo::app
