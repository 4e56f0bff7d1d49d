// The Font Manager's table inside the library (text drawing reads it; tests
// may adjust an entry's minimum bold size).
#pragma once
#include "font_table.h"

namespace toolbox {

FontTable& FontManagerTable();

}  // namespace toolbox
