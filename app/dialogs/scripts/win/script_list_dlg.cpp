// Define Scripts: the document's scripts in their order, several of which
// may be chosen, the chosen script's name in the edit box and its in-menu
// mark in the check box. The default button follows what is typed: Edit
// while the box holds the chosen script's own name, Create for any other
// name, Done with neither.
#include <afxwin.h>

#include <algorithm>
#include <cstring>

#include "catalog_list_dlg.h"
#include "script_dialogs.h"
#include "script_list_rules.h"
#include "step_resources.h"
#include "xresource.h"

namespace tabulo::scripts_dialog {
namespace {

// Create and Done take the standard OK and Cancel ids, so OnCommand has no case for them: they
// pass to the base class, which reaches OnOK and OnCancel, the same places Enter and Escape lead
// to.
enum : int {
  kCreateButton = IDOK,
  kDoneButton = IDCANCEL,
  kRenameButton = 100,
  kDeleteButton = 101,
  kPerformButton = 102,
  kEditButton = 103,
  kScriptsList = 104,
  kNameEdit = 106,
  kDuplicateButton = 107,
  kInMenuCheck = 108,
  kImportButton = 109,
  kPrintButton = 110,
};
// EM_LIMITTEXT holds back only what the user types or pastes. A longer name put in the box by code
// is not cut.
constexpr int kNameLimit = 250;
constexpr int16_t kAlertTexts = 1049, kDocumentTexts = 1017;
constexpr int kEmptyNameText = 30, kCopySuffixText = 6;

using catalog_list::EnableItem;
using catalog_list::FocusItem;
using catalog_list::ItemText;

// A row number means the same script in the list box and in m_model, because ShowRows rebuilds the
// box from the model in order. So each change is made in the model or the document first, then
// shown with ShowRows, then followed by SelectionChanged, which brings the name box, the check box
// and the buttons into line. Scripts created, renamed, duplicated or imported are in the document
// at once and need a new Fill; the order and the marks are stored by SaveOrder.
class CScriptListDlg : public CQVDialog {
 public:
  // The document, the host and the key belong to the caller and must outlive the dialog; the key
  // is written while the dialog runs, not only at its end.
  CScriptListDlg(core::DocRecord* document, const std::string& fileName, ScriptDialogHost& host, ScriptKey* key)
      : CQVDialog(6511, nullptr, nullptr, 1), m_document(document), m_host(host), m_key(key), m_model(document) {
    SetShownName(this, WindowsLine(fileName));
    // The lambda holds this dialog's address, which is sound because the model is a member and
    // ends with the dialog.
    m_model.alert = [this](int16_t code, const std::string& name) {
      // An error alert: its one button needs no answer.
      if (m_host.alert) (void)m_host.alert(code, name);
    };
  }

  BOOL OnInitDialog() override {
    CQVDialog::OnInitDialog();
    if (m_host.haltScript) m_host.haltScript();
    // Ends directly and not through OnCancel, which would run SaveOrder on a model that was never
    // filled.
    if (!m_model.Fill()) {
      EndDialog(IDCANCEL);
      return FALSE;
    }
    // The list control exists only once the dialog window does, so the drag helper is attached
    // here and not in the constructor.
    m_drag.Attach(Item(kScriptsList));
    ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_LIMITTEXT, kNameLimit, 0);
    ::CheckDlgButton(m_hWnd, kInMenuCheck, BST_CHECKED);
    ShowRows({});
    catalog_list::FocusItem(m_hWnd, kNameEdit);
    UpdateControls();
    Trace("scripts dialog open rows " + std::to_string(m_model.RowCount()));
    // FALSE tells Windows that the focus is already set; TRUE would move it from the name box to
    // the first control.
    return FALSE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int item = LOWORD(wParam), code = HIWORD(wParam);
    switch (item) {
      case kScriptsList:
        // Windows sends LBN_SELCHANGE for the user's choices but not for LB_SETSEL, so code that
        // selects rows through ShowRows has to call SelectionChanged itself.
        if (code == LBN_SELCHANGE) SelectionChanged();
        if (code == LBN_DBLCLK) EditScript();
        return TRUE;
      case kNameEdit:
        if (code == EN_CHANGE) UpdateControls();
        return TRUE;
      case kRenameButton: if (code == BN_CLICKED) RenameScriptRow(); return TRUE;
      case kDeleteButton: if (code == BN_CLICKED) DeleteScripts(); return TRUE;
      case kPerformButton:
        // Only a single chosen row passes, since none and several both give a negative number. The
        // key is written before the dialog ends because the caller reads it after DoModal.
        if (code == BN_CLICKED && Selection() >= 0) {
          *m_key = m_model.RowAt(Selection()).key;
          Commit();
          EndDialog(kPerformResult);
        }
        return TRUE;
      case kEditButton: if (code == BN_CLICKED) EditScript(); return TRUE;
      case kDuplicateButton: if (code == BN_CLICKED) DuplicateScripts(); return TRUE;
      case kInMenuCheck: if (code == BN_CLICKED) InMenuClicked(); return TRUE;
      case kImportButton: if (code == BN_CLICKED) ImportScripts(); return TRUE;
      case kPrintButton: if (code == BN_CLICKED) PrintScripts(); return TRUE;
      default: break;
    }
    return CQVDialog::OnCommand(wParam, lParam);
  }

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const bool dragged = m_drag.Handle(m_hWnd, message, lParam, m_model.RowCount(), [this](int from, int to) {
      // After the move the script stands at row `to`, so that row is the one selected in the
      // rebuilt list.
      Report(m_model.MoveItem(from, to));
      ShowRows({to});
      SelectionChanged();
    }, result);
    if (dragged) return TRUE;
    // The list asks for every key: the delete keys delete the chosen
    // scripts, any other key does what it does in a list (-1).
    if (message == WM_VKEYTOITEM) {
      // The callback answers true once DeleteScripts has run, even if the user declined there, so
      // the key is not also handled by the list. With no row chosen it answers false.
      const LRESULT answer = AnswerListKey(wParam, [this] {
        if (SelectedRows().empty()) return false;
        DeleteScripts();
        return true;
      });
      if (result) *result = answer;
      return TRUE;
    }
    return CQVDialog::OnWndMsg(message, wParam, lParam, result);
  }

  // Create is the default button of a typed name (and OK's place).
  void OnOK() override {
    // The low word of the answer is the default button's id. Anything but Edit or Done, including
    // the 0 Windows gives when there is no default button, goes on to Create.
    const int defaultId = LOWORD(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0));
    if (defaultId == kEditButton) return EditScript();
    if (defaultId == kDoneButton) return OnCancel();
    CreateScriptRow();
  }

  // Done, Escape and the close box all store what the dialog changed.
  void OnCancel() override {
    Commit();
    EndDialog(kDoneButton);
  }

 private:
  HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
  void Trace(const std::string& line) {
    if (m_host.trace) m_host.trace(line);
  }
  // Zero means success and shows nothing, so results can be passed in without a test.
  void Report(int16_t error) {
    // An error alert: its one button needs no answer.
    if (error != 0 && m_host.alert) (void)m_host.alert(error, std::string());
  }
  std::vector<int> SelectedRows() const { return SelectedListRows(Item(kScriptsList)); }
  // The single chosen row, -1 for none, -2 for several.
  int Selection() const {
    // Both special values are negative, so callers test for exactly one row with `>= 0`.
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.size() == 1 ? rows[0] : -2;
  }
  // Converted to Windows text so that it can be compared with what the name box holds; empty for
  // no row and for several.
  std::string SelectedName() const {
    const int row = Selection();
    return row >= 0 ? WindowsLine(m_model.ItemText(row, 0)) : std::string();
  }

  void ShowRows(const std::vector<int>& selected) {
    HWND list = Item(kScriptsList);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Adding in model order keeps list index and model row equal, which holds only while the list
    // box does not sort its strings.
    for (int row = 0; row < m_model.RowCount(); ++row)
      ::SendMessageA(list, LB_ADDSTRING, 0,
                     LPARAM(((m_model.GetCheck(row) ? "\xBB " : "   ") + WindowsLine(m_model.ItemText(row, 0))).c_str()));
    // LB_RESETCONTENT dropped the old selection, so it is set again once the rows exist.
    for (int row : selected) ::SendMessageA(list, LB_SETSEL, TRUE, row);
  }

  // The key is written only for a single row. With several rows chosen it keeps its earlier value
  // unless UpdateControls clears it.
  void SelectionChanged() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
      ::SetDlgItemTextA(m_hWnd, kNameEdit, "");
      ::CheckDlgButton(m_hWnd, kInMenuCheck, BST_CHECKED);
    } else if (rows.size() == 1) {
      ::CheckDlgButton(m_hWnd, kInMenuCheck, m_model.GetCheck(rows[0]) ? BST_CHECKED : BST_UNCHECKED);
      *m_key = m_model.RowAt(rows[0]).key;
      ::SetDlgItemTextA(m_hWnd, kNameEdit, SelectedName().c_str());
    } else {
      // A state of 1 checks the box, 0 clears it, and any other value shows it as undetermined.
      // CreateScriptRow does not count an undetermined box as checked.
      const int state = InMenuBoxState(Marks(rows));
      ::CheckDlgButton(m_hWnd, kInMenuCheck, state == 1 ? BST_CHECKED : state == 0 ? BST_UNCHECKED : BST_INDETERMINATE);
      ::SetDlgItemTextA(m_hWnd, kNameEdit, "");
    }
    UpdateControls();
  }

  std::vector<bool> Marks(const std::vector<int>& rows) const {
    std::vector<bool> marks;
    for (int row : rows) marks.push_back(m_model.GetCheck(row));
    return marks;
  }

  // Runs on every edit of the name and at the end of SelectionChanged, so the buttons are worked
  // out afresh from the selection and the text, with no state kept between calls.
  void UpdateControls() {
    const std::string typed = ItemText(m_hWnd, kNameEdit);
    const ScriptListButtons buttons = ScriptListButtonsFor(Selection(), typed, SelectedName());
    // Index -1 with FALSE deselects all rows. As LB_SETSEL sends no LBN_SELCHANGE,
    // SelectionChanged does not run and the text being typed stays in the box.
    if (buttons.dropSelection) {
      ::SendDlgItemMessageA(m_hWnd, kScriptsList, LB_SETSEL, FALSE, -1);
      *m_key = ScriptKey{};
    }
    SetDialogDefaultAndCancel(this, buttons.defaultButton, kDoneButton);
    EnableItem(m_hWnd, kPrintButton, buttons.print);
    EnableItem(m_hWnd, kRenameButton, buttons.rename);
    EnableItem(m_hWnd, kDeleteButton, buttons.clear);
    EnableItem(m_hWnd, kDuplicateButton, buttons.duplicate);
    EnableItem(m_hWnd, kEditButton, buttons.edit);
    EnableItem(m_hWnd, kPerformButton, buttons.perform);
  }

  void CreateScriptRow() {
    const std::string typed = ItemText(m_hWnd, kNameEdit);
    if (typed.empty()) {
      // An error alert: its one button needs no answer.
      if (m_host.alert) (void)m_host.alert(kEmptyScriptNameAlert, ListItem(kAlertTexts, kEmptyNameText));
      return;
    }
    // Names are stored as Macintosh text while the edit box holds Windows text, so they are
    // converted on the way in and by WindowsLine on the way out.
    const std::string name = MacintoshLine(typed);
    ScriptKey id{};
    // Read before Refill, whose SelectionChanged overwrites the check box and the name box.
    const bool inMenu = ::IsDlgButtonChecked(m_hWnd, kInMenuCheck) == BST_CHECKED;
    if (int16_t error = CreateScript(m_document, name, inMenu, &id)) return Report(error);
    Trace("scripts dialog created \"" + name + "\"");
    Refill(id);
    // What the editor stored shows in the list refilled after it.
    (void)RunScriptEditDialog(m_document, id, name, true, m_host);
    catalog_list::FocusItem(m_hWnd, kNameEdit);
    ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_SETSEL, 0, -1);
    UpdateControls();
  }

  // The rows read again from the document, the script `chosen` selected.
  void Refill(const ScriptKey& chosen) {
    if (!m_model.Fill()) return;
    std::vector<int> selected;
    // The script is looked up by its key because its row number may differ after the new Fill.
    for (int row = 0; row < m_model.RowCount(); ++row)
      if (m_model.RowAt(row).key == chosen) selected.push_back(row);
    ShowRows(selected);
    SelectionChanged();
  }

  // Asks the document and not the model, whose rows date from the last Fill. Callers stop when the
  // answer is false.
  bool StillThere(const ScriptKey& id) {
    if (ScriptExists(m_document, id.data())) return true;
    // An error alert: its one button needs no answer.
    if (m_host.alert) (void)m_host.alert(kScriptMissingAlert, ScriptName(m_document, id.data()));
    return false;
  }

  void RenameScriptRow() {
    const int row = Selection();
    if (row < 0) return;
    // A copy of the key, not a reference, since Refill reads the model's rows again while the key
    // is still in use.
    const ScriptKey id = m_model.RowAt(row).key;
    if (!StillThere(id)) return;
    const std::string name = MacintoshLine(ItemText(m_hWnd, kNameEdit));
    if (int16_t error = RenameScript(m_document, id.data(), name)) return Report(error);
    Refill(id);
    catalog_list::FocusItem(m_hWnd, kNameEdit);
    ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_SETSEL, 0, -1);
  }

  void EditScript() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    // With several rows chosen, the first one is edited.
    const ScriptKey id = m_model.RowAt(rows[0]).key;
    *m_key = id;
    if (!StillThere(id)) return;
    // What the editor stored shows in the list refilled after it.
    (void)RunScriptEditDialog(m_document, id, ScriptName(m_document, id.data()), false, m_host);
    FocusItem(m_hWnd, kEditButton);
  }

  void DuplicateScripts() {
    const std::vector<int> rows = SelectedRows();
    std::vector<ScriptKey> made;
    const std::string suffix = ListItem(kDocumentTexts, kCopySuffixText);
    for (int row : rows) {
      const ScriptKey id = m_model.RowAt(row).key;
      // A script no longer in the document is passed over without an alert, and the others are
      // still duplicated.
      if (!ScriptExists(m_document, id.data())) continue;
      const std::string name = DuplicateScriptName(ScriptName(m_document, id.data()), suffix);
      ScriptKey copy{};
      if (int16_t error = DuplicateScript(m_document, id.data(), name, &copy))
        return Report(error);
      made.push_back(copy);
    }
    // Reached with nothing chosen or with all chosen scripts gone; the list needs no refill then.
    if (made.empty()) return FocusItem(m_hWnd, kNameEdit);
    if (!m_model.Fill()) return;
    std::vector<int> selected;
    for (int row = 0; row < m_model.RowCount(); ++row)
      if (std::find(made.begin(), made.end(), m_model.RowAt(row).key) != made.end()) selected.push_back(row);
    ShowRows(selected);
    SelectionChanged();
    FocusItem(m_hWnd, kEditButton);
  }

  void DeleteScripts() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Only the answer 1 goes ahead with the deletion. Without an alert callback nothing is asked
    // and the rows are deleted.
    if (DeleteAsksFirst(shift) && m_host.alert && m_host.alert(kDeleteScriptsAlert, std::string()) != 1) return;
    Report(m_model.DeleteSelectedRows(rows));
    Trace("scripts dialog deleted rows " + std::to_string(rows.size()));
    if (m_model.RowCount() > 0) {
      // Selects the row that moved up into the first deleted place, or the new last row. Deleting
      // rows 3 and 4 of five leaves three, and min(3, 2) selects row 2.
      ShowRows({std::min(rows.front(), m_model.RowCount() - 1)});
      catalog_list::FocusItem(m_hWnd, kScriptsList);
    } else {
      ShowRows({});
      catalog_list::FocusItem(m_hWnd, kNameEdit);
    }
    SelectionChanged();
  }

  void InMenuClicked() {
    const std::vector<int> rows = SelectedRows();
    // With no row chosen the box keeps the state the click gave it, and CreateScriptRow uses that
    // for the next script.
    if (rows.empty()) return;
    // The new mark comes from the rows' stored marks and not from the box, which SelectionChanged
    // then sets again to match.
    const bool mark = InMenuMarkAfterClick(Marks(rows));
    for (int row : rows) Report(m_model.SetCheck(row, mark));
    ShowRows(rows);
    SelectionChanged();
  }

  // The rows added by the import are the ones chosen afterwards.
  void ImportScripts() {
    const int before = m_model.RowCount();
    if (!m_host.importScripts || !m_host.importScripts()) return;
    if (!m_model.Fill()) return;
    std::vector<int> added;
    // Relies on imported scripts being added at the end: with 4 rows before and 6 after, rows 4
    // and 5 are selected.
    for (int row = before; row < m_model.RowCount(); ++row) added.push_back(row);
    Trace("scripts dialog imported rows " + std::to_string(added.size()));
    ShowRows(added);
    SelectionChanged();
    catalog_list::FocusItem(m_hWnd, kNameEdit);
    ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_SETSEL, 0, -1);
  }

  // Print: the chosen script (all of them without one) printed from the
  // print dialog. The order and marks are stored first, so that the print
  // shows them; the dialog hides meanwhile and ends after a print, or
  // comes back when the print dialog was cancelled.
  void PrintScripts() {
    if (!m_host.printScripts) return;
    const int row = Selection();
    // Several chosen rows give -2 and so the empty key, just as no row does.
    const ScriptKey id = row >= 0 ? m_model.RowAt(row).key : ScriptKey{};
    Report(m_model.SaveOrder(true));
    Trace("scripts dialog print row " + std::to_string(row));
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (m_host.printScripts(id)) {
      Commit();
      EndDialog(kPrintResult);
      return;
    }
    ::ShowWindow(m_hWnd, SW_SHOW);
    catalog_list::FocusItem(m_hWnd, kScriptsList);
  }

  // A failed save is reported but does not keep the dialog open; the callers go on to EndDialog.
  void Commit() {
    Report(m_model.SaveOrder(true));
    Trace("scripts dialog closed rows " + std::to_string(m_model.RowCount()));
  }

  core::DocRecord* m_document;
  ScriptDialogHost& m_host;
  ScriptKey* m_key;
  CScriptListDataSpec m_model;
  catalog_list::DragListRows m_drag;
};

}  // namespace

// The key is cleared first and then follows the selection in the dialog, so it can be set even
// when IDCANCEL is returned. Only kPerformResult says that Perform was clicked.
int RunScriptListDialog(core::DocRecord* document, const std::string& fileName, ScriptDialogHost& host,
                        ScriptKey* performed) {
  *performed = ScriptKey{};
  bool locked = false;
  // Without the lock the dialog is never built, and nothing has to be unlocked.
  if (!LockScriptList(document, &locked)) {
    // An error alert: its one button needs no answer.
    if (host.alert) (void)host.alert(kScriptListLockedAlert, host.lockHolder ? host.lockHolder() : std::string());
    return IDCANCEL;
  }
  CScriptListDlg dialog(document, fileName, host, performed);
  const INT_PTR result = dialog.DoModal();
  // Runs after DoModal whatever its result, and hands back the `locked` value that LockScriptList
  // filled in.
  UnlockScriptList(document, locked);
  // Every other result, a finished print included, reaches the caller as IDCANCEL.
  return result == kPerformResult ? kPerformResult : IDCANCEL;
}

}  // namespace tabulo::scripts_dialog
