// The script commands the dispatcher reaches: a script of the Scripts menu
// performed, the running or paused script halted.
#pragma once
#include "command_seam_table.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterScriptCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

}  // namespace tabulo::app
