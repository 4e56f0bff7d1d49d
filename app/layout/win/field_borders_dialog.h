// The field borders dialog of layout mode (template 5011) and its
// launcher, the Field Borders command: the dialog edits a copy of the
// current formats (the sides, repetition lines and baselines a field draws
// and its fill, border pen and baseline pen, one palette picker serving the
// three); OK applies format code 11.
#pragma once
#include "doc_record.h"

namespace tabulo::app {

// The Field Borders command: 1 when something was applied.
int32_t FieldBordersCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
