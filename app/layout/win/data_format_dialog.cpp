/*
 * Keeps what the value format dialogs share: an own copy of the formats, a sample control and
 * short calls on the controls. A derived dialog reports a change through SampleChanged, which
 * invalidates the sample; when that is drawn, DrawShownValue asks the derived ShownValue for the
 * text and its colour. The text format dialog gets its sample from the same ShownValue, so both
 * show the same value. The constructor adds the sample control, and AttachSample connects it once
 * the window exists.
 */
#include "data_format_dialog.h"

#include "event_log.h"
#include "format_dialog_caption.h"
#include "format_dialog_launch.h"
#include "format_sample.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "qv_sample_ctl.h"
#include "xmenu.h"
#include "xresource.h"

namespace tabulo::app {
namespace {
constexpr int16_t kSeparatorsShown = 0;
constexpr int16_t kNumberFormMenu = 12004, kNumberForms = 1404;
constexpr UINT kFirstFormCommand = 53821;
}  // namespace

CDataFormatDlg::CDataFormatDlg(UINT templateID, shell::DocRecord* doc, const layout::DefaultFormats& formats,
                               const char* name, int sampleItem)
    : CQVDialog(templateID, nullptr, nullptr, 1), m_doc(doc), m_formats(formats), m_name(name), m_sampleItem(sampleItem) {
  // A failure is only noted here; whoever runs the dialog reads it through Built().
  m_built = AddCtlDynamic(sampleItem, RUNTIME_CLASS(CQVDlogSampleCtl)) != 0;
  FillFormatDialogCaption(this, doc);
}

void CDataFormatDlg::AttachSample() { AttachSampleControl(this, m_sampleItem); }

bool CDataFormatDlg::RunTextFormat() {
  // The character style is edited in place in the dialog's own copy. Once m_textChanged is set it
  // stays set, even if a later run of the text dialog changes nothing.
  if (!RunValuesTextFormat(m_doc, &m_formats.text,
                           [this](bool* ownColour, uint32_t* colour) { return ShownValue(ownColour, colour); }))
    return false;
  m_textChanged = true;
  SampleChanged("text format");
  return true;
}

void CDataFormatDlg::DrawShownValue(const XNRect& bounds, int16_t insetAcross, int16_t insetDown, std::string* shown,
                                    bool* ownColour) {
  // This colour is used only when ShownValue sets ownColour; otherwise the line is drawn in the
  // colour of the character style.
  uint32_t colour = 0;
  *ownColour = false;
  *shown = ShownValue(ownColour, &colour);
  DrawSampleLine(m_doc, SampleTextFormat(m_formats.text), *shown,
                 *ownColour ? colour : layout::ColourOf(m_formats.text.colour), bounds, insetAcross, insetDown, true);
}

void CDataFormatDlg::SampleChanged(const char* what) {
  InvalidateSampleControl(this, m_sampleItem);
  LogEvent("%s %s changed", m_name, what);
}

void CDataFormatDlg::Limit(int item, size_t characters) const { LimitEditText(m_hWnd, item, characters); }
std::string CDataFormatDlg::Text(int item) const { return DialogItemText(m_hWnd, item); }
void CDataFormatDlg::SetText(int item, const std::string& text) const { ::SetDlgItemTextA(m_hWnd, item, text.c_str()); }
void CDataFormatDlg::Check(int item, bool on) const {
  ::CheckDlgButton(m_hWnd, item, on ? BST_CHECKED : BST_UNCHECKED);
}
bool CDataFormatDlg::IsChecked(int item) const { return ::IsDlgButtonChecked(m_hWnd, item) == BST_CHECKED; }
void CDataFormatDlg::EnableItem(int item, bool on) const { EnableDialogItem(m_hWnd, item, on); }
void CDataFormatDlg::FocusEdit(int item) const { FocusEditText(m_hWnd, item); }

void CDataFormatDlg::Popup(int item, int current, XMenu* menu) {
  DialogHostRef(this).SetPopupMenu(int16_t(item), kSeparatorsShown, int16_t(current), menu, 1, 1, 0);
}

XMenu* CDataFormatDlg::NumberFormsMenu() {
  XMenu* forms = XMenu::Create(kNumberFormMenu, XString("Forms"), nullptr);
  for (int16_t n = 1; n <= 4 && forms != nullptr; ++n) {
    // A Pascal string has a length byte and at most 255 characters, hence 256 bytes. Form 1 gets
    // command 53822 and form 4 gets 53825. If the menu cannot be created the loop is skipped and
    // null is returned.
    unsigned char text[256] = {};
    XGetIndString(text, kNumberForms, n);
    forms->AddItem(kFirstFormCommand + UINT(n), XString(PascalText(text).c_str()), 0);
  }
  return forms;
}

int CDataFormatDlg::PopupItem(int item) const {
  return ShownPopupItem(m_hWnd, item);
}

}  // namespace tabulo::app
