// The time format dialog of layout mode (template 5006) and its launcher,
// the Time Format command: the dialog edits a copy of the current formats'
// time format (the selected field's when one is selected) with a live
// sample and a button for the values' character style; OK applies format
// code 29, and code 25 as well when the character style was changed.
#pragma once
#include "doc_record.h"
#include "new_objects.h"

namespace tabulo::app {

// The Time Format command: 1 when something was applied.
int32_t TimeFormatCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
