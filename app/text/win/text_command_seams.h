// The text commands the dispatcher reaches: the Format menu's text commands,
// Paste Special and opening the link at the selection.
#pragma once
#include "command_seam_table.h"
#include "menu_fact_sources.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterTextCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

// The current text format, for the marks of the text format items.
void TextMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts);

}  // namespace tabulo::app
