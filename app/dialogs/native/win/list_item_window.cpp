// The list window of native dialogs: the window procedure of the list class,
// which finds the list of its dialog item and hands it paint, focus, mouse,
// key and scroll-bar messages. Keys are translated first: the page keys into
// key codes, the arrows into the characters 30 and 31.
#include "dialog_state.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"

namespace {

// Routes the messages of a visible list window to the list kept in its item record, and reports
// results to the parent dialog as WM_COMMAND. The record is looked up afresh for each message by
// parent and control id; a hidden window or one without a list gets default handling. Keys and
// clicks go to the list first, and the list's last action or the click's result then decides
// whether the dialog is told. Delete, Backspace and double clicks can stand in for pressing the
// list's default button.
ItemRecord* ListRecordOf(HWND window) {
  HWND dialog = ::GetParent(window);
  return FindItemRecord(dialog, static_cast<int16_t>(::GetDlgCtrlID(window)), kItemRecordList);
}

void CommandToDialog(HWND window, WORD item, WORD code, HWND sender) {
  ::SendMessageA(::GetParent(window), WM_COMMAND, MAKEWPARAM(item, code), reinterpret_cast<LPARAM>(sender));
}

// A selected row with Delete, Backspace or character 12 activates the
// list's default button when it is enabled.
bool DefaultItemRule(HWND window, LMList list) {
  // False means nothing was sent, so WM_CHAR can still pass the character on to the list.
  int32_t row;
  int16_t button = (**list).defaultItem;
  if (!LMGetSelection(list, &row) || button <= 0) return false;
  HWND dialog = ::GetParent(window);
  HWND buttonWindow = ::GetDlgItem(dialog, button);
  if (!buttonWindow || !::IsWindowEnabled(buttonWindow)) return false;
  CommandToDialog(window, static_cast<WORD>(button), static_cast<WORD>(::GetDlgCtrlID(window)), buttonWindow);
  return true;
}

// Converts milliseconds to sixtieths of a second: 500 ms gives 30. With a null message the current
// tick count is used.
uint32_t Ticks(const MSG* message) { return (message ? message->time : ::GetTickCount()) * 60 / 1000; }

}  // namespace

LRESULT CALLBACK NativeListWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ItemRecord* record = ::IsWindowVisible(window) ? ListRecordOf(window) : nullptr;
  LMList list = record ? record->list.list : nullptr;
  if (!list) return ::DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      LMDrawFocus(list);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      ::BeginPaint(window, &paint);
      ::EndPaint(window, &paint);
      // BeginPaint and EndPaint have already cleared the update region, so a disabled list stays
      // undrawn without being asked to paint again and again.
      if (record->flags & 0x0001) LMUpdate(list);
      return 0;
    }
    case WM_GETDLGCODE:
      // 129 is DLGC_WANTARROWS (1) plus DLGC_WANTCHARS (128); without it the dialog would use the
      // arrows to move between items.
      return 129;
    case WM_KEYDOWN: {
      uint8_t charCode = 0, keyCode = 0;
      if (LMNavigationKey(wParam, &charCode, &keyCode)) {
        LMKey(list, LMKeyEvent{charCode, keyCode, 0, Ticks(nullptr)});
        return 0;
      }
      switch (wParam) {
        case VK_CONTROL: {
          int16_t code = VK_CONTROL;
          LMMoveRowByKeys(list, &code);
          if (LMLastAction == kLMActionMove) CommandToDialog(window, static_cast<WORD>(::GetDlgCtrlID(window)), 0, window);
          return 0;
        }
        case VK_DELETE:
          DefaultItemRule(window, list);
          return 0;
        // Insert acts as a double click at a point far outside the cells, so the enabled check and
        // the default button below apply to it too.
        case VK_INSERT:
          ::SendMessageA(window, WM_LBUTTONDBLCLK, 0, MAKELPARAM(32767, 32767));
          return 0;
        default: return 0;
      }
    }
    case WM_CHAR:
      if ((wParam == 8 || wParam == 12) && DefaultItemRule(window, list)) return 0;
      LMKey(list, LMKeyEvent{static_cast<uint8_t>(wParam), 0, 0, Ticks(nullptr)});
      if (LMLastAction == kLMActionCheck) CommandToDialog(window, static_cast<WORD>(::GetDlgCtrlID(window)), 0, window);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const int16_t part = LMScrollPartOf(LOWORD(wParam), true);
      if (part == 0) return ::DefWindowProcA(window, message, wParam, lParam);
      // The high word is the thumb position; 2 selects the vertical direction and 1 the
      // horizontal.
      LMScrollAction(list, part, HIWORD(wParam), message == WM_VSCROLL ? 2 : 1);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!(record->flags & 0x0001)) return 0;
      ::SetFocus(window);
      DialogState().itemHit = 0;
      // Packs x into the high half and y into the low half, the reverse of lParam: x 10, y 20
      // becomes 0x000A0014.
      int32_t point = static_cast<int32_t>(static_cast<uint32_t>(LOWORD(lParam)) << 16 | HIWORD(lParam));
      bool doubleClick = message == WM_LBUTTONDBLCLK;
      bool onSelected = LMClick(list, point, doubleClick);
      WORD item = static_cast<WORD>(::GetDlgCtrlID(window));
      if (!doubleClick) {
        CommandToDialog(window, item, 2, window);
      } else if (onSelected) {
        int16_t button = (**list).defaultItem;
        HWND buttonWindow = button > 0 ? ::GetDlgItem(::GetParent(window), button) : nullptr;
        // The button takes the focus before its command is sent, so the dialog procedure finds no
        // edit item holding it.
        if (buttonWindow && ::IsWindowEnabled(buttonWindow) && ItemTypeOf(buttonWindow) == 4) {
          ::SetFocus(buttonWindow);
          CommandToDialog(window, static_cast<WORD>(button), item, buttonWindow);
        }
      }
      return 0;
    }
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}
