// The chooser of the scripts to import: every script of the source file in
// its order, the rows chosen (several, as in the scripts list: Ctrl and
// Shift with a click or the arrow keys) being the scripts to import. OK is
// offered, and is the default, only while at least one row is chosen.
#include <afxwin.h>

#include "catalog_list_dlg.h"
#include "script_dialogs.h"

namespace tabulo::scripts_dialog {
namespace {

enum : int { kScriptsList = 100 };

class CImportScriptsDlg : public CQVDialog {
 public:
  CImportScriptsDlg(core::DocRecord* source, const std::string& fileName,
                    const std::function<void(const std::string&)>& trace, std::vector<ScriptKey>* chosen)
      : CQVDialog(6600, nullptr, nullptr, 1), m_source(source), m_trace(trace), m_chosen(chosen) {
    // The name shows as it stands: a "&" would underline the next letter.
    std::string shown;
    for (char c : WindowsLine(fileName)) shown += c == '&' ? std::string("&&") : std::string(1, c);
    SetShownName(this, shown);
  }

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    m_ids = StoredScriptOrder(m_source);
    HWND list = ::GetDlgItem(m_hWnd, kScriptsList);
    for (const ScriptKey& id : m_ids)
      ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(WindowsLine(ScriptName(m_source, id.data())).c_str()));
    UpdateButtons();
    ::SetFocus(list);
    Trace("import scripts chooser rows " + std::to_string(m_ids.size()));
    return FALSE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kScriptsList) {
      if (HIWORD(wParam) == LBN_SELCHANGE) UpdateButtons();
      return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    const std::vector<int> rows = SelectedListRows(::GetDlgItem(m_hWnd, kScriptsList));
    if (rows.empty()) return;
    m_chosen->clear();
    for (int row : rows)
      if (size_t(row) < m_ids.size()) m_chosen->push_back(m_ids[size_t(row)]);
    EndDialog(IDOK);
  }

 private:
  void Trace(const std::string& line) {
    if (m_trace) m_trace(line);
  }
  void UpdateButtons() {
    const bool any = !SelectedListRows(::GetDlgItem(m_hWnd, kScriptsList)).empty();
    catalog_list::EnableItem(m_hWnd, IDOK, any);
    SetDialogDefaultAndCancel(this, any ? IDOK : IDCANCEL, IDCANCEL);
    Trace("import scripts chooser chosen " +
          std::to_string(SelectedListRows(::GetDlgItem(m_hWnd, kScriptsList)).size()));
  }

  core::DocRecord* m_source;
  std::function<void(const std::string&)> m_trace;
  std::vector<ScriptKey>* m_chosen;
  std::vector<ScriptKey> m_ids;
};

}  // namespace

int RunImportScriptsDialog(core::DocRecord* source, const std::string& fileName,
                           const std::function<void(const std::string&)>& trace, std::vector<ScriptKey>* chosen) {
  chosen->clear();
  CImportScriptsDlg dialog(source, fileName, trace, chosen);
  return dialog.DoModal() == IDOK && !chosen->empty() ? IDOK : IDCANCEL;
}

}  // namespace tabulo::scripts_dialog
