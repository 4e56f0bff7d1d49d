// The spelling commands the dispatcher reaches: checking records, a
// selection or the word just typed, the user dictionary and the choice of
// dictionaries.
#pragma once
#include "command_seam_table.h"
#include "menu_fact_sources.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterSpellingCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

// Whether the speller was loaded and the document names its dictionaries.
void SpellingMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts);

}  // namespace tabulo::app
