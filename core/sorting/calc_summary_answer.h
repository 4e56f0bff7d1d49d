// The summary function's answer over the record machinery: the value a
// summary field shows for the record a formula runs for, read by the same
// summary computation that layouts, printing and exporting use, so a
// calculation and a sub-summary part show the same total.
#pragma once
#include <string>

#include "calc/calc_field_source.h"

namespace tabulo::core {

// Over the found set of the evaluated record set (breakField null), or over
// the current record's group at the break field's level of the sort order.
// False without a record set behind the source, for a summary or break
// field of another document, and when the found set is not sorted by the
// break field. The text is in the summary's document's formats.
bool CalcSummaryValue(CalcFieldSource* source, const CalcFieldRef& summary, const CalcFieldRef* breakField,
                      std::string* value, DocRecord** valueDocument);

}  // namespace tabulo::core
