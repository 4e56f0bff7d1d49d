// Format > Text Format in layout mode: the text format dialog over a copy
// of the current character style (the top-most selected field's or text's,
// else the document's default), applied with code 25 and Undo to the
// selection, or made the default when nothing is selected.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// 1 when something was applied.
int32_t LayoutTextFormatCommand(shell::DocRecord* doc);

// Format > Paragraph in layout mode: the paragraph dialog (and the tab
// stops dialog through its Tabs button) over the top-most selected field's
// or text's paragraph, applied with codes 24 and 22 as one Undo step, or
// made the default with nothing selected. 1 when something was applied.
int32_t LayoutParagraphCommand(shell::DocRecord* doc);
// The tab stops dialog alone over that paragraph, stop `first` chosen (-1
// none), applied with code 22 as one Undo step. 1 when something was applied.
int32_t LayoutTabStopsCommand(shell::DocRecord* doc, int first);

// The Format menu's size, style, alignment and spacing commands in layout
// mode, from the top-most selected field's or text's character style (else
// the document's default): the command's single code reaches the
// selection, or the default formats when nothing is selected. 1 when the
// command was one of them.
int32_t LayoutTextMenuCommand(shell::DocRecord* doc, uint16_t number);

}  // namespace tabulo::app
