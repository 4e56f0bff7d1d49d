// The result type of every internal operation of the ODBC libraries: 0 when the
// work succeeded, 1 when it failed and a diagnostic was queued on the calling
// thread's current error list.
#pragma once
#include <cstdint>

using QeStatus = int16_t;

constexpr QeStatus kQeSuccess = 0;
constexpr QeStatus kQeFailure = 1;
