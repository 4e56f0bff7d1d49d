// Drag and drop in document windows over the toolbox's drag manager: the
// program's handlers on every document window, the drag of the selected
// text of the field being edited, and what a window under a drag accepts
// and does with the drop (browse and find mode: text into fields; browse
// mode: pictures, sounds and files into containers).
#pragma once
#include "doc_record.h"

namespace tabulo::app {

// At start-up, once the clipboard formats are registered: the handlers are
// chosen when a drag manager exists, the win.ini drag settings read.
void InitDragAndDrop();
// Per document window: false without a drag manager or when installing fails.
bool InstallDragHandlers(shell::DocRecord* doc);
bool RemoveDragHandlers(shell::DocRecord* doc);
// True while this program's own drag runs.
bool IsDragInProgress();
// The user's preference allows dragging text out of fields.
bool CanDragFromField();
// A press at content point (h, v) in the selected text of the field being
// edited: when the mouse moves the drag distance (or the button stays down
// the drag delay) the selected text is dragged; true then. False when the
// button came up first: the press is an ordinary click.
bool DragFromActiveField(shell::DocRecord* doc, int h, int v);
// The same for a press on the window's selected container: its items are
// dragged (whatever the preference for text says).
bool DragFromSelectedContainer(shell::DocRecord* doc, int h, int v);

}  // namespace tabulo::app
