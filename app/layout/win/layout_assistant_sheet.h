// Layouts > New Layout (51161): the layout assistant's sheet over its model
// (layout_assistant_model.h). The first page names the layout and picks
// its kind; a form and a table view go on to the field page (Move, Move
// All, Clear, Clear All, Ctrl and the arrow keys to reorder), the theme
// page and, for a table view, the finish page; an envelope goes on to its
// text with merge fields and the finish page (preview or layout mode).
// Finish makes the layout
// under its name, generates it, stores it and shows it; Cancel leaves the
// file as it was. A double click on the blank layout's row finishes at
// once.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// 1 when a layout was made.
int32_t LayoutAssistantMenuCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
