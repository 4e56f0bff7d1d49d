// The vertical scroll bar of a browse window: the window's own bar, kept in
// step with the record display after every drawing (its range through the
// 32-bit scroll value, so that long lists stay within what the bar counts),
// and the thumb dragged or released scrolling the records.
#pragma once
#include "doc_record.h"

namespace tabulo::browse {

void UpdateBrowseScrollBar(shell::DocRecord* doc);
// The thumb at its tracked position; false when browse mode does not take it.
bool BrowseThumbMoved(shell::DocRecord* doc);
void ForgetBrowseScrollBar(const shell::DocRecord* doc);

}  // namespace tabulo::browse
