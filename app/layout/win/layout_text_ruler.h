// The text ruler of layout mode: while a text object is typed and the
// window shows the text ruler with its graphic rulers, the top ruler over
// the text carries the markers of the text's own paragraph (its indents
// and tab stops) and takes their presses, as the browse window's strip
// does over an edited field; the changes are stored in the text's
// paragraph as one Undo step each, and double clicks open the paragraph
// and tab stops dialogs over the text.
#pragma once
#include <windows.h>

#include <cstdint>

#include "doc_record.h"
#include "layout_records.h"

namespace tabulo::app {

// The markers over the top ruler (the content's coordinates, drawn into `dc`).
void DrawLayoutTextRulerMarkers(shell::DocRecord* doc, HDC dc);
// A press at (h, v), the content's coordinates: true when the text ruler took it.
bool LayoutTextRulerMouseDown(shell::DocRecord* doc, int h, int v, uint16_t modifiers);
// The character style of the text being typed under the text ruler; false
// when none is typed (or the window shows no text ruler).
bool TypedTextCharStyle(shell::DocRecord* doc, layout::TextCharStyle* style);
// The paragraph dialog over the typed text: true when it changed the text.
bool LayoutTypedParagraphDialog(shell::DocRecord* doc);

}  // namespace tabulo::app
