// The embedded-object commands the dispatcher reaches: an object's verbs,
// Insert Object, Links and Convert.
#pragma once
#include "command_seam_table.h"
#include "menu_fact_sources.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterOleCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

// The OLE links of the current record and the selected container's object.
void OleMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts);

}  // namespace tabulo::app
