// CDLAUNCH, the distribution CD's launcher: refuses to run on Windows 3 and
// earlier, brings an already running copy to the front instead of starting
// a second one, then shows its window until the window is closed.
#include <windows.h>

#include "command_table.h"
#include "launcher_window.h"

namespace {

bool WindowsTooOld() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  // The major number as the system reports it to this program.
  return GetVersionExA(&version) && version.dwMajorVersion <= 3;
}

// True when a copy was already running and was brought to the front.
bool BringRunningCopyForward() {
  HWND running = FindWindowA(launcher::kWindowClass, nullptr);
  if (running == nullptr) return false;
  if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
  SetForegroundWindow(GetLastActivePopup(running));
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  if (WindowsTooOld()) {
    char text[256] = "";
    LoadStringA(instance, launcher::kStringNeedsNewerWindows, text, sizeof text);
    MessageBoxA(nullptr, text, "CDLaunch", MB_OK | MB_ICONSTOP);
    return 1;
  }
  if (BringRunningCopyForward()) return 0;
  if (!launcher::RegisterLauncherClass(instance)) return 1;
  HWND window = launcher::CreateLauncherWindow(instance, show);
  if (window == nullptr) return 1;
  HACCEL accelerators = LoadAcceleratorsA(instance, "CDLaunch");
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (!TranslateAcceleratorA(window, accelerators, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return static_cast<int>(message.wParam);
}
