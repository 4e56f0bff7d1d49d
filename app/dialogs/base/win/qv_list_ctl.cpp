// The dialogs' list control. See qv_list_ctl.h.
#include "qv_list_ctl.h"

#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"

namespace {
// Answers -1 when no row is selected, so a loss of the selection also counts as a change when two
// answers are compared.
int32_t Selection(LMList list) {
  int32_t row = -1;
  return LMGetSelection(list, &row) ? row : -1;
}
bool Inside(const LMRect& rect, POINT point) {
  // The right and bottom edges are outside: with left 10 and right 20, x 19 is in and 20 is not.
  // An empty rectangle therefore holds no point.
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}
}  // namespace

void CQVListCtl::EnsureWindowClass() {
  WNDCLASSA known;
  if (!::GetClassInfoA(::GetModuleHandleA(nullptr), "QDWnd", &known)) CWinQDWnd::RegisterWndClass();
}

IMPLEMENT_DYNCREATE(CQVListCtl, XQDCtl)

void CQVListCtl::SetList(LMList list) {
  m_list = list;
  // Clears the places of the former list. Without a list both stay empty and match no pointer
  // position.
  m_checkColumn = m_handleColumn = LMRect{};
  if (list == nullptr) return;
  LMGetColumnRect(list, 1, &m_handleColumn);
  LMGetColumnRect(list, 2, &m_checkColumn);
}

void CQVListCtl::SelectFirstEnabled() {
  if (m_list) LMSelectFirstEnabled(m_list);
}
void CQVListCtl::SelectRow(int32_t row, bool select) {
  if (m_list) LMSelectRow(m_list, row, select);
}
void CQVListCtl::RedrawRow(int32_t row) {
  if (m_list) LMRedrawRow(m_list, row);
}

// A disabled control shows none of its list.
void CQVListCtl::OnDraw() {
  if (m_list && ::IsWindowEnabled(m_hWnd)) LMUpdate(m_list);
}

void CQVListCtl::Notify(int code) {
  NMHDR header{};
  // The header may live on the stack because SendMessage returns only after the dialog has dealt
  // with it.
  header.hwndFrom = m_hWnd;
  header.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
  header.code = static_cast<UINT>(code);
  ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

bool CQVListCtl::PressButton(int16_t buttonID) {
  HWND button = buttonID > 0 ? ::GetDlgItem(::GetParent(m_hWnd), buttonID) : nullptr;
  // Answering false lets the caller send a notification instead of the press.
  if (button == nullptr || !::IsWindowEnabled(button)) return false;
  ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(buttonID, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return true;
}

void CQVListCtl::AfterInput(int32_t oldSelection) {
  const WORD id = static_cast<WORD>(::GetDlgCtrlID(m_hWnd));
  if (Selection(m_list) != oldSelection) {
    NMHDR header{};
    header.hwndFrom = m_hWnd;
    header.idFrom = id;
    header.code = 1;
    ::SendMessageA(::GetParent(m_hWnd), kListSelectionMoved, id, reinterpret_cast<LPARAM>(&header));
  }
  if ((**m_list).changedByUser)
    ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(id, kListChangedByUser), reinterpret_cast<LPARAM>(m_hWnd));
}

void CQVListCtl::OnMouseDown(LPARAM point, bool doubleClick) {
  // A list with behaviour 0 ignores the click altogether and does not take the focus either.
  if ((**m_list).selectionBehaviour == 0) return;
  (**m_list).changedByUser = 0;
  // Must be read before the list manager acts, as AfterInput compares it with the selection
  // afterwards.
  const int32_t oldSelection = Selection(m_list);
  SetFocus();
  // The list manager takes the vertical coordinate in the low half.
  const int32_t where = static_cast<int32_t>(static_cast<uint32_t>(LOWORD(point)) << 16 | HIWORD(point));
  // A click at x 30, y 50 comes in as 0x0032001E and goes on as 0x001E0032.
  const bool onSelected = LMClick(m_list, where, doubleClick);
  if (doubleClick && onSelected) {
    if (!PressButton((**m_list).defaultItem)) Notify(NM_DBLCLK);
  } else {
    // Also reached by a double click that LMClick does not report as on the selection.
    Notify(NM_CLICK);
  }
  AfterInput(oldSelection);
}

void CQVListCtl::OnKey(UINT message, WPARAM key) {
  (**m_list).changedByUser = 0;
  const int32_t oldSelection = Selection(m_list);
  uint8_t charCode = 0, keyCode = 0;
  if (message == WM_CHAR) {
    charCode = static_cast<uint8_t>(key);
  } else if (!LMNavigationKey(key, &charCode, &keyCode)) {
    // Keys that LMNavigationKey does not take. Letters are dropped at this point and act through
    // the WM_CHAR that follows.
    switch (key) {
      case VK_CONTROL: charCode = VK_CONTROL; break;
      case VK_DELETE: charCode = VK_DELETE; break;
      case VK_INSERT:
        if (!PressButton((**m_list).defaultItem)) Notify(NM_DBLCLK);
        return;
      default: return;
    }
  }
  // The message has to be tested along with the key: VK_DELETE is 46, which as a WM_CHAR is the
  // full stop.
  const bool deleteKey = (message == WM_KEYDOWN && key == VK_DELETE) || (message == WM_CHAR && (key == 8 || key == 12));
  if (message == WM_KEYDOWN && key == VK_CONTROL) {
    int16_t code = VK_CONTROL;
    LMMoveRowByKeys(m_list, &code);
  } else if (deleteKey) {
    // The control removes nothing itself; that is up to the dialog's button handler. Hence the
    // return without AfterInput.
    if (Selection(m_list) >= 0 && (**m_list).deleteItem != 0) PressButton((**m_list).deleteItem);
    return;
  } else {
    // The event time is in sixtieths of a second: 5000 ms become 300.
    LMKey(m_list, LMKeyEvent{charCode, keyCode, 0, static_cast<uint32_t>(::GetTickCount() * 60 / 1000)});
  }
  AfterInput(oldSelection);
}

void CQVListCtl::SetCursorFor(POINT point) {
  LPCSTR id = nullptr;
  if ((**m_list).flags & (kLMHandles | kLMCheckBoxes)) {
    if (Inside(m_handleColumn, point)) id = MAKEINTRESOURCEA(2800);
    else if (Inside(m_checkColumn, point)) id = MAKEINTRESOURCEA(3000);
  }
  // Stays null outside both columns or when the resource is not found, and the arrow is used.
  // Cursors from LoadCursor are shared and need no release.
  HCURSOR cursor = id != nullptr ? ::LoadCursorA(AfxFindResourceHandle(id, RT_GROUP_CURSOR), id) : nullptr;
  ::SetCursor(cursor != nullptr ? cursor : ::LoadCursorA(nullptr, IDC_ARROW));
}

BOOL CQVListCtl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The handlers below dereference m_list without a test, so until a list is set everything goes
  // to the base class.
  if (m_list == nullptr) return XQDCtl::OnWndMsg(message, wParam, lParam, pResult);
  *pResult = 0;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnMouseDown(lParam, message == WM_LBUTTONDBLCLK);
      return TRUE;
    case WM_KEYDOWN:
    case WM_CHAR:
      OnKey(message, wParam);
      return TRUE;
    // Without these codes the dialog manager would use the arrow keys to move between controls.
    // Tab is not asked for and still leaves the list.
    case WM_GETDLGCODE:
      *pResult = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return TRUE;
    case WM_SETFOCUS:
      LMDrawFocus(m_list);
      Notify(NM_SETFOCUS);
      return TRUE;
    case WM_KILLFOCUS:
      LMDrawFocus(m_list);
      return TRUE;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const int16_t part = LMScrollPartOf(LOWORD(wParam), false);
      if (part == 0) return XQDCtl::OnWndMsg(message, wParam, lParam, pResult);
      // The high word is the thumb position; 2 stands for vertical and 1 for horizontal.
      LMScrollAction(m_list, part, HIWORD(wParam), message == WM_VSCROLL ? 2 : 1);
      return TRUE;
    }
    case WM_ENABLE:
      // OnDraw shows the list only while the control is enabled, so a change of state needs a
      // repaint.
      Invalidate();
      return TRUE;
    case WM_MOUSEMOVE:
      // The casts through int16_t keep negative coordinates negative.
      SetCursorFor(POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
      return TRUE;
    default:
      return XQDCtl::OnWndMsg(message, wParam, lParam, pResult);
  }
}
