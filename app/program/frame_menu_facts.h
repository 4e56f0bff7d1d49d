// What the frame tells the enabling rules: its windows (the active child,
// the document windows, the minimised children), the kiosk mode, the
// system's environment flags and the clipboard's types.
#pragma once
#include "menu_fact_sources.h"

namespace tabulo::app {

void FrameMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts);

}  // namespace tabulo::app
