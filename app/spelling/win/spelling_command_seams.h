// The spelling commands the dispatcher reaches: checking records, a
// selection or the word just typed, the user dictionary and the choice of
// dictionaries.
#pragma once
#include "command_seam_table.h"

namespace tabulo::app {

[[nodiscard]] bool RegisterSpellingCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken);

}  // namespace tabulo::app
