// The paragraph dialog over the dialog base: the edits are the library's
// real-number controls (two decimals, ranges by unit), the unit pop-ups show
// menu 52, and the values are checked and stored by the paragraph rules.
#include "paragraph_dialog.h"

#include <afxwin.h>

#include <string>

#include "alert_wiring.h"
#include "event_log.h"
#include "number_edit_ctls.h"
#include "paragraph_rules.h"
#include "qv_dialog.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "xmenu.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// Edits the alignment, indents and spacings of a paragraph style. OnInitDialog reads the style
// into the controls, and Save reads the controls back, checks the values and writes them into the
// caller's format. OK, Apply and Tabs go through Save, so a refused value stops them and leaves
// the dialog open. Apply also passes the format to the caller's callback and sets m_applied, which
// tells OnCancel to call undo. m_unit holds the unit each spacing edit is showing now, so it has
// to change together with that edit's value.
constexpr UINT kParagraphTemplate = 5023;
// The four alignment buttons are numbered in a row, so an alignment is stored as its distance from
// the first: button 102 is alignment 2.
constexpr int kLeftButton = 100, kJustifiedButton = 103;
constexpr int kFirstUnitName = 104;
constexpr int kLeftEdit = 107, kRightEdit = 108, kFirstLineEdit = 109;
// Spacing n uses edit 110 + n and unit pop-up 113 + n, for n from 0 to 2; the loops rely on both
// runs staying unbroken.
constexpr int kFirstSpacingEdit = 110, kFirstUnitPopup = 113;
constexpr int kTabsButton = 116, kApplyButton = 12321;
constexpr int16_t kUnitsMenu = 52, kUnitNames = 1019;
constexpr int16_t kDecimals = 2;
constexpr int16_t kSeparatorsShown = 0;

using ParagraphApply = fieldtext::TextFormatCommandHost::ParagraphApply;

// The reference points into the format's own bytes, so a change made through it is a change of the
// format.
XParaStyle& ParaOf(shell::TextFormat& format) { return *reinterpret_cast<XParaStyle*>(format.paraStyle); }

class CParagraphDlg : public CQVDialog {
 public:
  CParagraphDlg(int docUnit, double widthLimit, shell::TextFormat* format, const ParagraphApply& apply)
      : CQVDialog(kParagraphTemplate, nullptr, nullptr, 1),
        m_docUnit(docUnit),
        m_widthLimit(widthLimit),
        m_format(format),
        m_apply(apply) {}
  ~CParagraphDlg() override {
    // The menu is made in OnInitDialog, so it is still null if the dialog was never opened.
    if (m_units != nullptr) m_units->Destroy();
  }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    const fieldtext::ParagraphValues values = fieldtext::ReadParagraph(ParaOf(*m_format), m_docUnit);
    const double largest = fieldtext::LargestIndent(m_docUnit);
    Edit(kLeftEdit)->SetRange(0, largest, kDecimals, 0);
    Edit(kRightEdit)->SetRange(0, largest, kDecimals, 0);
    // The first line's indent may go as far below zero as above it, unlike the left and right
    // indents.
    Edit(kFirstLineEdit)->SetRange(-largest, largest, kDecimals, 0);
    Edit(kLeftEdit)->SetValue(values.left, true);
    Edit(kRightEdit)->SetValue(values.right, true);
    Edit(kFirstLineEdit)->SetValue(values.first, true);

    // The three pop-ups share this one menu of the dialog's own, filled with the resource's
    // commands and texts; without the resource it stays empty.
    m_units = XMenu::Create(kUnitsMenu, XString("x"), nullptr);
    if (XMenu* resource = XMenu::Create(kUnitsMenu)) {
      for (int position = 0; position < int(resource->GetMenuItemCount()); ++position) {
        XString text;
        resource->GetItemString(position, text, 0, 0);
        m_units->AddItem(resource->GetMenuItemID(position), text, 0);
      }
    }
    for (int n = 0; n < 3; ++n) {
      m_unit[n] = values.unit[n];
      // The range depends on the spacing's own unit, so two spacings in different units can have
      // different limits.
      Edit(kFirstSpacingEdit + n)->SetRange(0, fieldtext::LargestSpacing(m_unit[n]), kDecimals, 0);
      Edit(kFirstSpacingEdit + n)->SetValue(values.spacing[n], true);
      DialogHostRef(this).SetPopupMenu(int16_t(kFirstUnitPopup + n), kSeparatorsShown,
                                       int16_t(fieldtext::SpacingUnitItem(m_unit[n])), m_units, 1, 1, 0);
    }
    ::CheckRadioButton(m_hWnd, kLeftButton, kJustifiedButton, kLeftButton + values.alignmentButton);

    XString unitName;
    XGetIndString(unitName, kUnitNames, m_docUnit + 2, true);  // string unit + 3, counted from 1
    const std::string name(reinterpret_cast<const char*>(unitName.Text()), size_t(unitName.Length()));
    for (int item = kFirstUnitName; item < kFirstUnitName + 3; ++item) ::SetDlgItemTextA(m_hWnd, item, name.c_str());
    ::ShowWindow(::GetDlgItem(m_hWnd, kApplyButton), m_apply.apply ? SW_SHOW : SW_HIDE);

    Edit(kFirstSpacingEdit)->SetFocus();
    Edit(kFirstSpacingEdit)->SetSel(0, -1);
    LogEvent("paragraph-dialog open unit %d limit %.2f alignment %d left %.2f first %.2f right %.2f line %.2f/%d",
             m_docUnit, m_widthLimit, values.alignmentButton, values.left, values.first, values.right,
             values.spacing[0], int(values.unit[0]));
    (void)answer;
    return FALSE;  // the focus is set
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_COMMAND) {
      const int item = LOWORD(wParam), code = HIWORD(wParam);
      if (item >= kFirstUnitPopup && item < kFirstUnitPopup + 3 && code == CBN_SELCHANGE) {
        // The base handles the change first, and UnitChanged then asks the pop-up for its item.
        BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
        UnitChanged(item - kFirstUnitPopup);
        return handled;
      }
      if (item == kApplyButton && code == BN_CLICKED) {
        Apply();
        return TRUE;
      }
      // Tabs leads on to the tab stops dialog once the values shown are
      // kept.
      if (item == kTabsButton && code == BN_CLICKED) {
        // Save is not reached when the data exchange fails, and in both cases of refusal the
        // dialog stays open.
        if (UpdateData(TRUE) && Save()) {
          LogEvent("paragraph-dialog tabs flags 0x%04X", unsigned(m_format->flags));
          // The button's number is the dialog's result, by which RunParagraphDialog tells Tabs
          // from OK. OnOK is not run on this path.
          EndDialog(kTabsButton);
        }
        return TRUE;
      }
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  void OnOK() override {
    if (!UpdateData(TRUE) || !Save()) return;
    LogEvent("paragraph-dialog ok flags 0x%04X", unsigned(m_format->flags));
    CQVDialog::OnOK();
  }

  void OnCancel() override {
    // One undo call is made however many times Apply was used, and none when it was not.
    if (m_applied && m_apply.undo) m_apply.undo();
    LogEvent("paragraph-dialog cancel applied %d", m_applied ? 1 : 0);
    CQVDialog::OnCancel();
  }

 private:
  CQVRealEditCtl* Edit(int item) { return RealEditOf(this, item); }

  // A spacing's unit changed: its value is shown converted into the new
  // unit, within the new unit's range.
  void UnitChanged(int n) {
    const int16_t unit = fieldtext::SpacingUnitOfItem(DialogHostRef(this).GetPopupItem(int16_t(kFirstUnitPopup + n)));
    // Choosing the same unit again leaves the edit as it is, with no conversion to round its
    // value.
    if (unit == m_unit[n]) return;
    CQVRealEditCtl* edit = Edit(kFirstSpacingEdit + n);
    // The value is still in the old unit here, so it is read and converted before m_unit is
    // updated at the end.
    const double value = fieldtext::ConvertSpacing(edit->GetValue(), m_unit[n], unit);
    // The new range goes in ahead of the new value, which could lie outside the old unit's limits.
    edit->SetRange(0, fieldtext::LargestSpacing(unit), kDecimals, 0);
    edit->SetValue(value, true);
    edit->SetFocus();
    edit->SetSel(0, -1);
    m_unit[n] = unit;
    LogEvent("paragraph-dialog unit %d is %d value %.2f", n, int(unit), value);
  }

  // Checks the values and stores them into the format; a refused indent
  // shows its alert with the edit's text selected.
  bool Save() {
    fieldtext::ParagraphValues values;
    values.left = Edit(kLeftEdit)->GetValue();
    values.right = Edit(kRightEdit)->GetValue();
    values.first = Edit(kFirstLineEdit)->GetValue();
    for (int n = 0; n < 3; ++n) {
      values.spacing[n] = Edit(kFirstSpacingEdit + n)->GetValue();
      values.unit[n] = m_unit[n];
    }
    // This reverses the button choice made in OnInitDialog: button 103 gives 103 - 100 = 3. With
    // no button checked, the default of ParagraphValues remains.
    for (int button = kLeftButton; button <= kJustifiedButton; ++button)
      if (::IsDlgButtonChecked(m_hWnd, button) == BST_CHECKED) values.alignmentButton = button - kLeftButton;
    LogEvent("paragraph-dialog read alignment %d left %.2f first %.2f right %.2f line %.2f/%d", values.alignmentButton,
             values.left, values.first, values.right, values.spacing[0], int(values.unit[0]));
    // The check comes before the store, so a refusal leaves the format untouched. The refusal
    // names both the alert and the edit to return to.
    const fieldtext::ParagraphRefusal refusal = fieldtext::CheckParagraph(values, m_docUnit, m_widthLimit);
    if (refusal.alert != 0) {
      LogEvent("paragraph-dialog refused %d", int(refusal.alert));
      ShowErrorAlert(refusal.alert);
      Edit(refusal.item)->SetFocus();
      Edit(refusal.item)->SetSel(0, -1);
      return false;
    }
    fieldtext::StoreParagraph(values, m_docUnit, &ParaOf(*m_format), &m_format->flags);
    return true;
  }

  void Apply() {
    if (!m_apply.apply || !UpdateData(TRUE) || !Save()) return;
    // The mark is set before the callback runs, so a later Cancel knows there is something to take
    // back.
    m_applied = true;
    m_apply.apply(*m_format);
    LogEvent("paragraph-dialog applied flags 0x%04X", unsigned(m_format->flags));
    // Applying can end the editing in place. EndDialog is then called directly, not through
    // OnCancel, so what was applied is not undone.
    if (m_apply.stillEdited && !m_apply.stillEdited()) {
      LogEvent("paragraph-dialog ended: nothing edited after apply");
      EndDialog(IDCANCEL);
    }
  }

  int m_docUnit;
  double m_widthLimit;
  // Borrowed from the caller and written by Save; it has to stay valid while the dialog runs.
  shell::TextFormat* m_format;
  ParagraphApply m_apply;
  XMenu* m_units = nullptr;
  int16_t m_unit[3] = {};
  bool m_applied = false;
};

}  // namespace

bool RunParagraphDialog(int docUnit, double widthLimit, shell::TextFormat* format, const ParagraphApply& apply,
                        bool* tabsRequested) {
  // Cleared first, so that the early return and the other ways out leave it false.
  if (tabsRequested != nullptr) *tabsRequested = false;
  if (format == nullptr) return false;
  CParagraphDlg dialog(docUnit, widthLimit, format, apply);
  const INT_PTR result = dialog.DoModal();
  if (result == kTabsButton && tabsRequested != nullptr) *tabsRequested = true;
  // Tabs counts as success because Save has already stored the values, even when the caller passed
  // no tabsRequested.
  return result == IDOK || result == kTabsButton;
}

}  // namespace tabulo::app
