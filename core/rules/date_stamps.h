// Calculations that use today's date are computed again once a day: a file
// holding such calculations keeps the date they were last computed on (its
// date stamp, the text month/day/year under [2][253]), and a document whose
// stamp is not today's has them recomputed in every record when it opens.
// A guest asks the file's host (request 41), which checks and moves the
// stamp in the one file, so that each day only the first user recomputes.
//
// Today's date comes from the caller (the program's open reads the clock
// once the user was let in; tests give their own day).
#pragma once
#include <cstdint>

#include "core/calendar.h"
#include "records/record_set.h"

namespace tabulo::core {

// The stamp text of a day: month, day and year without leading zeros,
// joined by slashes (3/14/2001), length-prefixed.
void TodayText(const calendar::LocalTime& today, uint8_t* text);

// Whether the file in `slot` holds calculations that depend on today's date
// and its stamp is not `today` (or missing); such a file's stamp becomes
// `today`. A file without them keeps no stamp. A stamp the disk refused
// answers its engine error in `error` (the recomputation is still due).
bool TakeDateStamp(int16_t slot, const uint8_t* today, int16_t* error);

// The calculations depending on today's date computed again in every record
// of the document; the first store error, or 0.
[[nodiscard]] int16_t RecalcDateDependents(DocRecord* document);

// At a document's opening: the stamp checked (by the host for a hosted
// file) and the calculations recomputed when it was not today's. Answers
// the first error, or 0.
[[nodiscard]] int16_t CheckDateStamp(DocRecord* document, const uint8_t* today);
// The same with today's date from the local clock.
[[nodiscard]] int16_t CheckTodaysDateStamp(DocRecord* document);

}  // namespace tabulo::core
