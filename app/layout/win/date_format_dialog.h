// The date format dialog of layout mode (template 5005) and its launcher,
// the Date Format command: the dialog edits a copy of the current formats'
// date format (the selected field's when one is selected) with a live
// sample and a button for the values' character style; OK applies format
// code 28, and code 25 as well when the character style was changed.
#pragma once
#include "doc_record.h"
#include "new_objects.h"

namespace tabulo::app {

// The Date Format command: 1 when something was applied.
int32_t DateFormatCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
