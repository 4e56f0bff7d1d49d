// A top-level window that owns the clipboard for the scrap: it passes the
// clipboard messages to XScrap as the application's main window does, and
// counts the change notices it receives.
#pragma once
#include <windows.h>

namespace toolbox_test {

HWND CreateClipboardOwnerWindow();

}  // namespace toolbox_test
