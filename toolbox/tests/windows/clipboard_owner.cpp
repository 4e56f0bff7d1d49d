// The clipboard owner window of the tests (see clipboard_owner.h).
#include "clipboard_owner.h"

#include "xscrap.h"

namespace toolbox_test {
namespace {

// Forwards the clipboard messages of a hidden window to XScrap, leaving the rest to
// DefWindowProcA. Windows sends the two render messages when data promised earlier is needed, so
// delayed formats work only while this window lives.
LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWCLIPBOARD:
      XScrap::DrawClipMsg(wParam, lParam);
      return 0;
    case WM_CHANGECBCHAIN:
      XScrap::ChangeChainMsg(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_RENDERFORMAT:
      XScrap::RenderMsg(static_cast<UINT>(wParam), 0);
      return 0;
    case WM_RENDERALLFORMATS:
      XScrap::RenderAllMsg(0);
      return 0;
    case WM_DESTROYCLIPBOARD:
      XScrap::DestroyClipMsg();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

// The caller owns the window and destroys it; the result is null if creation fails. Its messages
// arrive on the thread that called this.
HWND CreateClipboardOwnerWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = OwnerProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "TabuloClipboardOwner";
  RegisterClassA(&windowClass);  // a second registration fails harmlessly
  return CreateWindowExA(0, windowClass.lpszClassName, "clipboard owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

}  // namespace toolbox_test
