// The layout-mode commands the dispatcher reaches: committing a layout's
// changes, whether it may be edited, format commands and the current tool.
#pragma once
#include "command_seam_table.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterLayoutCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

}  // namespace tabulo::app
