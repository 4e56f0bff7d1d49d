// The local time and the time zone's bias, as the logs' time stamps want them.
#pragma once
#include "web_log.h"

namespace tabulo::web {

LogClock LocalLogClock();

}  // namespace tabulo::web
