// Test programs that open windows run on a desktop of their own. Wine starts
// the window system's desktop process for a desktop with the display of the
// process that first uses it; on the shared default desktop that may be a
// program started without a display (or one whose display is gone), and no
// window could be made. A desktop per test program is bound to its own display.
#pragma once
#include <windows.h>

#include <cstdio>

inline bool TabuloUseOwnDesktop() {
  char name[64];
  std::snprintf(name, sizeof name, "tabulo-tests-%lu", ::GetCurrentProcessId());
  HDESK desktop = ::CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  return desktop != nullptr && ::SetThreadDesktop(desktop);
}
