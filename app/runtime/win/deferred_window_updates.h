// The program's deferred update list: the pending update area of a window
// whose paint may not run now is taken out of Windows and out of the
// emulated window's own update area, kept, and given back when paints may
// run again (the periodic work, the window's next paint), so nothing a
// put-off paint should have drawn is lost.
#pragma once
#include <windows.h>

namespace tabulo::app {

void InitDeferredUpdates();
void FreeDeferredUpdates();
void SuspendWindowUpdate(HWND window);
// One window's area, or with null every listed window's.
void RestoreWindowUpdates(HWND window);
void ScrollUpdateRegion(HWND window, int dh, int dv);
// A closing window's record goes without giving anything back.
void DropWindowUpdates(HWND window);
bool WindowUpdateSuspended(HWND window);

}  // namespace tabulo::app
