// The text ruler of a browse window: a strip above the records (kept free
// by the content area while the layout's text ruler flag is on) that shows,
// while a field is edited, the item strip's row (text_ruler_items_view.h)
// with the field's formats and, below it, the indent and tab stop markers
// of the paragraph at the insertion point (text_ruler_view.h), and takes
// their drags, which go onto the field as the paragraph dialog's changes do.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// Draws the strip of the window, if it shows one.
void DrawTextRuler(shell::DocRecord* doc);
// The strip came or went (a mode, a layout of its own, a view flag): the
// content is placed again below it and the window drawn again; true when
// that happened.
bool PlaceTextRulerStrip(shell::DocRecord* doc);
// The periodic hook's refresh: the strip placed again when it came or went,
// else drawn again for the paragraph now at the insertion point.
void RefreshTextRuler(shell::DocRecord* doc);
// A press at window point x, y: true when the strip took it (a marker
// dragged, or a press on the strip's empty parts).
bool TextRulerClick(shell::DocRecord* doc, int x, int y, uint16_t modifiers);

}  // namespace tabulo::app
