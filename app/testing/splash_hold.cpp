// The splash held for its photograph; its place goes to the trace first.
#include "splash_hold.h"

#include "about_drawing.h"

namespace tabulo::app {

void HoldSplashIfAsked(HWND splash) {
  char path[MAX_PATH] = {};
  DWORD length = ::GetEnvironmentVariableA("TABULO_SPLASH_HOLD", path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  LogAboutPlace(splash, "splash held");
  DWORD start = ::GetTickCount();
  while (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && ::GetTickCount() - start < 60000) {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
}

}  // namespace tabulo::app
