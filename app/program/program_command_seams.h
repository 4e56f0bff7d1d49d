// The program's own seams of the dispatcher: the active field, alerts, the
// application's preferences and formats, the About box, keys sent to a
// field, the document's view flags.
#pragma once
#include "command_seam_table.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterProgramCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

}  // namespace tabulo::app
