// Reading one value text of a raw reply as the number, date or time the
// driver hands to the engine. A text that does not name a value the driver
// can hold (a number past the double's range, 2/30/2021, 24:00:00) reads as
// false: the caller gives NULL with a warning rather than another value.
#pragma once
#include <string>

#include "qvp_raw_reply.h"

[[nodiscard]] bool qvpReadNumberText(const std::string& text, double* number);
// m/d/yyyy, a four-digit year from 1 to 9999 and a day of that month.
[[nodiscard]] bool qvpReadDateText(const std::string& text, QvpDate* date);
// h:m:s on a 24-hour clock, or with "AM"/"PM" on a 12-hour one ("12:00:00 AM"
// is midnight, "12:00:00 PM" noon).
[[nodiscard]] bool qvpReadTimeText(const std::string& text, QvpTime* time);
