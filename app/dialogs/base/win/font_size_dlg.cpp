// The font size dialog over the dialog base: the field is the library's
// whole-number control, so OK is refused with the range alert while the
// typed size lies outside 1 to 500.
#include "font_size_dlg.h"

#include "size_text.h"
#include "xresource.h"

namespace {
// The text behind a size in the size menus: item 9 (from 0) of the menu
// texts list.
constexpr int16_t kMenuTextList = 5002;
constexpr int32_t kSizeSuffixFromOne = 10;
}  // namespace

CFontSizeDlg::CFontSizeDlg(int32_t size, CWnd* parent)
    : CQVDialog(kFontSizeDialogTemplate, nullptr, parent, 1), m_size(size) {}

BOOL CFontSizeDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  m_field = new CQVWholeEditCtl;  // deletes itself with its window
  m_field->SubclassDlgItem(kFontSizeField, this);
  m_field->SetRange(kSmallestFontSize, kLargestFontSize);
  m_field->SetValue(m_size);
  m_field->SetFocus();
  m_field->SetSel(0, -1);
  return FALSE;  // the focus is set
}

void CFontSizeDlg::OnOK() {
  if (m_field != nullptr) m_size = m_field->GetValue();
  CQVDialog::OnOK();
}

bool RunFontSizeDialog(unsigned char* text, size_t textSize) {
  if (text == nullptr) return false;
  CFontSizeDlg dialog(SizeTextNumber(text));
  if (dialog.DoModal() != IDOK) return false;
  unsigned char suffix[256] = {};
  XGetIndString(suffix, kMenuTextList, kSizeSuffixFromOne);
  WriteSizeText(dialog.Size(), suffix, text, textSize);
  return true;
}
