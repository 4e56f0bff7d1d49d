// The layout-mode commands the dispatcher reaches: committing a layout's
// changes, whether it may be edited, format commands and the current tool.
#pragma once
#include "command_seam_table.h"
#include "menu_fact_sources.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterLayoutCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

// Layout mode's selection, its summary and the current tool.
void LayoutMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts);

}  // namespace tabulo::app
