// The script of another file for a step that performs one (template 1503):
// button 100 chooses the file, popup 101 (label 103) lists its scripts,
// static 102 names the file through its template's "^0" and "^1". OK is on
// only while the file was found.
#include <afxwin.h>

#include <algorithm>

#include "item_dialog_controls.h"
#include "step_option_dialogs.h"
#include "step_resources.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace item_controls;

constexpr int kChooseFile = 100, kScriptsPopup = 101, kFileText = 102, kScriptsLabel = 103;
constexpr int16_t kNoteTexts = 1016;
constexpr int kUnknownName = 17;

// The chosen file, its scripts and the current position live in m_choice; the controls are redrawn
// from it by Refresh. The step itself is handed over for writing only through Accept in OnOK.
class CExternalScriptDlg : public CQVDialog {
 public:
  CExternalScriptDlg(core::DocRecord* document, ScriptStep* step, const StepDialogServices& services, CWnd* parent)
      : CQVDialog(1503, nullptr, parent, 1), m_step(step), m_services(services),
        m_choice(document, *step, services.openExternalFile, ListItem(kNoteTexts, kUnknownName)) {}

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    // Must be read before the first Refresh, which writes the finished text into this same control
    // and so replaces the places for the names.
    m_template = TextOf(m_hWnd, kFileText);
    CentreOnScreen();
    Refresh();
    return TRUE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kChooseFile && HIWORD(wParam) == BN_CLICKED) {
      std::string path;
      if (ChooseStepDocument(this, &path)) {
        m_choice.ChooseFile(path);
        Refresh();
      }
      // The focus goes back to the button whether or not a file was chosen.
      catalog_list::FocusItem(m_hWnd, kChooseFile);
      return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    // The popup counts from 0 and the choice from 1, so the third script, index 2, becomes
    // position 3. With nothing selected CB_GETCURSEL gives -1, which becomes 0.
    const int position = int(::SendDlgItemMessageA(m_hWnd, kScriptsPopup, CB_GETCURSEL, 0, 0)) + 1;
    // A refused position leaves the dialog open.
    if (!m_choice.Accept(position, m_step)) return;
    Trace("external script chosen " + std::to_string(position));
    CQVDialog::OnOK();
  }

 private:
  // Centres in the work area, which leaves out the taskbar. With an area from 60 to 1920 and a
  // window 400 wide, x is (60 + 1920 - 400) / 2 = 790, leaving 730 free on either side.
  void CentreOnScreen() {
    RECT area{}, window{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    ::GetWindowRect(m_hWnd, &window);
    const int x = (area.left + area.right - (window.right - window.left)) / 2;
    const int y = (area.top + area.bottom - (window.bottom - window.top)) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void Refresh() {
    HWND popup = ::GetDlgItem(m_hWnd, kScriptsPopup);
    ::SendMessageA(popup, CB_RESETCONTENT, 0, 0);
    // Positions rely on the popup keeping this order, so it must not sort its items. A current
    // position of 0 selects the first script, and 3 selects index 2.
    for (const std::string& name : m_choice.scriptNames())
      ::SendMessageA(popup, CB_ADDSTRING, 0, LPARAM(WindowsLine(name).c_str()));
    ::SendMessageA(popup, CB_SETCURSEL, WPARAM(std::max(m_choice.currentPosition(), 1) - 1), 0);
    const bool shown = m_choice.hasTarget();
    ::ShowWindow(popup, shown ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kScriptsLabel), shown ? SW_SHOW : SW_HIDE);
    SetText(m_hWnd, kFileText, m_choice.FileText(m_template));
    // A file that was found but has no scripts still shows the popup, yet leaves OK off.
    Enable(m_hWnd, IDOK, shown && !m_choice.scriptNames().empty());
    Trace("external script file [" + m_choice.FileText("^0") + "] scripts " +
          std::to_string(m_choice.scriptNames().size()) + " current " + std::to_string(m_choice.currentPosition()));
  }
  void Trace(const std::string& line) const {
    if (m_services.trace) m_services.trace(line);
  }

  ScriptStep* m_step;
  // Held by reference, so the caller's services must outlive the dialog.
  const StepDialogServices& m_services;
  ExternalScriptChoice m_choice;
  std::string m_template;
};

}  // namespace

bool RunExternalScriptDialog(core::DocRecord* document, ScriptStep* step, const StepDialogServices& services,
                             CWnd* parent) {
  CExternalScriptDlg dialog(document, step, services, parent);
  return dialog.DoModal() == IDOK;
}

}  // namespace tabulo::scripts_dialog
