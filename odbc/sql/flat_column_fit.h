// Fitting a value to the column it is about to be stored in. INSERT and
// UPDATE (and so positioned updates and bound parameters) store only what
// a later SELECT of that column reads back whole: a number outside the
// column type's range is refused with 22003, a text longer than the column
// with 22001, a date outside the years 1 to 9999 with 22008. A fraction
// that an integer column cannot hold follows the rule of the application's
// ODBC version for values it sends: an ODBC 3 application's value is refused
// with 22001, an ODBC 2 application's keeps its whole part (towards zero)
// with the warning 01S07. The time of a timestamp stored into a date
// column, and its day in a time column, is dropped with 01S07.
#pragma once
#include "flat_result_set.h"

// What becomes of a fraction an integer column cannot hold.
enum class FlatFractionLoss { kWarn, kRefuse };

// Fits a value that already has its column's kind (a number for a number
// column, text for a text column); a refusal has queued its diagnostic.
[[nodiscard]] QeStatus flatFitToColumn(FlatRowValue* value, const FlatColumnDesc& column,
                                       FlatFractionLoss fractionLoss);
