// Fitting a value to the column it is about to be stored in. INSERT and
// UPDATE (and so positioned updates and bound parameters) store only what
// a later SELECT of that column reads back whole: a number outside the
// column type's range is refused with 22003, a text longer than the column
// or a number whose fraction an integer column would drop with 22001.
#pragma once
#include "flat_result_set.h"

// Checks a value that already has its column's kind (a number for a number
// column, text for a text column); a refusal has queued its diagnostic.
[[nodiscard]] QeStatus flatFitToColumn(const FlatRowValue& value, const FlatColumnDesc& column);
