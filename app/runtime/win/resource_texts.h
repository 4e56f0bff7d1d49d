// Texts of the resource library's string lists, as the views read them.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::app {

// Item `item` (from 1) of string list `list` of the resource library; empty
// past the list's end.
std::string ListItem(int16_t list, int16_t item);

}  // namespace tabulo::app
