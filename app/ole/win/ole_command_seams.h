// The embedded-object commands the dispatcher reaches: an object's verbs,
// Insert Object, Links and Convert.
#pragma once
#include "command_seam_table.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterOleCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

}  // namespace tabulo::app
