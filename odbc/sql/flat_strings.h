// The SQL engine's own message texts (numbers 3800 to 4099). The engine's
// connection answers them through getDriverResourceStr, so diagnostics that
// name them read the texts below.
#pragma once
#include <cstdint>

// The text of an engine message, or "" when there is none.
const char* flatResourceText(uint16_t number);
