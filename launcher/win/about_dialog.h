// The launcher's About box: the program's own version block shown in the
// dialog "AboutBox".
#pragma once

#include <windows.h>

namespace launcher {

void ShowAboutDialog(HINSTANCE instance, HWND owner);

}  // namespace launcher
