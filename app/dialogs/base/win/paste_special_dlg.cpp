// The Paste Special dialog over the dialog base.
#include "paste_special_dlg.h"

#include <utility>

// Fills a list box with the offered paste forms, shows what the selected one gives and hands its
// index back through m_chosen. Entries are added in vector order and a list box index is used
// directly as an index into m_entries, so the list box must not sort. OK and a double click both
// end in OnOK, whose stored index RunPasteSpecialDialog returns.
CPasteSpecialDlg::CPasteSpecialDlg(std::vector<PasteSpecialEntry> entries, std::string source, CWnd* parent)
    : CQVDialog(kPasteSpecialTemplate, nullptr, parent, 1), m_entries(std::move(entries)), m_source(std::move(source)) {}

BOOL CPasteSpecialDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, kPasteSpecialSource, m_source.c_str());
  HWND list = ::GetDlgItem(m_hWnd, kPasteSpecialList);
  for (const PasteSpecialEntry& entry : m_entries) ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(entry.name.c_str()));
  ::SendMessageA(list, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the first result has to be shown by hand.
  ShowResult();
  ::SetFocus(list);
  return FALSE;  // the focus is set
}

void CPasteSpecialDlg::ShowResult() {
  LRESULT selected = ::SendDlgItemMessageA(m_hWnd, kPasteSpecialList, LB_GETCURSEL, 0, 0);
  const bool valid = selected >= 0 && size_t(selected) < m_entries.size();
  ::SetDlgItemTextA(m_hWnd, kPasteSpecialResult, valid ? m_entries[size_t(selected)].result.c_str() : "");
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), valid);
}

BOOL CPasteSpecialDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kPasteSpecialList) {
    if (HIWORD(wParam) == LBN_SELCHANGE) ShowResult();
    if (HIWORD(wParam) == LBN_DBLCLK) OnOK();
    return TRUE;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

void CPasteSpecialDlg::OnOK() {
  LRESULT selected = ::SendDlgItemMessageA(m_hWnd, kPasteSpecialList, LB_GETCURSEL, 0, 0);
  // A double click gets here without the OK button, so its disabled state is no guard. LB_ERR is
  // -1 and keeps the dialog open.
  if (selected < 0 || size_t(selected) >= m_entries.size()) return;
  m_chosen = int(selected);
  CQVDialog::OnOK();
}

int RunPasteSpecialDialog(const std::vector<PasteSpecialEntry>& entries, const std::string& source) {
  if (entries.empty()) return -1;
  CPasteSpecialDlg dialog(entries, source);
  return dialog.DoModal() == IDOK ? dialog.Chosen() : -1;
}
