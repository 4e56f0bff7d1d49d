// The field format dialog of layout mode (template 5009) and its launcher,
// the Field Format command: how the selected field objects (or the
// defaults) show their values, with which value list and options, and how
// many repetitions in which orientation; OK applies format code 10, then
// alerts 3800 to 3802 inform of what the fields cannot show.
#pragma once
#include "doc_record.h"

namespace tabulo::app {

// The Field Format command: 1 when something was applied.
int32_t FieldFormatCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
