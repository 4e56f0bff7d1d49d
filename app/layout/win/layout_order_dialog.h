// Layouts > Set Layout Order (51187): the file's layouts in their order,
// moved with the Move Up and Move Down buttons, each checked when the
// layouts menu lists it (template 5020). The guests of a shared file are
// asked to close it first, and its sharing state is put back on every path.
// OK with a change writes the order, the marks and the settings' flag
// 0x2000 at once and makes the window's layout list anew.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// 1 when the order was written.
int32_t LayoutOrderMenuCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
