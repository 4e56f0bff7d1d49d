// What the display programs share (see demo_support.h).
#include "demo_support.h"

#include <cstring>

namespace toolbox_demo {

// Runs windows by hand for small programs: waiting messages are dispatched until the queue is
// empty, and the serving loop alternates that with short waits, so windows stay responsive while
// the stop file is polled.
void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

WindowPtr OpenWindow(int left, int top, int right, int bottom, int32_t refCon, const unsigned char* title) {
  const XNRect bounds{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                      static_cast<int16_t>(right)};
  return XMLWindow::NewWindow(nullptr, &bounds, title, TRUE, 0, kInFrontOfAllWindows, TRUE, refCon, FALSE, FALSE);
}

std::string StopFileArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--stop-file") == 0) return argv[i + 1];
  return std::string();
}

void ServeUntilStopFile(const std::string& stopFile) {
  // 600 waits of up to 100 ms make at most about a minute of waiting; input ends a wait early and
  // uses up its turn.
  for (int waited = 0; waited < 600; ++waited) {
    if (!stopFile.empty() && GetFileAttributesA(stopFile.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    PumpMessages();
  }
}

}  // namespace toolbox_demo
