// The options dialog's window over its choices.
#include "import_options_dialog.h"

#include <afxwin.h>

#include "qv_dialog.h"

namespace tabulo::exchange {
namespace {

constexpr UINT kOptionsTemplate = 1518;
constexpr int kRepetitionLabel = 100, kKeepRadio = 101, kSplitRadio = 102;
constexpr int kEntryOptionsBox = 103, kEntryOptionsNote = 104;

class CImportOptionsDlg : public CQVDialog {
 public:
  explicit CImportOptionsDlg(ImportOptionsChoice& choice)
      : CQVDialog(kOptionsTemplate, nullptr, nullptr, 1), m_choice(choice) {}

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    ::CheckRadioButton(m_hWnd, kKeepRadio, kSplitRadio, kKeepRadio + m_choice.repetitionChoice());
    for (int item : {kRepetitionLabel, kKeepRadio, kSplitRadio}) Enable(item, m_choice.repetitionChoiceEnabled());
    for (int item : {kEntryOptionsBox, kEntryOptionsNote}) Enable(item, m_choice.entryOptionsEnabled());
    ::CheckDlgButton(m_hWnd, kEntryOptionsBox, m_choice.applyEntryOptions() ? BST_CHECKED : BST_UNCHECKED);
    return answer;
  }

  void OnOK() override {
    m_choice.ChooseRepetitions(::IsDlgButtonChecked(m_hWnd, kSplitRadio) == BST_CHECKED ? 1 : 0);
    m_choice.SetApplyEntryOptions(::IsDlgButtonChecked(m_hWnd, kEntryOptionsBox) == BST_CHECKED);
    CQVDialog::OnOK();
  }

 private:
  void Enable(int item, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, item), on ? TRUE : FALSE); }

  ImportOptionsChoice& m_choice;
};

}  // namespace

bool RunImportOptionsWindow(ImportOptionsChoice& choice) {
  CImportOptionsDlg dialog(choice);
  return dialog.DoModal() == IDOK;
}

}  // namespace tabulo::exchange
