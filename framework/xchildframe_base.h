// The base of the document child frames: the toolbox library's MDI child
// with its QuickDraw port (a port window). The port is opened with the
// window and closed with it, and a paint makes it the current port around
// the window's DrawPort.
#pragma once
#include "port_window.h"
