// Today's date and the time of day against a date or time a page names, both
// read as the open database reads its own: the text in the file's date order
// and separators (or its time format), then day numbers or seconds through
// the host's conversions, so a database of day-first dates compares
// "18/12/2026" as the eighteenth of December.
#pragma once
#include <cstdint>
#include <string>

#include "char_buffer.h"
#include "page_services.h"

namespace tabulo::web {

class WebHost;

// False when the database is not open or the text reads as no date (or
// no time); `now` and `named` are then left as they were.
[[nodiscard]] bool ReadDatabaseDate(WebHost& host, const CharBuffer& database, const LocalDateTime& clock,
                                    const std::string& text, ClockReading& reading);
[[nodiscard]] bool ReadDatabaseTime(WebHost& host, const CharBuffer& database, const LocalDateTime& clock,
                                    const std::string& text, ClockReading& reading);

}  // namespace tabulo::web
