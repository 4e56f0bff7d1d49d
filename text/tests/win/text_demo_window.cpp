// The demo window: the drawing library and the engine's seams around one
// window, in the order they must start and stop.
#include "text_demo_window.h"

#include <cstring>

#include "toolbox_text_ports.h"
#include "xml_library.h"
#include "xqd.h"
#include "xscrap.h"

namespace text_toolbox {

bool TextDemoWindow::Open(int argc, char** argv, const char* className, const char* title, WNDPROC procedure) {
  // The loop stops one short of the last argument because the option needs a value after it. If it
  // is given twice, the later one wins.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--stop-file") == 0) stopFile_ = argv[i + 1];
  if (!XMLLibraryProcessAttach(GetModuleHandleA(nullptr))) return false;
  XQD::InitGraf();

  WNDCLASSA windowClass{};
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  // Without WS_VISIBLE the window stays hidden until Show, which lets the caller build its text
  // first. The size covers the caption and border too, so the client area is smaller.
  window_ = CreateWindowExA(0, className, title, WS_OVERLAPPED | WS_CAPTION, 60, 60, 460, 160, nullptr, nullptr,
                            windowClass.hInstance, nullptr);
  if (window_ == nullptr) return false;
  XScrap::Init(window_, nullptr);

  port_ = XQD::NewGrafPort();
  XQD::SetHWND(port_, window_);
  XQD::SetDC(port_, nullptr);
  XQD::SetPortKind(port_, kWindowPortKind);
  XQD::OpenPort(port_);
  XQD::SetPort(port_);
  BindToolboxTextPorts();
  return true;
}

POINT TextDemoWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  // This sends a pending paint straight to the window procedure, so the first drawing happens
  // before Show returns.
  UpdateWindow(window_);
  SetForegroundWindow(window_);
  SetFocus(window_);
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  return origin;
}

void TextDemoWindow::Run(DWORD milliseconds) {
  DWORD started = GetTickCount();
  for (;;) {
    MSG message;
    // The queue is emptied before the stop conditions are looked at. TranslateMessage is what
    // turns key-downs into the WM_CHAR messages that carry typed text.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (!stopFile_.empty() && GetFileAttributesA(stopFile_.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    if (GetTickCount() - started > milliseconds) break;
    // Waits for input, but at most 100 ms, so an idle window still notices the stop file soon.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
  XQD::SetPort(port_);
}

// The seams are unbound while the port still exists, and the scrap and port go before their
// window. The libraries started first in Open stop last.
void TextDemoWindow::Close() {
  UnbindToolboxTextPorts();
  XScrap::StopWinScrap();
  XQD::ClosePort(port_);
  XQD::DeleteGrafPort(port_);
  DestroyWindow(window_);
  XQD::ShutDownGraf();
  XMLLibraryProcessDetach();
}

void TextDemoWindow::SelectPort() const { XQD::SetPort(port_); }

// Static, since a window procedure has no object to call it on; true tells it that the message is
// finished.
bool TextDemoWindow::ForwardClipboardMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWCLIPBOARD: XScrap::DrawClipMsg(wParam, lParam); return true;
    case WM_CHANGECBCHAIN:
      XScrap::ChangeChainMsg(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam));
      return true;
    case WM_RENDERFORMAT: XScrap::RenderMsg(static_cast<UINT>(wParam), 0); return true;
    case WM_RENDERALLFORMATS: XScrap::RenderAllMsg(0); return true;
    case WM_DESTROYCLIPBOARD: XScrap::DestroyClipMsg(); return true;
    default: return false;
  }
}

}  // namespace text_toolbox
