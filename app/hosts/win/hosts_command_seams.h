// The sharing and plug-in commands the dispatcher reaches: File > Sharing
// and the plug-ins' menu items.
#pragma once
#include "command_seam_table.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterHostsCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

}  // namespace tabulo::app
