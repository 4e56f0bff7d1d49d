// The text commands of the Insert and Format menus (dates, times, the user
// name, sizes and the other size asked by the font size dialog, styles)
// performed on the front window's active field.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// Performs an insert or text format command on the document's active field;
// 1 when it was done.
int32_t FieldTextCommand(shell::DocRecord* doc, uint16_t number);

}  // namespace tabulo::app
