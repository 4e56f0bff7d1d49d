// The access commands the dispatcher reaches: changing the password, the
// privileges editor and the access overview.
#pragma once
#include "command_seam_table.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterPasswordCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

}  // namespace tabulo::app
