// What the window manager's files share: the MDI client whose children form
// the window list, and the record of a window handle.
#pragma once
#include <windows.h>

#include "xml_window.h"

namespace toolbox {

// The MDI client of the application's main frame; null without one.
HWND MdiClientWindow();
// The window record attached to a window through the "thePort" property.
WindowPtr RecordOfWindow(HWND window);
// The children of the MDI client that take part in the window list (no
// owner, a window record), top of the z-order first; calls visit(window,
// record) until it returns false.
template <class Visit>
void ForEachListedWindow(HWND first, Visit visit) {
  for (HWND window = first; window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
    if (GetWindow(window, GW_OWNER) != nullptr) continue;
    WindowPtr record = RecordOfWindow(window);
    if (record == nullptr) continue;
    if (!visit(window, record)) return;
  }
}

}  // namespace toolbox
