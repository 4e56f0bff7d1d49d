// The tab stops dialog over the dialog base: the stops in a list of the list
// manager, the position in the library's real-number edit (three decimals,
// from 0.01 to the unit's largest position), and the list's changes made by
// the tab stop rules so that the paragraph keeps its stops in order.
#include "tabs_dialog.h"

#include <afxwin.h>

#include <cstdio>
#include <string>

#include "alert_wiring.h"
#include "event_log.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "number_edit_ctls.h"
#include "paragraph_rules.h"
#include "qv_dialog.h"
#include "qv_list_ctl.h"
#include "tab_stop_rules.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// Edits a paragraph's tab stops, which stay in the caller's format: New, Set and Clear change them
// there at once through the tab stop rules. FillRows then rebuilds the list so that row n shows
// stop n, a match that selection and replacement depend on. SelectStop puts a stop into the
// controls, and ReadStop makes one from them. UpdateEnabling follows changes of position, kind and
// selection. OK also hands over the stop in the controls, while Apply saves without it and calls
// the caller's callback; Cancel after an Apply calls undo.
constexpr UINT kTabsTemplate = 5024;
// The kind buttons run from 101 to 104 without a gap, and the character button is the last of
// them, so it closes the ranges below.
constexpr int kListItem = 100, kFirstKindButton = 101, kCharacterButton = 104, kApplyButton = 105;
constexpr int kPositionEdit = 106, kAlignmentEdit = 107, kFillEdit = 108;
constexpr int kNewButton = 109, kClearButton = 110, kSetButton = 111, kUnitName = 112;
constexpr int16_t kUnitNames = 1019, kTabTexts = 1550;
constexpr int16_t kDecimals = 3;

using ParagraphApply = fieldtext::TextFormatCommandHost::ParagraphApply;

// The reference points into the format's own bytes; the stops are edited in place through it.
XParaStyle& ParaOf(shell::TextFormat& format) { return *reinterpret_cast<XParaStyle*>(format.paraStyle); }

std::string IndString(int16_t list, int index) {
  XString text;
  XGetIndString(text, list, index, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// Zero means no character and gives an empty text, not a text holding a zero byte; 46 gives ".".
std::string CharacterText(int16_t character) {
  return character == 0 ? std::string() : std::string(1, static_cast<char>(character));
}

class CTabsDlg : public CQVDialog {
 public:
  CTabsDlg(int docUnit, int first, shell::TextFormat* format, const ParagraphApply& apply)
      : CQVDialog(kTabsTemplate, nullptr, nullptr, 1),
        m_docUnit(docUnit),
        m_first(first),
        m_format(format),
        m_apply(apply) {
    AddCtlDynamic(kListItem, RUNTIME_CLASS(CQVListCtl));
  }
  ~CTabsDlg() override { LMDisposeList(&m_list, false); }

  INT_PTR DoModal() override {
    // The list's window class has to be registered before DoModal creates the template's controls.
    CQVListCtl::EnsureWindowClass();
    return CQVDialog::DoModal();
  }

  BOOL OnInitDialog() override {
    BOOL answer = CQVDialog::OnInitDialog();
    m_list = LMNewList(m_hWnd, nullptr, kListItem, 0, 0, 0, 0x4, false);
    if (m_list == nullptr) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    (**m_list).flags |= kLMStoredRows;  // the rows keep their texts
    if (CQVListCtl* control = ListControl()) control->SetList(m_list);
    FillRows();
    ::SendDlgItemMessageA(m_hWnd, kAlignmentEdit, EM_LIMITTEXT, 1, 0);
    ::SendDlgItemMessageA(m_hWnd, kFillEdit, EM_LIMITTEXT, 1, 0);
    Position()->SetRange(fieldtext::kSmallestTabPosition, fieldtext::LargestIndent(m_docUnit), kDecimals, 1);
    Position()->SetValue(0, true);
    ChooseKind(kTabLeft);

    const int16_t count = Tabs().count;
    // An index that does not fit falls back to the first stop: with 3 stops, 5 becomes 0. With no
    // stops the result is -1, which leads to the empty state.
    const int first = m_first >= 0 && m_first < count ? m_first : count > 0 ? 0 : -1;
    if (first >= 0) SelectStop(first);
    else ShowEmptyState();
    ::SetDlgItemTextA(m_hWnd, kUnitName, IndString(kUnitNames, m_docUnit + 2).c_str());  // string unit + 3
    ::ShowWindow(::GetDlgItem(m_hWnd, kApplyButton), m_apply.apply ? SW_SHOW : SW_HIDE);
    UpdateEnabling();
    LogEvent("tabs-dialog open first %d rows%s", first, RowTexts().c_str());
    Position()->SetFocus();
    Position()->SetSel(0, -1);
    (void)answer;
    return FALSE;  // the focus is set
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == kListSelectionMoved && int(wParam) == kListItem) {
      // With no row selected the controls keep what they show, and just the enabling is worked out
      // again.
      if (Selected() >= 0) SelectStop(Selected());
      UpdateEnabling();
      *pResult = 0;
      return TRUE;
    }
    if (message == WM_COMMAND) {
      const int item = LOWORD(wParam), code = HIWORD(wParam);
      if (code == BN_CLICKED && item >= kFirstKindButton && item <= kCharacterButton) {
        // The base handles the click before UpdateEnabling reads which kind is checked.
        BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
        UpdateEnabling();
        // This kind aligns on a character, so the user is taken straight to the edit that holds
        // it.
        if (item == kCharacterButton) FocusWithText(kAlignmentEdit);
        return handled;
      }
      // The buttons follow the position as it is typed, without waiting for the edit to lose the
      // focus.
      if (code == EN_CHANGE && item == kPositionEdit) {
        BOOL handled = CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
        UpdateEnabling();
        return handled;
      }
      if (code == BN_CLICKED) {
        switch (item) {
          case kNewButton: NewStop(); return TRUE;
          case kSetButton: SetStop(); return TRUE;
          case kClearButton: ClearStop(); return TRUE;
          case kApplyButton: Apply(); return TRUE;
          default: break;
        }
      }
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

  void OnOK() override {
    if (!UpdateData(TRUE)) return;
    // The controls' position and stop go along with the selected row, so the rules also see a stop
    // that was typed but not yet entered with New or Set.
    fieldtext::SaveTabStops(&ParaOf(*m_format), &m_format->flags, Position()->GetValue(), ReadStop(), Selected());
    LogEvent("tabs-dialog ok flags 0x%04X rows%s", unsigned(m_format->flags), StopTexts().c_str());
    CQVDialog::OnOK();
  }

  void OnCancel() override {
    // Undo is called once, and just when Apply has handed the format over before.
    if (m_applied && m_apply.undo) m_apply.undo();
    LogEvent("tabs-dialog cancel applied %d", m_applied ? 1 : 0);
    CQVDialog::OnCancel();
  }

 private:
  XTabStops& Tabs() { return ParaOf(*m_format).tabs; }
  CQVListCtl* ListControl() const {
    return dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kListItem)));
  }
  CQVRealEditCtl* Position() { return RealEditOf(this, kPositionEdit); }
  // The row number is also the stop's index; -1 stands for no list or no selection.
  int Selected() const {
    int32_t row = -1;
    return m_list != nullptr && LMGetSelection(m_list, &row) ? int(row) : -1;
  }
  std::string ItemText(int item) const {
    // Room for the single character the edits accept when typed in, and its closing zero.
    char text[8] = {};
    ::GetDlgItemTextA(m_hWnd, item, text, sizeof text);
    return text;
  }
  // The first checked button decides, and left is the answer when none is checked.
  int16_t Kind() const {
    for (int button = kFirstKindButton; button <= kCharacterButton; ++button)
      if (::IsDlgButtonChecked(m_hWnd, button) == BST_CHECKED) return fieldtext::TabKindOfButton(button);
    return kTabLeft;
  }
  void ChooseKind(int16_t kind) {
    ::CheckRadioButton(m_hWnd, kFirstKindButton, kCharacterButton, fieldtext::ButtonOfTabKind(kind));
  }
  // With the whole text selected, the next key typed replaces it.
  void FocusWithText(int item) {
    HWND edit = ::GetDlgItem(m_hWnd, item);
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
  }

  // The stop the controls describe.
  XTabSpec ReadStop() {
    return fieldtext::TabStopOf(Kind(), Position()->GetValue(), m_docUnit, ItemText(kAlignmentEdit),
                                ItemText(kFillEdit));
  }

  // One row per stop, its position in the document unit.
  void FillRows() {
    // The rows are rebuilt from nothing, which also drops the old selection, so callers select a
    // stop or show the empty state afterwards.
    if ((**m_list).rowCount > 0) LMDeleteRows(m_list, 0, (**m_list).rowCount);
    const XTabStops& tabs = Tabs();
    LMAddRows(m_list, 0, tabs.count);
    for (int n = 0; n < tabs.count; ++n) {
      unsigned char cell[256] = {};
      const std::string row = fieldtext::TabRowText(tabs.stops[n].position, m_docUnit, LocalDecimalSeparator());
      // The copy is cut at 255 characters, the most the length byte can tell. A text of 5
      // characters puts 5 in cell[0] and the text in cell[1] to cell[5].
      cell[0] = static_cast<unsigned char>(row.copy(reinterpret_cast<char*>(cell + 1), 255));
      LMSetCell(m_list, n, cell);
    }
    LMInvalidate(m_list);
  }

  // There is no range check here: n has to be an existing stop, and its row must already be in the
  // list.
  void SelectStop(int n) {
    const XTabSpec& stop = Tabs().stops[n];
    LMSelectRow(m_list, n, true);
    LMScrollToSelection(m_list);
    ChooseKind(stop.kind);
    ::SetDlgItemTextA(m_hWnd, kAlignmentEdit, CharacterText(stop.alignChar).c_str());
    ::SetDlgItemTextA(m_hWnd, kFillEdit, CharacterText(stop.fill).c_str());
    // The stored fixed-point position becomes points and then the document's unit: a stop at 36
    // points shows as 0.5 in inches.
    Position()->SetValue(fieldtext::PointsToUnit(fieldtext::FromFixed(stop.position), m_docUnit), true);
    Position()->SetSel(0, -1);
    UpdateEnabling();
  }

  // Without stops, the alignment edit offers the local decimal separator and the fill edit a
  // resource text. The position is emptied as text, since setting a value would show a number.
  void ShowEmptyState() {
    LMSelectRow(m_list, -1, false);
    ::SetDlgItemTextA(m_hWnd, kAlignmentEdit, std::string(1, LocalDecimalSeparator()).c_str());
    ::SetDlgItemTextA(m_hWnd, kFillEdit, IndString(kTabTexts, 1).c_str());
    ::SetDlgItemTextA(m_hWnd, kPositionEdit, "");
    UpdateEnabling();
  }

  void UpdateEnabling() {
    // The position edit can report a change before OnInitDialog has made the list, and the
    // selection cannot be asked for yet.
    if (m_list == nullptr) return;
    // The rules decide from four things: the position typed, the number of stops, the selected row
    // and the kind. A change to one of them needs a new call.
    const fieldtext::TabButtons buttons =
        fieldtext::TabButtonsEnabled(Position()->GetValue(), Tabs().count, Selected(), Kind());
    ::EnableWindow(::GetDlgItem(m_hWnd, kClearButton), buttons.clear);
    ::EnableWindow(::GetDlgItem(m_hWnd, kNewButton), buttons.add);
    ::EnableWindow(::GetDlgItem(m_hWnd, kSetButton), buttons.set);
    ::EnableWindow(::GetDlgItem(m_hWnd, kFillEdit), buttons.fill);
    ::EnableWindow(::GetDlgItem(m_hWnd, kAlignmentEdit), buttons.alignment);
  }

  // A refused position: the alert, with the position's text selected.
  void Refuse(int16_t alert) {
    LogEvent("tabs-dialog refused %d", int(alert));
    ShowErrorAlert(alert);
    Position()->SetFocus();
    Position()->SetSel(0, -1);
  }

  void NewStop() {
    // The command is held to the button's state even if it comes by another way than a click.
    if (!::IsWindowEnabled(::GetDlgItem(m_hWnd, kNewButton))) return;
    int16_t alert = 0;
    // The stops are kept in order, so n is the place where the new one landed, not necessarily the
    // end. An alert means a refusal; a negative n without one ends quietly.
    const int n = fieldtext::AddTabStop(&Tabs(), ReadStop(), &alert);
    if (alert != 0) return Refuse(alert);
    if (n < 0) return;
    Changed("new", n);
  }

  void SetStop() {
    if (!::IsWindowEnabled(::GetDlgItem(m_hWnd, kSetButton))) return;
    int16_t alert = 0;
    // A new position can move the stop among the others, so the selection follows the returned
    // index and not the old row.
    const int n = fieldtext::ReplaceTabStop(&Tabs(), Selected(), ReadStop(), &alert);
    if (alert != 0) return Refuse(alert);
    if (n < 0) return;
    Changed("set", n);
  }

  void ClearStop() {
    if (Selected() < 0) return;
    // The rules return the stop to select next, or a negative number when none is left.
    const int next = fieldtext::ClearTabStop(&Tabs(), Selected());
    FillRows();
    // The focus stays on Clear so that several stops can be cleared in a row; with none left it
    // goes to Cancel.
    if (next >= 0) {
      SelectStop(next);
      ::SetFocus(::GetDlgItem(m_hWnd, kClearButton));
    } else {
      ShowEmptyState();
      ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
    }
    LogEvent("tabs-dialog clear selected %d rows%s", next, RowTexts().c_str());
  }

  void Changed(const char* what, int n) {
    // The list has to match the changed stops before row n is selected, because filling deletes
    // the rows along with their selection.
    FillRows();
    SelectStop(n);
    LogEvent("tabs-dialog %s selected %d rows%s", what, n, RowTexts().c_str());
  }

  // Apply takes the stops as the list holds them.
  void Apply() {
    if (!m_apply.apply) return;
    // Position 0, an empty stop and row -1 stand in for the controls, so a stop still being typed
    // is not handed over.
    fieldtext::SaveTabStops(&ParaOf(*m_format), &m_format->flags, 0, XTabSpec(), -1);
    m_applied = true;
    m_apply.apply(*m_format);
    LogEvent("tabs-dialog applied rows%s", RowTexts().c_str());
    // If applying has ended the editing, EndDialog closes the dialog without OnCancel, and so
    // without undo.
    if (m_apply.stillEdited && !m_apply.stillEdited()) {
      LogEvent("tabs-dialog ended: nothing edited after apply");
      EndDialog(IDCANCEL);
    }
  }

  // The rows as the list shows them, for the trace.
  std::string RowTexts() const {
    std::string rows;
    // The null test stands in the loop's condition, so a missing list gives an empty text.
    for (int32_t n = 0; m_list != nullptr && n < (**m_list).rowCount; ++n) {
      unsigned char cell[256] = {};
      if (LMGetCell(m_list, n, cell)) rows += " " + std::string(reinterpret_cast<char*>(cell + 1), cell[0]);
    }
    return rows;
  }
  // Each stop: position in points, kind, alignment and fill characters.
  std::string StopTexts() {
    std::string stops;
    const XTabStops& tabs = Tabs();
    for (int n = 0; n < tabs.count; ++n) {
      char text[64];
      // The numbers are raw: kind and characters appear as their codes, so a fill character "." is
      // logged as 46 and no fill as 0.
      std::snprintf(text, sizeof text, " %.2f/%d/%d/%d", fieldtext::FromFixed(tabs.stops[n].position),
                    int(tabs.stops[n].kind), int(tabs.stops[n].alignChar), int(tabs.stops[n].fill));
      stops += text;
    }
    return stops;
  }

  int m_docUnit;
  // The caller's wish for the stop to select at the start; OnInitDialog checks it against the
  // number of stops.
  int m_first;
  shell::TextFormat* m_format;
  ParagraphApply m_apply;
  LMList m_list = nullptr;
  bool m_applied = false;
};

}  // namespace

bool RunTabsDialog(int docUnit, int first, shell::TextFormat* format, const ParagraphApply& apply) {
  if (format == nullptr) return false;
  CTabsDlg dialog(docUnit, first, format, apply);
  // True means OK. A dialog that closed itself after Apply gives false, although the callback has
  // already received the stops.
  return dialog.DoModal() == IDOK;
}

}  // namespace tabulo::app
