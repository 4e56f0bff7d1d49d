// What windowed tests of dialogs with a list control share: the list the
// control hosts, its rows as drawn, its selection, and a click on a row as
// the mouse would make it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "list_cells.h"
#include "list_interaction.h"
#include "qv_list_ctl.h"

namespace dialog_script {

inline LMList ControlList(HWND dialog, int item) {
  auto* control = dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, item)));
  return control ? control->GetList() : nullptr;
}
// The rows' texts as the list draws them.
inline std::vector<std::string> ListRows(HWND dialog, int item) {
  std::vector<std::string> rows;
  LMList list = ControlList(dialog, item);
  unsigned char text[256];
  for (int32_t row = 0; list && row < (**list).rowCount; ++row) {
    LMGetShownRowText(list, row, text);
    rows.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  return rows;
}
inline int32_t ListSelection(HWND dialog, int item) {
  LMList list = ControlList(dialog, item);
  int32_t row = -1;
  return list && LMGetSelection(list, &row) ? row : -1;
}
// A click (two for a double click) on a visible row's text, handled after
// the current step.
inline void ClickListRow(HWND dialog, int item, int row, int times = 1) {
  LMList list = ControlList(dialog, item);
  if (!list) return;
  const LMRect& content = (**list).contentRect;
  const int x = content.left + 20, y = content.top + (**list).rowHeight * row + (**list).rowHeight / 2;
  HWND window = ::GetDlgItem(dialog, item);
  for (int click = 0; click < times; ++click) {
    ::PostMessageA(window, click ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
}

}  // namespace dialog_script
