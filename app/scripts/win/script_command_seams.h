// The script commands the dispatcher reaches: a script of the Scripts menu
// performed, the running or paused script halted.
#pragma once
#include "command_seam_table.h"
#include "menu_fact_sources.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterScriptCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

// Whether a script runs and whether it is paused.
void ScriptMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts);

}  // namespace tabulo::app
