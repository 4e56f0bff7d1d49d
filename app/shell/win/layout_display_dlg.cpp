/*
 * Unpacks an option word into check boxes and a radio pair as the dialog opens, packs them back
 * into the same member on OK, and hands that member out once the modal run has ended.
 */
#include "layout_display_dlg.h"

#include <windows.h>

#include "qv_dialog.h"
#include "status_texts.h"

namespace tabulo::shell {
namespace {

constexpr int kFirstBox = 100, kFirstRadio = 104, kSecondRadio = 105;

class CLayoutDisplayDlg : public CQVDialog {
 public:
  explicit CLayoutDisplayDlg(uint16_t word) : CQVDialog(kLayoutDisplayDialog, nullptr, nullptr, 1), m_word(word) {}
  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    LayoutDisplayControls controls = LayoutDisplayControlsOf(m_word);
    // Box i is control 100 + i, so boxes[3] is control 103: the ids must stay consecutive and in
    // array order, here and in OnOK.
    for (int i = 0; i < 4; ++i)
      ::CheckDlgButton(m_hWnd, kFirstBox + i, controls.boxes[size_t(i)] ? BST_CHECKED : BST_UNCHECKED);
    ::CheckRadioButton(m_hWnd, kFirstRadio, kSecondRadio, controls.secondRadio ? kSecondRadio : kFirstRadio);
    return TRUE;
  }
  void OnOK() override {
    LayoutDisplayControls controls;
    for (int i = 0; i < 4; ++i) controls.boxes[size_t(i)] = ::IsDlgButtonChecked(m_hWnd, kFirstBox + i) == BST_CHECKED;
    controls.secondRadio = ::IsDlgButtonChecked(m_hWnd, kSecondRadio) == BST_CHECKED;
    // The old word goes in as well, since the controls alone cannot supply the bit kept from the
    // caller.
    m_word = LayoutDisplayWordOf(controls, m_word);
    CQVDialog::OnOK();
  }
  uint16_t Word() const { return m_word; }

 private:
  uint16_t m_word;
};

}  // namespace

std::optional<uint16_t> RunLayoutDisplayOptions(uint16_t word) {
  CLayoutDisplayDlg dialog(word);
  // An OK with nothing changed still returns a word, so an empty result means only that the dialog
  // was not confirmed.
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return dialog.Word();
}

}  // namespace tabulo::shell
