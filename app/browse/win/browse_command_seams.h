// The browse-window commands the dispatcher reaches: records and found sets,
// finds, layouts and fields of the window, the Edit menu on the active field
// (Clear and Undo on the selection in layout mode), containers and printing.
#pragma once
#include "command_seam_table.h"
#include "menu_fact_sources.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterBrowseCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

// The window's browse state, the active field and the paste's type (after
// the frame's facts: it reads the clipboard's types).
void BrowseMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts);

// The front document's record number entry ended and its active field left
// (`commit`: its text stored); false when the field refuses to leave. The
// views below reach it as ExitActiveField (subsystem_seams.h).
bool ExitBrowseActiveField(bool commit, bool ask);

}  // namespace tabulo::app
