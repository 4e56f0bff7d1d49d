// The item strip of layout mode's text ruler: a band above the content,
// shown with the graphic and text rulers, holding the font, size and unit
// boxes and the buttons of the styles, the alignments and the tab kinds,
// drawn from the resource library's item rectangles and image list. While
// a text is typed the strip shows its font, size, styles and alignment and
// its buttons act on it through the menu commands; the tab-kind buttons
// choose the kind the ruler's clicks give new stops (kept for the window
// in its record, browse's ruler giving it too).
// Without a typed text only the unit box answers.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// Draws the strip of a window that shows it (in its own device context).
void DrawLayoutRulerItems(shell::DocRecord* doc);
// A press at window point (x, y): true when it fell on the strip.
bool LayoutRulerItemsClick(shell::DocRecord* doc, int x, int y, uint16_t modifiers);

}  // namespace tabulo::app
