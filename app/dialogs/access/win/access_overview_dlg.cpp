// The access overview dialog over the overview's rules (access_overview_dlg.h).
#include "access_overview_dlg.h"

#include "group_access.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "loaded_layouts.h"
#include "param_alert.h"
#include "qv_list_ctl.h"
#include "window_layout.h"
#include "xqdwnd.h"

namespace tabulo::access_dialogs {
namespace {

using namespace tabulo::passwords;

// Shows four check-box lists filled from the document's file; at most one selected row, the pivot,
// decides what the marks stand for. A moved selection goes through OnWndMsg to ChoosePivot, a
// changed mark through OnCommand to ReadChecks, and both update m_states and show it with
// ShowStates. The lists, m_rows and m_states share one row index, so their sizes and order must
// stay equal. Marks live in memory until Save hands them to SaveOverview, and m_changed, which
// notes the lists touched since, drives the buttons and the question before leaving.
constexpr int kPivotTextItems[3] = {112, 113, 114};

// The fields a layout shows, in object order.
std::vector<OwnedKey> FieldsOnLayout(int16_t slot, const uint8_t* layoutKey) {
  std::vector<OwnedKey> fields;
  layout::WindowLayout shown;
  if (!layout::OpenWindowLayout(&shown, slot, layoutKey)) return fields;
  // Only a layout that carries the asked key is read; otherwise the result stays empty. The unload
  // below runs in both cases.
  if (core::KeyCompare(shown.key, layoutKey)) {
    int16_t count = 0;
    const layout::LayoutObjectRecord* objects = layout::LookupLayoutEntry(shown.id, &count);
    for (int16_t i = 0; objects && i < count; ++i) {
      const layout::LayoutObjectRecord& object = objects[i];
      // A field placed twice on the layout gives its key twice.
      if (object.objectType == layout::kFieldObject && !(object.stateFlags & layout::kStateRemoved))
        fields.emplace_back(object.tail.field.fieldKey);
    }
  }
  layout::UnloadWindowLayout(&shown);
  return fields;
}

std::string Pascal(const std::string& text) {
  // The length byte holds at most 255, so a text of 300 bytes becomes the byte 255 and its first
  // 255 bytes. An empty text becomes a single zero byte.
  std::string cut = text.substr(0, 255);
  return std::string(1, char(cut.size())) + cut;
}

// Gives -1 both for a list not made yet and for one without a selection.
int32_t SelectedRow(LMList list) {
  int32_t row = -1;
  return list && LMGetSelection(list, &row) ? row : -1;
}

}  // namespace

// m_keeper notes the sharing state here, before DoModal changes it. Without a pivotKey the initial
// key is a default one, which matters only when pivotList names groups or passwords.
CAccessOverviewDlg::CAccessOverviewDlg(PasswordDocument* document, const std::string& displayName,
                                       AccessSharing* sharing, int pivotList, const uint8_t* pivotKey)
    : CAccessDialog(kOverviewTemplate, displayName),
      m_document(document),
      m_sharing(sharing),
      m_keeper(sharing),
      m_initialList(pivotList),
      m_initialKey(pivotKey ? OwnedKey(pivotKey) : OwnedKey()) {
  for (int list = kGroupRows; list < kOverviewLists; ++list)
    AddCtlDynamic(kOverviewListItem[list], RUNTIME_CLASS(CQVListCtl));
  // The reader captures the slot by value, so it keeps reading the file the dialog was made for.
  const int16_t slot = document->fileSlot;
  m_layoutFields = [slot](const uint8_t* layoutKey) { return FieldsOnLayout(slot, layoutKey); };
}

// The dialog owns its lists. The sharing state is given back after this body, when m_keeper is
// destroyed, and not when DoModal returns.
CAccessOverviewDlg::~CAccessOverviewDlg() {
  for (LMList& list : m_lists) LMDisposeList(&list, false);
}

INT_PTR CAccessOverviewDlg::DoModal() {
  // The lists live in the list windows of the program's graphics layer.
  CQVListCtl::EnsureWindowClass();
  // The question comes first, so a refusal leaves the sharing state untouched.
  if (!m_sharing->AskGuestsToCloseFile()) return IDCANCEL;
  m_sharing->SetOutOfSharing(true);
  return CAccessDialog::DoModal();
}

BOOL CAccessOverviewDlg::OnInitDialog() {
  CAccessDialog::OnInitDialog();
  Stored(EnsurePasswordList(m_document));
  m_rows = LoadOverviewRows(m_document->fileSlot);
  for (int list = kGroupRows; list < kOverviewLists; ++list) {
    LMList made = LMNewList(m_hWnd, nullptr, int16_t(kOverviewListItem[list]), 0, 0, 0, 0x4, false);
    // The lists made so far are already in m_lists, so the destructor disposes of them.
    if (made == nullptr) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    m_lists[list] = made;
    (**made).flags |= kLMStoredRows | kLMCheckBoxes;
    // A click on a check box changes the mark and leaves the selection (the pivot) alone.
    (**made).checkClickBehaviour = 0x4;
    LMSetCheckStates(made, 1540, int16_t(CheckStatesOf(list)));
    LMAddRows(made, 0, int32_t(m_rows.list[list].size()));
    // Entire-file passwords stand out in bold.
    (**made).styleCallback = LMStyleBold;
    for (size_t row = 0; row < m_rows.list[list].size(); ++row) {
      // The Pascal string is a temporary that lives only until this statement ends.
      LMSetCell(made, int32_t(row), reinterpret_cast<const unsigned char*>(Pascal(m_rows.list[list][row].text).data()));
      if (m_rows.list[list][row].fullAccess) LMSetCellFlag(made, int32_t(row), kLMCodeStyled, 1);
    }
    if (auto* control = dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kOverviewListItem[list]))))
      control->SetList(made);
  }
  // Only a group or a password can be the initial pivot. A key found in no row leaves -1, and the
  // dialog then opens without choosing a pivot.
  int initialRow = -1;
  if (m_initialList == kGroupRows || m_initialList == kPasswordRows) {
    for (size_t row = 0; row < m_rows.list[m_initialList].size(); ++row)
      if (core::KeyCompare(m_rows.list[m_initialList][row].key.get(), m_initialKey.get())) initialRow = int(row);
  }
  if (initialRow >= 0) {
    SelectOnly(m_initialList, initialRow);
    m_pivot = OverviewPivot{m_initialList, initialRow};
  }
  m_states = PivotStates(m_document->fileSlot, m_rows, m_pivot, m_layoutFields);
  ShowStates();
  TraceStates("opened");
  TraceListPlaces();
  return TRUE;
}

// Where each list's first row and check boxes are, from the dialog window's
// corner, for whoever drives the dialog with the mouse.
void CAccessOverviewDlg::TraceListPlaces() const {
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  for (int list = kGroupRows; list < kOverviewLists; ++list) {
    LMRect checks{};
    HWND shown = ::GetDlgItem(m_hWnd, kOverviewListItem[list]);
    if (!shown || !LMGetColumnRect(m_lists[list], 2, &checks)) continue;
    // The column's corner is relative to the list's window, so it goes to screen coordinates
    // before the dialog's corner is taken off. With the list at 140 on the screen, the column at
    // 10 in it and the dialog at 100, the trace says 50.
    POINT corner{checks.left, checks.top};
    ::ClientToScreen(shown, &corner);
    AccessTrace("access overview list " + std::to_string(kOverviewListItem[list]) + " rows " +
                std::to_string(m_rows.list[list].size()) + " at " + std::to_string(corner.x - window.left) + " " +
                std::to_string(corner.y - window.top) + " height " + std::to_string((**m_lists[list]).rowHeight) +
                " check " + std::to_string(checks.right - checks.left));
  }
}

// kNoPivot also means that the item is none of the four lists.
int CAccessOverviewDlg::ListOfItem(int item) const {
  for (int list = kGroupRows; list < kOverviewLists; ++list)
    if (kOverviewListItem[list] == item) return list;
  return kNoPivot;
}

bool CAccessOverviewDlg::AnyChanged() const {
  for (bool changed : m_changed)
    if (changed) return true;
  return false;
}

// Keeps one selection across all lists. With kNoPivot no list is skipped, so every selection is
// cleared; a list that already stands right gets no call.
void CAccessOverviewDlg::SelectOnly(int list, int row) {
  for (int other = kGroupRows; other < kOverviewLists; ++other) {
    if (other == list) continue;
    if (SelectedRow(m_lists[other]) >= 0) LMSelectRow(m_lists[other], -1, false);
  }
  if (list != kNoPivot && SelectedRow(m_lists[list]) != row) LMSelectRow(m_lists[list], row, row >= 0);
}

// Each row's mark, and whether the user may change it: only in the lists the
// pivot's entries live in, and never for an entire-file password.
void CAccessOverviewDlg::ShowStates() {
  for (int list = kGroupRows; list < kOverviewLists; ++list) {
    LMList shown = m_lists[list];
    const bool editable = ListEditable(m_pivot, list);
    for (size_t row = 0; row < m_rows.list[list].size(); ++row) {
      // A locked mark cannot be set: the lock comes off first.
      LMSetCellFlag(shown, int32_t(row), kLMCodeCheckDisabled, 0);
      LMSetCellFlag(shown, int32_t(row), kLMCodeCheckState, m_states.list[list][row]);
      const bool locked = !editable || m_rows.list[list][row].fullAccess;
      LMSetCellFlag(shown, int32_t(row), kLMCodeCheckDisabled, locked ? 1 : 0);
    }
    LMInvalidate(shown);
  }
  PivotTexts texts = PivotTextsOf(m_pivot);
  // The order must match kPivotTextItems, since both are read with the same index.
  const bool shown[3] = {texts.show112, texts.show113, texts.show114};
  for (int i = 0; i < 3; ++i) {
    HWND item = ::GetDlgItem(m_hWnd, kPivotTextItems[i]);
    if (item) ::ShowWindow(item, shown[i] ? SW_SHOW : SW_HIDE);
  }
  ShowButtons();
}

void CAccessOverviewDlg::ShowButtons() {
  const bool changed = AnyChanged();
  EnableItem(kOverviewSaveButton, changed);
  EnableItem(kOverviewRevertButton, changed);
  // Save is the default button while marks wait, OK otherwise.
  SetDefaultItem(changed ? kOverviewSaveButton : IDOK);
}

// Reads the whole list back, not just the clicked row. FollowChange needs these fresh marks before
// it adjusts m_states, and ShowStates then writes the result into the lists. The list counts as
// changed even if a second click restored the old mark.
void CAccessOverviewDlg::ReadChecks(int list) {
  for (size_t row = 0; row < m_rows.list[list].size(); ++row)
    m_states.list[list][row] = uint8_t(LMGetCellFlag(m_lists[list], int32_t(row), kLMCodeCheckState));
  m_changed[list] = true;
  FollowChange(m_document->fileSlot, m_rows, m_pivot, list, &m_states);
  ShowStates();
  TraceStates("changed");
}

// The marks of every list, one digit per row.
void CAccessOverviewDlg::TraceStates(const char* what) const {
  std::string line = std::string("access overview ") + what + " pivot " + std::to_string(m_pivot.list) + " " +
                     std::to_string(m_pivot.row);
  for (int list = kGroupRows; list < kOverviewLists; ++list) {
    line += " " + std::to_string(kOverviewListItem[list]) + ":";
    // One character per row works for states 0 to 9: marks 1, 0 and 2 read 102.
    for (uint8_t state : m_states.list[list]) line += char('0' + state);
  }
  AccessTrace(line);
}

void CAccessOverviewDlg::Save() {
  // SaveOverview is given m_changed, so the flags are cleared only after it. The marks are then
  // computed anew from the file.
  Stored(SaveOverview(m_document, m_rows, m_pivot, m_states, m_changed));
  for (bool& changed : m_changed) changed = false;
  ComputeFieldAccess(m_document);
  m_states = PivotStates(m_document->fileSlot, m_rows, m_pivot, m_layoutFields);
  ShowStates();
  TraceStates("saved");
}

int CAccessOverviewDlg::AskToSave() {
  if (!AnyChanged()) return 3;
  int answer = RunAlertNaming(kAlertUnsavedOverview, XAlertDialog::kCaution, DisplayName());
  if (answer == 1) Save();
  // Any answer but 1 and 3 counts as 2, so an unexpected one keeps the dialog and its marks.
  // Answer 3 leaves m_changed set; the caller goes on from there.
  return answer == 1 || answer == 3 ? answer : 2;
}

void CAccessOverviewDlg::ChoosePivot(int list, int row) {
  OverviewPivot chosen{row >= 0 ? list : kNoPivot, row};
  // Choosing the current pivot again asks nothing and keeps the marks not saved.
  if (chosen == m_pivot) return;
  if (AskToSave() == 2) {
    // The previous selection comes back and the marks stay.
    SelectOnly(m_pivot.list, m_pivot.row);
    if (m_pivot.list == kNoPivot) LMSelectRow(m_lists[list], -1, false);
    return;
  }
  // After a discard the flags are still set, and they must not carry over to the new pivot.
  for (bool& changed : m_changed) changed = false;
  SelectOnly(chosen.list, chosen.row);
  // PivotStates reads m_pivot, so it is set before the marks are computed.
  m_pivot = chosen;
  m_states = PivotStates(m_document->fileSlot, m_rows, m_pivot, m_layoutFields);
  ShowStates();
  TraceStates("chose");
}

BOOL CAccessOverviewDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == kListSelectionMoved) {
    int list = ListOfItem(int(wParam));
    // The message names only the list; the row is read from the list itself.
    if (list != kNoPivot) ChoosePivot(list, SelectedRow(m_lists[list]));
    *pResult = 0;
    return TRUE;
  }
  return CAccessDialog::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CAccessOverviewDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int item = LOWORD(wParam), code = HIWORD(wParam);
  int list = ListOfItem(item);
  if (list != kNoPivot && code == kListChangedByUser) {
    ReadChecks(list);
  } else if (item == kOverviewSaveButton && code == BN_CLICKED) {
    if (AnyChanged()) Save();
  } else if (item == kOverviewRevertButton && code == BN_CLICKED) {
    // Revert asks nothing and keeps the pivot; only the marks are computed again from the file.
    for (bool& changed : m_changed) changed = false;
    m_states = PivotStates(m_document->fileSlot, m_rows, m_pivot, m_layoutFields);
    ShowStates();
  } else {
    return CAccessDialog::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// OK and Cancel both come here and differ only in the result, so Cancel too asks about waiting
// marks.
void CAccessOverviewDlg::Leave(int result) {
  if (AskToSave() == 2) return;
  EndDialog(result);
}

void RunAccessOverview(PasswordDocument* document, const std::string& displayName, AccessSharing* sharing,
                       int pivotList, const uint8_t* pivotKey) {
  CAccessOverviewDlg dialog(document, displayName, sharing, pivotList, pivotKey);
  dialog.DoModal();
  // Runs whatever the dialog returned, since a save may have come before a Cancel.
  ComputeFieldAccess(document);
}

}  // namespace tabulo::access_dialogs
