// The Sort Records dialog over the sort order editor.
#include "sort_records_dlg.h"

#include <algorithm>
#include <cstring>

#include "field_editor_host.h"
#include "records/sorted_list.h"
#include "sorting/found_set_sort.h"
#include "value_list_catalog.h"
#include "value_list_items.h"
#include "shown_records_order.h"
#include "xresource.h"

namespace tabulo::sort_dialog {
namespace {

// Where the running script's state is read from; none while no script runs.
std::function<ScriptDialogState()>& ScriptStateSource() {
  // A static inside the function is made on the first call, so the source can be set before any
  // dialog exists. All the dialogs share it.
  static std::function<ScriptDialogState()> source;
  return source;
}
// Asks the source afresh on every call; the constructor and DoModal each read it for themselves.
// With no source set, a default state is returned.
ScriptDialogState CurrentScriptState() { return ScriptStateSource() ? ScriptStateSource()() : ScriptDialogState{}; }

constexpr int16_t kButtonTexts = 1012;  // 3 Move, 4 Clear

// The text comes back as a counted string, with its length in byte 0 and its characters from byte
// 1, so 256 bytes hold the longest one. The zeroed buffer reads as an empty text if nothing is
// written to it.
std::string ListText(int16_t list, int index) {
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(index));
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// Gives -1 when no row is selected, so callers test for 0 or more before they use it as an index.
int Selected(HWND dialog, int list) { return int(::SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0)); }

}  // namespace

// Sets up the editor and, for a script step that asks for it, brings back the kept order. The
// comma expression fills m_workKey first and then passes it on, so m_copy has a finished key, and
// m_editor writes through m_copy. The caller's result byte must outlive the dialog, as it is
// written here, in DoModal and in Finish. Without a document for value lists, the sorted document
// serves.
CSortRecordsDlg::CSortRecordsDlg(core::DocRecord* document, int16_t orderSlot, const uint8_t* orderKey, uint8_t flags,
                                 uint8_t* resultByte, AlertByCode alert, core::DocRecord* valueListDocument,
                                 CWnd* parent)
    : CQVDialog((flags & kSmallTemplate) ? 5021 : 5022, nullptr, parent, 1),
      m_document(document),
      m_orderSlot(orderSlot),
      m_flags(flags),
      m_resultByte(resultByte),
      m_alert(std::move(alert)),
      m_valueListDocument(valueListDocument != nullptr ? valueListDocument : document),
      m_copy(document->scratchSlot, (WorkingCopyKey((flags & kNoRelationship) != 0, m_workKey), m_workKey)),
      m_editor(flags, DocumentFieldFacts(document), &m_copy) {
  // The key is a counted string, so its length byte plus that many bytes are copied.
  std::memcpy(m_orderKey, orderKey, size_t(orderKey[0]) + 1);
  *m_resultByte = kResultNothing;
  const ScriptDialogState script = CurrentScriptState();
  if (script.restoresKeptSettings && !script.scriptId.empty())
    RestoreKeptSortOrder(script.scriptSlot, script.scriptId.data(), m_orderSlot, m_orderKey, document->scratchSlot,
                         m_workKey);
}

// Prepares the controls in an order that matters: the editor is loaded before the summary box and
// the order list are set from it, the relationships are listed before RowText looks up their
// names, and Refresh comes last because it reads the selections, radios and boxes set above.
BOOL CSortRecordsDlg::OnInitDialog() {
  CQVDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  if (!(m_flags & kNoDirection)) ::CheckRadioButton(dialog, kAscendingRadio, kValueListRadio, kAscendingRadio);
  // Buttons by template and flags.
  if (m_flags & kSmallTemplate) {
    ShowItem(kSortButton, false);
    ShowItem(kUnsortButton, false);
    SetDialogDefaultAndCancel(this, IDOK, 0);
  } else {
    SetDialogDefaultAndCancel(this, kSortButton, (m_flags & kNoCancel) ? kDoneButton : 0);
  }
  if (m_flags & kNoCancel) ShowItem(IDCANCEL, false);
  // Unsort is offered only while the document is sorted, and Refresh does not touch this button
  // again.
  EnableItem(kUnsortButton, m_document->sortState != core::kNotSorted && !(m_flags & kSmallTemplate));

  // Edits are kept under the work key in the scratch slot, apart from the saved order under
  // m_orderKey. This is how a cancelled run's edits show up again in a new dialog.
  m_editor.Load(OpenWorkingCopy(m_document->scratchSlot, m_workKey, m_orderSlot, m_orderKey));
  int16_t alert = 0;
  // Checks the loaded order before it is shown, since its fields may have changed after it was
  // made.
  m_editor.Check(&alert);
  if (alert != 0 && m_alert) m_alert(alert);

  ::CheckDlgButton(dialog, kSummaryBox, m_editor.summaryCount() > 0 ? BST_CHECKED : BST_UNCHECKED);
  if (m_flags & kNoSummaryBox) ShowItem(kSummaryBox, false);
  if (m_flags & kNoDirection)
    for (int item : {int(kAscendingRadio), int(kDescendingRadio), int(kValueListRadio), int(kValueListPopup), 117, 118, 119})
      ShowItem(item, false);
  if (m_flags & (kNoDirection | kNoLanguage)) {
    ShowItem(kLanguageBox, false);
    ShowItem(kLanguagePopup, false);
  } else {
    m_languages.Build(this, kLanguagePopup, m_document->language);
  }
  if (m_flags & kNoRelationship) {
    ShowItem(kRelationshipPopup, false);
  } else {
    // "Current File" takes row 0 of the pop-up, so relationship n of m_relationships is at row n +
    // 1. The handler for kRelationshipPopup takes that 1 off again.
    m_relationships = field_lists::ListRelationships(m_document);
    ::SendDlgItemMessageA(dialog, kRelationshipPopup, CB_ADDSTRING, 0, LPARAM("Current File"));
    for (const field_lists::ListedRelationship& relationship : m_relationships)
      ::SendDlgItemMessageA(dialog, kRelationshipPopup, CB_ADDSTRING, 0, LPARAM(relationship.name.c_str()));
    ::SendDlgItemMessageA(dialog, kRelationshipPopup, CB_SETCURSEL, 0, 0);
  }
  // The first list is current until one is chosen.
  const std::vector<valuelists::ValueListId> lists = valuelists::StoredValueListOrder(m_valueListDocument);
  if (!lists.empty()) std::memcpy(m_chosenList, lists.front().key, sizeof m_chosenList);
  m_valueListPopup.Build(this, kValueListPopup, m_valueListDocument, m_chosenList);

  LoadFields();
  FillOrderList(-1);
  // Rows of the order are dragged to another place; summary rows stay last.
  m_drag.Attach(::GetDlgItem(dialog, kOrderList));
  Refresh();
  return TRUE;
}

// Reads the summary box each time and keeps no state of its own, so after the box changes the
// field list only has to be repainted. With the box hidden by kNoSummaryBox, summary fields stay
// dimmed whatever its check mark says.
bool CSortRecordsDlg::Dimmed(const field_lists::ListedField& field) const {
  bool summariesOff = ::IsDlgButtonChecked(m_hWnd, kSummaryBox) != BST_CHECKED || (m_flags & kNoSummaryBox);
  return field.AlwaysDimmed() || (field.kind == core::kSummaryField && summariesOff);
}

// Row n of the list box stands for m_fields[n], and the selection, move and drawing code all index
// by it. The two must therefore be refilled together.
void CSortRecordsDlg::LoadFields() {
  m_fields = field_lists::ListFields(m_document, m_relationship);
  ::SendDlgItemMessageA(m_hWnd, kFieldList, LB_RESETCONTENT, 0, 0);
  for (const field_lists::ListedField& field : m_fields)
    ::SendDlgItemMessageA(m_hWnd, kFieldList, LB_ADDSTRING, 0, LPARAM(field.name.c_str()));
}

// Builds a row such as "Name (descending)", with the relationship's name and "::" in front for a
// related field. The keys are counted strings, so comparing the length byte with the rest keeps a
// key from matching a longer one that begins the same way. A field that is no longer listed still
// gets a row, marked as missing, so that rows keep matching the editor's.
std::string CSortRecordsDlg::RowText(const SortRow& row) {
  std::string name = "?";
  for (const field_lists::ListedRelationship& relationship : m_relationships)
    if (std::memcmp(relationship.key, row.spec.relationshipKey, size_t(row.spec.relationshipKey[0]) + 1) == 0 &&
        row.spec.relationshipKey[0] != 0)
      name = relationship.name + "::";
  if (name == "?") name.clear();
  for (const field_lists::ListedField& field : field_lists::ListFields(m_document, row.spec.relationshipKey))
    if (std::memcmp(field.key, row.spec.fieldKey, size_t(row.spec.fieldKey[0]) + 1) == 0) return name + field.name + [&] {
        // The summary mark is tested first because a summary entry also carries a direction:
        // ascending with kSummaryEntry reads "(summary)".
        if (row.spec.options & kSummaryEntry) return std::string(" (summary)");
        if (m_flags & kNoDirection) return std::string();
        if (row.spec.options & kDescending) return std::string(" (descending)");
        if (row.spec.options & kByValueList) return std::string(" (custom)");
        return std::string(" (ascending)");
      }();
  return name + "(missing field)";
}

// Rewrites the whole list from the editor's rows, which drops the selection; `select` is the row
// to select afterwards, or -1 for none.
void CSortRecordsDlg::FillOrderList(int select) {
  ::SendDlgItemMessageA(m_hWnd, kOrderList, LB_RESETCONTENT, 0, 0);
  for (const SortRow& row : m_editor.rows())
    ::SendDlgItemMessageA(m_hWnd, kOrderList, LB_ADDSTRING, 0, LPARAM(RowText(row).c_str()));
  ::SendDlgItemMessageA(m_hWnd, kOrderList, LB_SETCURSEL, WPARAM(select), 0);
}

// Describes the selected field or, failing that, the selected entry. FieldSelected and
// EntrySelected each clear the other list, so normally only one has a selection. An entry's facts
// are looked up by its own keys and not in m_fields, which holds just the fields of the
// relationship now shown.
Selection CSortRecordsDlg::CurrentSelection() const {
  Selection selection;
  int field = Selected(m_hWnd, kFieldList), entry = Selected(m_hWnd, kOrderList);
  if (field >= 0 && field < int(m_fields.size())) {
    selection.kind = Selection::kField;
    selection.field = FieldFacts{true, m_fields[size_t(field)].kind, m_fields[size_t(field)].type};
  } else if (entry >= 0 && entry < int(m_editor.rows().size())) {
    const SortRow& row = m_editor.rows()[size_t(entry)];
    selection.kind = Selection::kEntry;
    selection.summaryEntry = (row.spec.options & kSummaryEntry) != 0;
    selection.field = DocumentFieldFacts(m_document)(row.spec.relationshipKey, row.spec.fieldKey);
  }
  return selection;
}

uint8_t CSortRecordsDlg::ChosenDirection() const {
  if (::IsDlgButtonChecked(m_hWnd, kDescendingRadio) == BST_CHECKED) return kDescending;
  if (::IsDlgButtonChecked(m_hWnd, kValueListRadio) == BST_CHECKED) return kByValueList;
  return kAscending;
}

// A length byte of 0 means no list has been chosen, which callers receive as null.
const uint8_t* CSortRecordsDlg::ChosenValueList() const { return m_chosenList[0] != 0 ? m_chosenList : nullptr; }

bool CSortRecordsDlg::HaveValueLists() const {
  return !valuelists::StoredValueListOrder(m_valueListDocument).empty();
}

void CSortRecordsDlg::ValueListChosen() {
  // The define command runs Define Value Lists and comes back with the list
  // current when it closed.
  uint8_t chosen[6] = {};
  if (!m_valueListPopup.TakeChoice(chosen)) {
    Refresh();
    return;
  }
  // The list is stored before DirectionChosen runs, because that passes ChosenValueList to the
  // editor for the selected entry.
  std::memcpy(m_chosenList, chosen, sizeof m_chosenList);
  ::CheckRadioButton(m_hWnd, kAscendingRadio, kValueListRadio, kValueListRadio);
  DirectionChosen(kByValueList);
}

int CSortRecordsDlg::ChosenLanguage() const {
  if (::IsDlgButtonChecked(m_hWnd, kLanguageBox) != BST_CHECKED) return kLanguageOff;
  return m_languages.Chosen();
}

// Brings every control in line with the editor's rules for the present selection, direction and
// language box. Handlers call it after they have changed a selection or the order, since it reads
// the controls as they stand.
void CSortRecordsDlg::Refresh() {
  Enabling on = m_editor.Enable(CurrentSelection(), ChosenDirection(),
                                ::IsDlgButtonChecked(m_hWnd, kLanguageBox) == BST_CHECKED);
  // The checked direction is not open to this selection, so the radio goes back to Ascending and
  // the rules are asked again for that; otherwise the controls would be enabled for a direction no
  // longer checked.
  if (on.directionFallsBack) {
    ::CheckRadioButton(m_hWnd, kAscendingRadio, kValueListRadio, kAscendingRadio);
    on = m_editor.Enable(CurrentSelection(), kAscending, false);
  }
  if (!on.languageBox) ::CheckDlgButton(m_hWnd, kLanguageBox, BST_UNCHECKED);
  EnableItem(kSortButton, on.sort);
  EnableItem(kClearAllButton, on.clearAll);
  EnableItem(kMoveButton, on.moveOrClear);
  EnableItem(kAscendingRadio, on.ascending);
  EnableItem(kDescendingRadio, on.descending);
  // The editor knows only the order and the selection, so whether any value list exists is checked
  // here.
  EnableItem(kValueListRadio, on.byValueList && HaveValueLists());
  EnableItem(kLanguageBox, on.languageBox);
  EnableItem(kLanguagePopup, on.languagePopup);
  EnableItem(kValueListPopup, on.valueListPopup);
  // The editor names Done as the default; where the dialog has a Cancel button, that takes its
  // place.
  if (on.defaultButton == kDoneButton && !(m_flags & kNoCancel)) on.defaultButton = IDCANCEL;
  if (on.defaultButton != 0) SetDialogDefaultAndCancel(this, on.defaultButton, 0);
}

void CSortRecordsDlg::FieldSelected() {
  int field = Selected(m_hWnd, kFieldList);
  if (field >= 0 && field < int(m_fields.size()) && Dimmed(m_fields[size_t(field)])) {
    // A dimmed field cannot be chosen: a click on it chooses nothing, an
    // arrow key goes on to the next field that can be, so that the keys
    // reach the fields beyond it.
    int next = -1;
    // A result of 0 or more means the left mouse button is up, so the selection came from the
    // keyboard. Moving from row 5 to a dimmed row 4 gives a step of -1 and tries 3, 2, 1 and 0 in
    // turn. If none can be chosen, next stays -1 and the selection is cleared.
    if (::GetKeyState(VK_LBUTTON) >= 0) {
      const int step = field < m_lastField ? -1 : 1;
      for (int row = field + step; row >= 0 && row < int(m_fields.size()); row += step)
        if (!Dimmed(m_fields[size_t(row)])) {
          next = row;
          break;
        }
    }
    ::SendDlgItemMessageA(m_hWnd, kFieldList, LB_SETCURSEL, WPARAM(next), 0);
    field = next;
  }
  // Remembered so that the next arrow key's direction can be told.
  m_lastField = field;
  ::SendDlgItemMessageA(m_hWnd, kOrderList, LB_SETCURSEL, WPARAM(-1), 0);
  ::SetDlgItemTextA(m_hWnd, kMoveButton, ListText(kButtonTexts, 3).c_str());
  Refresh();
}

// Makes the controls show the entry's own settings before Refresh judges them, so that the rules
// apply to this entry and not to what was checked for the one before.
void CSortRecordsDlg::EntrySelected() {
  ::SendDlgItemMessageA(m_hWnd, kFieldList, LB_SETCURSEL, WPARAM(-1), 0);
  ::SetDlgItemTextA(m_hWnd, kMoveButton, ListText(kButtonTexts, 4).c_str());
  int entry = Selected(m_hWnd, kOrderList);
  if (entry >= 0 && entry < int(m_editor.rows().size())) {
    const core::SortSpec& spec = m_editor.rows()[size_t(entry)].spec;
    int radio = (spec.options & kDescending) ? kDescendingRadio : (spec.options & kByValueList) ? kValueListRadio
                                                                                                 : kAscendingRadio;
    if (!(m_flags & kNoDirection)) ::CheckRadioButton(m_hWnd, kAscendingRadio, kValueListRadio, radio);
    // The pop-up is rebuilt around the entry's list, and m_chosenList follows it so that a later
    // change of direction uses the same list.
    if ((spec.options & kByValueList) && spec.valueListKey[0] != 0) {
      std::memcpy(m_chosenList, spec.valueListKey, sizeof m_chosenList);
      m_valueListPopup.Build(this, kValueListPopup, m_valueListDocument, m_chosenList);
    }
    ::CheckDlgButton(m_hWnd, kLanguageBox, (spec.options & kLanguageGiven) ? BST_CHECKED : BST_UNCHECKED);
    if (spec.options & kLanguageGiven) m_languages.Show(spec.sortByte);
  }
  Refresh();
}

// Moves the selected field into the order, or clears the selected entry if no field is selected;
// the button and a double-click in either list both come here. A refused move shows its alert, and
// the list is refilled from the editor either way. Both lists end up without a selection.
void CSortRecordsDlg::MoveOrClear() {
  int field = Selected(m_hWnd, kFieldList), entry = Selected(m_hWnd, kOrderList);
  if (field >= 0 && field < int(m_fields.size())) {
    int row = -1;
    int16_t alert = m_editor.Move(m_relationship, m_fields[size_t(field)].key, ChosenDirection(), ChosenValueList(),
                                  ChosenLanguage(), &row);
    if (alert != 0 && m_alert) m_alert(alert);
    ::SendDlgItemMessageA(m_hWnd, kFieldList, LB_SETCURSEL, WPARAM(-1), 0);
  } else if (entry >= 0) {
    m_editor.Clear(entry);
  }
  FillOrderList(-1);
  ::SetFocus(::GetDlgItem(m_hWnd, kOrderList));
  Refresh();
}

void CSortRecordsDlg::DirectionChosen(uint8_t direction) {
  int entry = Selected(m_hWnd, kOrderList);
  // The list is refilled only if the editor took the change, and the same entry is selected again
  // so that further changes still reach it.
  if (entry >= 0 && m_editor.SetDirection(entry, direction, ChosenValueList())) FillOrderList(entry);
  Refresh();
}

void CSortRecordsDlg::LanguageChosen() {
  int entry = Selected(m_hWnd, kOrderList);
  // Refresh comes first because it may take the check mark off the language box; ChosenLanguage
  // then reads the box as it ended up.
  Refresh();
  if (entry >= 0) m_editor.SetLanguage(entry, ChosenLanguage());
}

// Lets the editor decide how a button ends the dialog: an alert may be shown, the dialog may stay,
// and the order may be saved. The caller's result byte is passed in as it stands and replaced only
// when the dialog is not told to stay.
void CSortRecordsDlg::Finish(EndButton button) {
  Ending ending = m_editor.End(button, *m_resultByte);
  if (ending.alert != 0 && m_alert) m_alert(ending.alert);
  if (ending.stays) return;
  *m_resultByte = ending.resultByte;
  if (ending.saves) {
    // An order the disk refused is not used as if stored: the dialog stays.
    if (int16_t error = SaveWorkingCopy(m_editor.rows(), m_document->scratchSlot, m_workKey, m_orderSlot, m_orderKey)) {
      if (m_alert) m_alert(error);
      return;
    }
  }
  EndDialog(ending.result);
}

// Turns control notifications into the methods above. The lists and pop-ups also send other
// notifications, so those cases check the code and act only on a new selection or a double-click.
BOOL CSortRecordsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int item = LOWORD(wParam), code = HIWORD(wParam);
  switch (item) {
    case kFieldList:
    case kOrderList:
      if (code == LBN_SELCHANGE) item == kFieldList ? FieldSelected() : EntrySelected();
      if (code == LBN_DBLCLK) MoveOrClear();
      return TRUE;
    case kMoveButton: MoveOrClear(); return TRUE;
    case kClearAllButton:
      m_editor.ClearAll();
      FillOrderList(-1);
      Refresh();
      return TRUE;
    case kAscendingRadio: DirectionChosen(kAscending); return TRUE;
    case kDescendingRadio: DirectionChosen(kDescending); return TRUE;
    case kValueListRadio: DirectionChosen(kByValueList); return TRUE;
    case kValueListPopup:
      if (code == CBN_SELCHANGE) ValueListChosen();
      return TRUE;
    case kLanguageBox: LanguageChosen(); return TRUE;
    case kLanguagePopup:
      if (code == CBN_SELCHANGE) LanguageChosen();
      return TRUE;
    case kSummaryBox: {
      const bool included = ::IsDlgButtonChecked(m_hWnd, kSummaryBox) == BST_CHECKED;
      fields_dialog::FieldEditorTrace(included ? "sort summaries included" : "sort summaries left out");
      // The editor changes first, as it decides which rows the order list shows. The field list
      // keeps its rows and is only repainted, because Dimmed looks at the box while drawing.
      m_editor.IncludeSummaries(included);
      FillOrderList(-1);
      ::InvalidateRect(::GetDlgItem(m_hWnd, kFieldList), nullptr, TRUE);
      Refresh();
      return TRUE;
    }
    case kRelationshipPopup:
      if (code == CBN_SELCHANGE) {
        int chosen = int(::SendDlgItemMessageA(m_hWnd, kRelationshipPopup, CB_GETCURSEL, 0, 0));
        std::memset(m_relationship, 0, sizeof m_relationship);
        // Row 2 is m_relationships[1]. Row 0, or no selection, leaves the key zeroed by the line
        // before. The order list is not touched, since its entries carry their own relationship
        // keys.
        if (chosen >= 1 && chosen <= int(m_relationships.size()))
          std::memcpy(m_relationship, m_relationships[size_t(chosen - 1)].key, sizeof m_relationship);
        LoadFields();
        Refresh();
      }
      return TRUE;
    case kSortButton: Finish(EndButton::kSort); return TRUE;
    case kUnsortButton: Finish(EndButton::kUnsort); return TRUE;
    case kDoneButton: Finish(EndButton::kCancel); return TRUE;
    default: break;
  }
  return CQVDialog::OnCommand(wParam, lParam);
}

// Paints one row of the field list. An item number of -1 is what Windows sends for an empty list,
// and a number past m_fields has no field to draw. Gray wins over the highlight color, so a dimmed
// row stays gray even while selected.
void CSortRecordsDlg::DrawFieldRow(const DRAWITEMSTRUCT* item) {
  if (item->itemID == UINT(-1) || item->itemID >= m_fields.size()) return;
  const field_lists::ListedField& field = m_fields[item->itemID];
  bool selected = (item->itemState & ODS_SELECTED) != 0;
  ::FillRect(item->hDC, &item->rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  ::SetBkMode(item->hDC, TRANSPARENT);
  ::SetTextColor(item->hDC, ::GetSysColor(Dimmed(field) ? COLOR_GRAYTEXT
                                          : selected     ? COLOR_HIGHLIGHTTEXT
                                                         : COLOR_WINDOWTEXT));
  RECT text = item->rcItem;
  text.left += 2;
  ::DrawTextA(item->hDC, field.name.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void SetSortScriptState(std::function<ScriptDialogState()> state) { ScriptStateSource() = std::move(state); }

// Answers for a script step that runs without dialogs, so no window is made and Finish is not
// called. Sort and Unsort set their result byte; any other step returns IDCANCEL and leaves
// kResultNothing from the constructor.
INT_PTR CSortRecordsDlg::DoModal() {
  const ScriptDialogState script = CurrentScriptState();
  if (!script.withoutDialogs) return CQVDialog::DoModal();
  if (script.stepCode == kSortRecordsStep) *m_resultByte = kResultSort;
  else if (script.stepCode == kUnsortStep) *m_resultByte = kResultUnsort;
  else return IDCANCEL;
  return kDoneButton;
}

// Offers each message to the row drag first, then draws field rows, and leaves the rest to the
// base class.
BOOL CSortRecordsDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const bool dragged = m_drag.Handle(m_hWnd, message, lParam, int(m_editor.rows().size()), [this](int from, int to) {
    m_editor.MoveRow(from, to);
    // Summary rows stay last, so an ordinary row cannot land among them. With three rows, one of
    // them a summary, movable is 2: dragging row 0 to place 2 selects row 1, where it ended up. A
    // dragged summary row is selected where it was.
    const int movable = int(m_editor.rows().size()) - m_editor.summaryCount();
    FillOrderList(from < movable ? std::min(to, movable - 1) : from);
    ::SendDlgItemMessageA(m_hWnd, kFieldList, LB_SETCURSEL, WPARAM(-1), 0);
    // LB_SETCURSEL sends no selection notice, so the controls are brought up to date by this
    // direct call.
    EntrySelected();
  }, result);
  if (dragged) return TRUE;
  if (message == WM_DRAWITEM && wParam == kFieldList) {
    DrawFieldRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  return CQVDialog::OnWndMsg(message, wParam, lParam, result);
}

void CSortRecordsDlg::ShowItem(int item, bool shown) {
  ::ShowWindow(::GetDlgItem(m_hWnd, item), shown ? SW_SHOW : SW_HIDE);
}

void CSortRecordsDlg::EnableItem(int item, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, item), on ? TRUE : FALSE); }

// Runs the dialog on the document's browse order and applies the outcome to the shown records. It
// returns false when there is no document or record set, or when the dialog ends without a result.
// A code from ApplySortResult is passed to the alert and true is still returned, so true means
// that a result was applied for, not that it went without an alert.
bool RunSortRecords(core::DocRecord* document, core::RecordSet* shown, const AlertByCode& alert) {
  if (document == nullptr || shown == nullptr) return false;
  uint8_t result = kResultNothing;
  CSortRecordsDlg dialog(document, document->localSlot, kBrowseSortOrderKey, kBrowseSortFlags, &result, alert);
  if (dialog.DoModal() != kSortDialogDone || result == kResultNothing) return false;
  int16_t code = ApplySortResult(document, shown, result);
  if (code != 0 && alert) alert(code);
  return true;
}

}  // namespace tabulo::sort_dialog
