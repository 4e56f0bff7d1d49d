// The access commands the dispatcher reaches: changing the password, the
// privileges editor and the access overview.
#pragma once
#include "command_seam_table.h"
#include "menu_fact_sources.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterPasswordCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

// The privileges of the user's password for the document.
void PasswordMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts);

}  // namespace tabulo::app
