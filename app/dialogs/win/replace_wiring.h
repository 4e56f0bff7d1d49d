// Records > Replace in the running program: the browse window's active
// field, records and alerts handed to the replace command.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// Records > Replace on the window's active field; its code (shown already).
int16_t ReplaceFieldContentsCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
