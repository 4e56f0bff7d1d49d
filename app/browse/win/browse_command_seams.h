// The browse-window commands the dispatcher reaches: records and found sets,
// finds, layouts and fields of the window, the Edit menu on the active field
// (Clear and Undo on the selection in layout mode), containers and printing.
#pragma once
#include "command_seam_table.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterBrowseCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

}  // namespace tabulo::app
