// The floating palette's and the pop-up value list's window procedures.
#include "exported_window_procs.h"

#include <afxwin.h>

#include "choice_fields.h"
#include "command_wiring.h"
#include "event_log.h"
#include "frame_commands.h"
#include "key_events.h"
#include "layout_mode.h"
#include "port_window.h"
#include "subsystem_seams.h"
#include "xevt.h"
#include "xml_window.h"

namespace tabulo::app {
namespace {

// WM_CLOSE runs this command through the application and returns, so closing the palette does not
// reach DefWindowProcA, which would destroy the window.
constexpr UINT kHideSizePalette = 51199;

// GetKeyState sets the top bit of its signed 16-bit result while a key is held, so a held key
// reads as negative. The low toggle bit alone leaves the value positive.
bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

// A case that returns 0 keeps its message from DefWindowProcA. Arrows and Delete produce no
// WM_CHAR, so they are taken at WM_KEYDOWN, while typed characters and Return arrive through
// WM_CHAR. Both routes end in LayoutSizePaletteKey.
LRESULT CALLBACK FloatWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      // The palette's content is drawn through its port, the caller's port kept.
      XPaintThroughPort(window, XMLWindow::GetWindowPtr(window), [window] {
        if (IsLayoutSizePalette(window)) PaintLayoutSizePalette();
      });
      return 0;
    case WM_CLOSE: PerformCommand(AfxGetApp(), kHideSizePalette); return 0;
    case WM_ACTIVATEAPP:
      if (wParam) {
        if (CWnd* main = AfxGetMainWnd())
          ::SetWindowPos(main->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        ExitActiveField(false, false);
      } else if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN ||
                 wParam == VK_DELETE) {
        // The empty KeyState and the false below mean that held modifiers do not change what an
        // arrow or Delete does here. A key that fails to translate is dropped.
        shell::TranslatedKey key;
        if (shell::TranslateKeyDown(int(wParam), int32_t(lParam), shell::KeyState{}, &key)) {
          LogEvent("size-palette key %d", key.code);
          LayoutSizePaletteKey(uint32_t(key.code), false);
        }
      }
      return 0;
    case WM_CHAR: {
      // Return comes as Enter (3): it commits and gives the keys back.
      const uint32_t character = wParam == '\r' ? 3u : uint32_t(wParam);
      LogEvent("size-palette key %u shift %d", unsigned(character), KeyDown(VK_SHIFT) ? 1 : 0);
      LayoutSizePaletteKey(character, KeyDown(VK_SHIFT));
      return 0;
    }
    case WM_MOUSEMOVE: XEvt::FixCursor(); return 0;
    case WM_LBUTTONDOWN:
      ::SetCapture(window);
      // LOWORD and HIWORD are unsigned, so the int16_t cast restores the sign: 0xFFFE becomes -2,
      // not 65534.
      LogEvent("size-palette click %d %d", int(int16_t(LOWORD(lParam))), int(int16_t(HIWORD(lParam))));
      if (IsLayoutSizePalette(window)) LayoutSizePaletteClick(int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONUP: ::ReleaseCapture(); return 0;
    case WM_NULL: return 0;
    default: return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK PopupListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: {
      shell::PopupListKey key;
      // A key the translation refuses is swallowed and the list stays open.
      if (!shell::TranslatePopupListKey(int(wParam), int32_t(lParam), KeyDown(VK_SHIFT), KeyDown(VK_CONTROL), &key))
        return 0;
      // A passed-on key ends the list as a cancel; Return applies the highlighted item.
      LogEvent("popup-list end key %d%s", key.character, key.passOn ? " passed on" : "");
      browse::EndPopupList(key.character);
      return 0;
    }
    case WM_COMMAND:
      // For a control's notification the high word of wParam is its code. A double click falls
      // through and ends the list with 0, just as WM_LBUTTONDBLCLK does, and other notifications
      // leave it open.
      if (HIWORD(wParam) != LBN_DBLCLK) return 0;
      [[fallthrough]];
    case WM_LBUTTONDBLCLK:
      LogEvent("popup-list end click");
      browse::EndPopupList(0);
      return 0;
    // The list manager's list takes the font the window keeps.
    case WM_GETFONT: return ::GetWindowLongPtrA(window, GWLP_USERDATA);
    default: return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace tabulo::app
