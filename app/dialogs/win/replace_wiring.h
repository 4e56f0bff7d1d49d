// Records > Replace and Omit Multiple in the running program: the browse
// window's active field, records and alerts handed to the replace command
// and the record number dialog.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// Records > Replace on the window's active field; its code (shown already).
int16_t ReplaceFieldContentsCommand(shell::DocRecord* doc);
// Records > Omit Multiple: a count of records from the current one.
int16_t OmitMultipleCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
