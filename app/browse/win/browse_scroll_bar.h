// The scroll bars of a browse window: the vertical one is the window's own
// bar, kept in step with the record display after every drawing (its range
// through the 32-bit scroll value, so that long lists stay within what the
// bar counts); the horizontal one a scroll bar control in the bottom bar's
// row right of its buttons, over the layout's width. Their thumbs dragged or
// released scroll the records.
#pragma once
#include "doc_record.h"

namespace tabulo::browse {

void UpdateBrowseScrollBar(shell::DocRecord* doc);
// The thumb at its tracked position; false when browse mode does not take it.
bool BrowseThumbMoved(shell::DocRecord* doc, bool horizontal);
// Makes, places and shows the horizontal bar in browse and find mode (true),
// hides it in the other modes (false).
bool PlaceBrowseHorizontalBar(shell::DocRecord* doc);
void ForgetBrowseScrollBar(const shell::DocRecord* doc);

}  // namespace tabulo::browse
