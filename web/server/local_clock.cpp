// The local clock of the logs; see local_clock.h.
#include "local_clock.h"

#include "core/calendar.h"

namespace tabulo::web {

LogClock LocalLogClock() {
  const calendar::LocalTime now = calendar::LocalNow();
  return LogClock{now.year, now.month, now.day, now.hour, now.minute, now.second, now.biasMinutes};
}

}  // namespace tabulo::web
