// The table view dialog (template 5026): a layout's table options and
// fixed row height, written for the layout on OK.
#pragma once
#include <cstdint>

#include "window_layout.h"

namespace tabulo::app {

// The window's layout: its stored table settings shown; on OK written and
// its options the window's. *rowHeightUnit: the unit the row height shows
// in, the one chosen on OK. True for OK (the write's error shown).
bool RunTableViewDialog(layout::WindowLayout* layout, uint8_t* rowHeightUnit);

}  // namespace tabulo::app
