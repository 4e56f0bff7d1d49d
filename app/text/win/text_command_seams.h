// The text commands the dispatcher reaches: the Format menu's text commands,
// Paste Special and opening the link at the selection.
#pragma once
#include "command_seam_table.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterTextCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

}  // namespace tabulo::app
