// The scroll bars of a document window and the grow box between them: the
// vertical bar down the right edge, kept in step with the record display
// after every drawing (its range through the 32-bit scroll value, so that
// long lists stay within what the bar counts); the horizontal one in the
// bottom bar's row right of its buttons, over the layout's width; the grow
// box in the bottom-right corner sizes the window. The bars' thumbs dragged
// or released scroll the records.
#pragma once
#include "doc_record.h"
#include "layout_scroll_bars.h"

namespace tabulo::browse {

void UpdateBrowseScrollBar(shell::DocRecord* doc);
// The thumb at its tracked position; false when browse mode does not take it.
bool BrowseThumbMoved(shell::DocRecord* doc, bool horizontal);
// Makes, places and shows the vertical bar and the grow box, and the
// horizontal bar in browse and find mode (hidden in the other modes); gives
// where the bottom bar's own band ends on the right (client pixels).
int PlaceWindowScrollControls(shell::DocRecord* doc);
void ForgetBrowseScrollBar(const shell::DocRecord* doc);
// Layout mode scrolls by the window's origin: its bars take the ranges it
// gives (pixels; the vertical one through the 32-bit value), and a thumb
// released is read back as such a value; false without the bar.
void SetWindowScrollBars(shell::DocRecord* doc, const layout::LayoutScrollBars& bars);
bool WindowScrollThumb(shell::DocRecord* doc, bool horizontal, int32_t* position);

}  // namespace tabulo::browse
