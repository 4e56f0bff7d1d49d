// Layouts > Set Tab Order in a document window: a small modeless dialog
// (template 15999) beside the layout, an arrow left of each field
// repetition with its number, typed numbers (edit mode) or clicks in turn
// (create mode); OK stores the order with the layout, Cancel drops it.
// One window at a time is in tab-order mode.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// Opens the dialog on the window's layout (1 when it was opened).
int32_t TabOrderCommand(shell::DocRecord* doc);
// Whether the window is in tab-order mode; whether some window is.
bool TabOrderOpenIn(const shell::DocRecord* doc);
bool TabOrderEditorUp();
// Clicks (content coordinates) and keys (Macintosh character codes) of
// the window in tab-order mode; true when taken.
bool TabOrderMouseDown(shell::DocRecord* doc, int h, int v);
bool TabOrderKeyDown(shell::DocRecord* doc, uint32_t character);
// The arrows, drawn over the layout.
void DrawTabOrderArrows(shell::DocRecord* doc);
// The window goes: its tab order is dropped.
void ForgetTabOrderWindow(const shell::DocRecord* doc);

}  // namespace tabulo::app
