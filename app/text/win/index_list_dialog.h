// Insert > From Index: the active field's index as a list (every distinct
// value stored in the field across the file, or for a text field, when the
// document keeps that choice, every indexed word); the row picked goes in
// at the field's selection.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// Runs the dialog on the window's active field. A field that may not be
// changed, a container or one without a usable index gets a beep; false
// then and when the dialog is cancelled.
bool RunIndexListDialog(shell::DocRecord* doc);

}  // namespace tabulo::app
