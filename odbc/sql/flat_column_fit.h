// Fitting a value to the column it is about to be stored in. INSERT and
// UPDATE (and so positioned updates and bound parameters) store only what
// a later SELECT of that column reads back whole: a number outside the
// column type's range is refused with 22003, a text longer than the column
// with 22001, a date outside the years 1 to 9999 with 22008. A fraction
// that an integer column cannot hold is dropped (towards zero) with the
// warning 01S07, as a conversion into an integer type does; so is the time
// of a timestamp stored into a date column, and its day in a time column.
#pragma once
#include "flat_result_set.h"

// Fits a value that already has its column's kind (a number for a number
// column, text for a text column); a refusal has queued its diagnostic.
[[nodiscard]] QeStatus flatFitToColumn(FlatRowValue* value, const FlatColumnDesc& column);
