// The small control helpers the step item dialogs share: texts go to the
// window in its character set and come back in the document's.
#pragma once
#include <afxwin.h>

#include <string>

#include "catalog_list_dlg.h"
#include "replace_dialogs.h"
#include "script_dialogs.h"

namespace tabulo::scripts_dialog::item_controls {

inline void Enable(HWND dialog, int id, bool enabled) { ::EnableWindow(::GetDlgItem(dialog, id), enabled); }
inline void SetText(HWND dialog, int id, const std::string& macintosh) {
  ::SetDlgItemTextA(dialog, id, WindowsLine(macintosh).c_str());
}
inline std::string TextOf(HWND dialog, int id) { return MacintoshLine(catalog_list::ItemText(dialog, id)); }
inline void Limit(HWND dialog, int id, int characters) {
  ::SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, WPARAM(characters), 0);
}
inline bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
// The focus on an edit with its whole text selected.
inline void FocusAll(HWND dialog, int id) {
  catalog_list::FocusItem(dialog, id);
  ::SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
}

// A text of several lines: stored lines end in a return, the edit
// control's in CR LF.
inline void SetLines(HWND dialog, int id, const std::string& macintosh) {
  ::SetDlgItemTextA(dialog, id, replace::WindowsText(macintosh).c_str());
}
inline std::string LinesOf(HWND dialog, int id) { return replace::MacintoshText(catalog_list::ItemText(dialog, id)); }

}  // namespace tabulo::scripts_dialog::item_controls
