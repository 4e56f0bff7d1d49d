// The launcher's one window: the background picture with four drawn buttons
// and their captions; each button carries a command of the command table.
#pragma once

#include <windows.h>

namespace launcher {

constexpr char kWindowClass[] = "CDLaunch";

bool RegisterLauncherClass(HINSTANCE instance);
// Creates, sizes, centres and shows the window; null when its pictures
// cannot be loaded.
HWND CreateLauncherWindow(HINSTANCE instance, int show);

}  // namespace launcher
