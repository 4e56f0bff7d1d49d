// Where a document window's content stands: its client area less the
// status strip at the left and the bottom bar, and the content marked to be
// drawn again together with what the strip and the bar show.
#pragma once

#include "doc_record.h"

namespace tabulo::browse {

// The height of the text ruler's strip above the records: shown in browse
// and find mode while the layout's text ruler flag is on, else 0.
int TextRulerStripHeight(const shell::DocRecord* doc);

// The content rectangle follows the window's client area.
void PlaceDocContent(shell::DocRecord* doc);
void InvalDocRect(shell::DocRecord* doc);

}  // namespace tabulo::browse
