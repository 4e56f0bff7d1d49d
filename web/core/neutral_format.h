// The fixed number, date and time conventions that normalised values of raw
// replies are written in, whatever a database's own are: '.' as the decimal
// separator (',' accepted as thousands separator on reading), dates as
// month/day/four-digit year with leading zeros, times on the 24-hour clock
// as hh:mm:ss, and "YyTt"/"NnFf" as the boolean letters.
#pragma once
#include "file_format.h"

namespace tabulo::web {

// The neutral record in the engine's format record layout; the engine reads
// the boolean letters from it because its first byte is above '0'.
TFileFormatRec InitNeutralFormat();

}  // namespace tabulo::web
