// Following the mouse while its button is held, for a view's own tracking
// of thumbs, buttons and markers.
#pragma once
#include <windows.h>

#include "doc_record.h"

namespace tabulo::app {

// Follows the mouse until its button is released, handing each position
// (window coordinates) to `moved`; while the button is held, `tick` is also
// called every `tickMs` milliseconds (a drag that scrolls the window goes on
// with the mouse still); other messages are served meanwhile.
template <typename Moved, typename Tick>
void FollowMouseTicking(shell::DocRecord* doc, unsigned tickMs, Moved moved, Tick tick) {
  HWND window = static_cast<HWND>(doc->window);
  constexpr UINT_PTR kFollowTimer = 0x7F17;
  if (tickMs > 0) ::SetTimer(window, kFollowTimer, tickMs, nullptr);
  ::SetCapture(window);
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      POINT p{short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
      if (msg.hwnd != window) ::MapWindowPoints(msg.hwnd, window, &p, 1);
      moved(int(p.x), int(p.y));
      if (msg.message == WM_LBUTTONUP) break;
      continue;
    }
    if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == kFollowTimer) {
      tick();
      continue;
    }
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(int(msg.wParam));
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  if (tickMs > 0) ::KillTimer(window, kFollowTimer);
  if (::GetCapture() == window) ::ReleaseCapture();
}

// Follows the mouse until its button is released, handing each position
// (window coordinates) to `moved`; other messages are served meanwhile.
template <typename Moved>
void FollowMouse(shell::DocRecord* doc, Moved moved) {
  FollowMouseTicking(doc, 0, moved, [] {});
}

}  // namespace tabulo::app
