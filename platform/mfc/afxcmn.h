// The list view control of the framework class library stand-in (Windows
// build): the list view's own messages, as the framework wraps them.
#pragma once
#include "afxwin.h"

#include <commctrl.h>

// Turns calls on a list view into LVM_ messages for the window in m_hWnd; the control holds the
// items and columns, and the class adds no fields. Const methods call the global SendMessageA,
// while those that change the control use the inherited SendMessage. Counting columns takes two
// steps, since the header control is what knows the number.
class CListCtrl : public CWnd {
 public:
  int GetItemCount() const { return static_cast<int>(::SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0)); }
  // Pass -1 as after to search from the first item; otherwise the search begins behind that item.
  // The answer is -1 when nothing matches flags.
  int GetNextItem(int after, int flags) const {
    return static_cast<int>(::SendMessageA(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(after), MAKELPARAM(flags, 0)));
  }
  UINT GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(::SendMessageA(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
  }
  BOOL SetItemState(int item, UINT state, UINT mask);
  BOOL GetItemRect(int item, RECT* rect, int code) const;
  BOOL EnsureVisible(int item, BOOL partialOK) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOK));
  }
  int GetColumnWidth(int column) const {
    return static_cast<int>(::SendMessageA(m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
  }
  BOOL SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
  }
  BOOL GetColumn(int column, LVCOLUMNA* info) const {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
  }
  int GetColumnCount() const;
  HWND GetHeaderCtrl() const { return reinterpret_cast<HWND>(::SendMessageA(m_hWnd, LVM_GETHEADER, 0, 0)); }
  HIMAGELIST GetImageList(int kind) const {
    return reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, LVM_GETIMAGELIST, static_cast<WPARAM>(kind), 0));
  }
  HIMAGELIST SetImageList(HIMAGELIST list, int kind) {
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list)));
  }
};

// Only the bits in mask change: state 0 with mask LVIS_SELECTED deselects the item and leaves its
// focus alone. Item -1 applies the change to every item.
inline BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEMA info{};
  info.state = state;
  info.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}

inline BOOL CListCtrl::GetItemRect(int item, RECT* rect, int code) const {
  // The message reads its input from the structure it fills: left says which part of the item to
  // measure, and the result then overwrites it.
  rect->left = code;
  return static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

inline int CListCtrl::GetColumnCount() const {
  HWND header = GetHeaderCtrl();
  return header != nullptr ? static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}
