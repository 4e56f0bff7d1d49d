// The Font Manager's table inside the library (text drawing reads it; tests
// may adjust an entry's minimum bold size), and the realisation of a port's
// text settings as its selected font (drawing outside the text calls).
#pragma once
#include "font_table.h"
#include "grafport.h"

namespace toolbox {

FontTable& FontManagerTable();
void RealizePortFont(GrafPort* port);

}  // namespace toolbox
