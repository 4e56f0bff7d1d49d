// Every feature's dispatched handlers, put in the program's table at
// start-up: the one place that names all features' command registrations.
#pragma once
#include "command_seam_table.h"

namespace tabulo::app {

// False (and the trace names the seam) when two features claim one seam.
[[nodiscard]] bool RegisterFeatureCommandSeams(shell::SeamHandlerTable& table);

}  // namespace tabulo::app
