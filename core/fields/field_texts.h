// The core's own texts: the placeholders the field code shows for missing
// names and unresolved relationships, the run-time texts and the default font
// names. They are kept in one table, indexed by string list and position the
// way the resource library numbers them, so the resource library's string
// tables and this code read the same words.
#pragma once
#include <cstdint>

namespace tabulo::core {

// The text of string `index` (from 1) of list `list`; empty for an unknown one.
const char* FieldResourceText(int16_t list, int16_t index);

}  // namespace tabulo::core
