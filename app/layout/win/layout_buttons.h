// Buttons in layout mode: the selection defined as a button through the
// button definition dialog, from the button tool's new object (removed
// again when the dialog is cancelled) and from a double click on a button
// (its stored step shown, changed as one step for Undo).
#pragma once
#include <cstdint>

#include "doc_record.h"
#include "window_layout.h"

namespace tabulo::app::layout_mode {

// The selection defined as a button; true when the dialog's OK stored it.
bool DefineButtonOnSelection(shell::DocRecord* doc, layout::WindowLayout* layout);
// The button tool's object just added at `index` (selected alone, its
// Undo begun): defined as a button, or removed when that is cancelled.
void FinishNewButton(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index);

}  // namespace tabulo::app::layout_mode

namespace tabulo::app {
// Format > Button: the front layout's selection defined as a button; 1
// when stored.
int32_t LayoutButtonCommand(shell::DocRecord* doc);
}  // namespace tabulo::app
