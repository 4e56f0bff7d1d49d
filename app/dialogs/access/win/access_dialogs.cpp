// The access dialogs over the password and group model.
#include "access_dialogs.h"

#include <cstdio>

#include "access_keys.h"
#include "access_overview_dlg.h"
#include "catalog_source.h"
#include "editing/host_locks.h"
#include "list_cells.h"
#include "list_interaction.h"
#include "list_window.h"
#include "node_cursor.h"
#include "os/engine_errors.h"
#include "param_alert.h"
#include "qv_list_ctl.h"
#include "storage_engine.h"
#include "xqdwnd.h"

namespace tabulo::access_dialogs {
namespace {

using namespace tabulo::passwords;

// Builds a counted string: one length byte, then the text. The cut to 255 keeps the length within
// that byte, so "abc" gives the four bytes 3, a, b, c and an empty text gives a single zero byte.
std::string Counted(const std::string& text) {
  std::string cut = text.substr(0, 255);
  return std::string(1, char(cut.size())) + cut;
}

int16_t ShowAlert(int16_t alert, int16_t kind) {
  AlertRunner runner;
  return runner.Run(alert, kind);
}

// The high bit of GetKeyState tells whether the key is down; the low bit is only the toggle state,
// so it is masked away. The delete commands use this to skip their confirmation.
bool ShiftHeld() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

constexpr int16_t kLockHeldAlertTemplate = 2563;  // error 304
constexpr int16_t kDiskFullAlertTemplate = 2002;    // error 800
constexpr int16_t kWriteErrorAlertTemplate = 2004;  // error 802

// A function-local static is built at its first use, so the trace can be set or tested from any
// point of startup. It starts empty, which AccessTrace takes as tracing off.
std::function<void(const std::string&)>& Trace() {
  static std::function<void(const std::string&)> trace;
  return trace;
}

// The object lock of the access area, held while a dialog that changes the
// password list is open, so two users never edit the list at once. When
// another user holds it, the alert of error 304 names that user (by number:
// local locks know no names) and the dialog does not open.
class AccessDialogLock {
 public:
  // A document without a lock holder needs no lock: m_held stays false, yet Refused() is false too
  // and the dialog may open. When another user has the lock, the alert already runs in here, so a
  // caller only tests Refused() and returns.
  explicit AccessDialogLock(const PasswordDocument& document) : m_holder(document.lockHolder) {
    if (m_holder == nullptr) return;
    m_held = core::HostLockObject(m_holder, kAccessRootKey);
    if (m_held) return;
    RunAlertNaming(kLockHeldAlertTemplate, XAlertDialog::kStop,
                   std::to_string(core::HostLockHolder(m_holder, kAccessRootKey)));
  }
  // Unlocks only what this object itself locked; after a refusal the lock belongs to another user
  // and must stay.
  ~AccessDialogLock() {
    if (m_held) core::HostUnlockObject(m_holder, kAccessRootKey);
  }
  // A copy would unlock the same object a second time, and the first copy to die would release it
  // while the dialog is still open.
  AccessDialogLock(const AccessDialogLock&) = delete;
  AccessDialogLock& operator=(const AccessDialogLock&) = delete;
  bool Refused() const { return m_holder != nullptr && !m_held; }

 private:
  const core::DocRecord* m_holder;
  bool m_held = false;
};

// A list of the list manager in the dialog item: stored rows whose cells
// hold the entries' keys, each row's text read through a catalog source; a
// double click presses the button given.
LMList MakeKeyList(HWND dialog, int item, int16_t doubleClickButton) {
  // Returns null when the list cannot be made; both callers then end their dialog.
  LMList list = LMNewList(dialog, nullptr, int16_t(item), 0, 0, 0, 0x4, false);
  if (list == nullptr) return nullptr;
  (**list).flags |= kLMStoredRows | kLMKeyCells | kLMCatalogSource;
  (**list).defaultItem = doubleClickButton;
  // FromHandlePermanent finds only a window object that already exists and makes no temporary one.
  // The cast therefore succeeds only if a CQVListCtl is attached to the item, which is why the
  // dialog constructors call AddCtlDynamic for it.
  if (auto* control = dynamic_cast<CQVListCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, item))))
    control->SetList(list);
  return list;
}

// Refills a key list with the keys, its source (of the kind, over the
// catalog at catalogKey) attached again, and selects a row (-1: none).
// False when the rows cannot be added or the source is refused.
bool FillKeyList(LMList list, core::DocRecord* document, const uint8_t* catalogKey, uint8_t kind,
                 const std::vector<OwnedKey>& keys, int select) {
  // The selection is dropped while the old rows still exist, then all rows go, so the list is
  // rebuilt from nothing at each call.
  LMSelectRow(list, -1, false);
  LMDeleteRows(list, 0, (**list).rowCount);
  if (!keys.empty() && !LMAddRows(list, 0, int32_t(keys.size()))) return false;
  for (size_t row = 0; row < keys.size(); ++row) LMSetCell(list, int32_t(row), keys[row].get());
  // The source is attached after the cells have their keys. If the catalog cannot be opened, the
  // result is true only for an empty list that is not the password list; a password list without
  // its catalog counts as a failure.
  core::NodeCursor catalog(document->localSlot, catalogKey);
  // Without a catalog there are no rows to read.
  const bool attached = catalog.open() ? LMSetCatalogSource(list, document, catalog.slot(), kLMNoCursor, kind)
                                       : keys.empty() && kind != kLMKindPasswords;
  // Keeps the selection on a row that exists. With row 2 asked for and two keys left, row 1 is
  // selected; with no keys the value becomes -1 and nothing is selected.
  if (select >= int(keys.size())) select = int(keys.size()) - 1;
  if (select >= 0) LMSelectRow(list, select, true);
  LMInvalidate(list);
  return attached;
}

// Gives -1 both for a missing list and for a list without a selection, so callers need one test
// only: row >= 0.
int32_t SelectionOf(LMList list) {
  int32_t row = -1;
  return list != nullptr && LMGetSelection(list, &row) ? row : -1;
}

}  // namespace

void SetAccessTrace(std::function<void(const std::string& line)> trace) { Trace() = std::move(trace); }

void AccessTrace(const std::string& line) {
  if (Trace()) Trace()(line);
}

// Runs an alert with text0 as its first parameter text; the other three share one empty counted
// string. Both strings are locals that live until Run returns, because the runner is given bare
// pointers into them.
int16_t RunAlertNaming(int16_t alert, int16_t kind, const std::string& text0) {
  std::string text = Counted(text0), empty = Counted("");
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto* none = reinterpret_cast<const unsigned char*>(empty.data());
  AlertRunner runner;
  runner.SetParamTexts(bytes, none, none, none);
  return runner.Run(alert, kind);
}

CAccessDialog::CAccessDialog(UINT templateId, const std::string& displayName)
    : CQVDialog(templateId, nullptr, nullptr, 1), m_name(displayName) {}

// Turns an engine result into yes or no and tells the user about a failure, naming the document. A
// full disk has its own alert and other errors get the write error alert, but kErrBadParameter is
// only traced. Some callers ignore the result and use this for the report alone.
bool CAccessDialog::Stored(int16_t error) const {
  if (error == kEngineNoErr) return true;
  AccessTrace("access change not stored " + std::to_string(error));
  if (error != kErrBadParameter)
    RunAlertNaming(error == kErrDiskFull ? kDiskFullAlertTemplate : kWriteErrorAlertTemplate, XAlertDialog::kStop,
                   m_name);
  return false;
}

// The parameter texts are set before the base class initialises the dialog. Derived dialogs call
// this first in their own OnInitDialog and so get the document name without further work.
BOOL CAccessDialog::OnInitDialog() {
  std::string name = Counted(m_name), empty = Counted("");
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  const auto* none = reinterpret_cast<const unsigned char*>(empty.data());
  SetParamTexts(bytes, none, none, none);
  SetSubstitution(1);
  return CQVDialog::OnInitDialog();
}

// Reads at most 255 characters, since the buffer also holds the terminator. The zeroed buffer
// makes an item without text come back as an empty string.
std::string CAccessDialog::ItemText(int item) const {
  char text[256] = {};
  ::GetDlgItemTextA(m_hWnd, item, text, sizeof text);
  return text;
}

void CAccessDialog::SetItemText(int item, const std::string& text) { ::SetDlgItemTextA(m_hWnd, item, text.c_str()); }

void CAccessDialog::EnableItem(int item, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, item), on ? TRUE : FALSE); }

void CAccessDialog::SetDefaultItem(int item) { SetDialogDefaultAndCancel(this, item, 0); }

void CAccessDialog::ShowButtons(const Buttons& buttons) {
  EnableItem(kCreateButton, buttons.create);
  EnableItem(kChangeButton, buttons.change);
  EnableItem(kDeleteButton, buttons.remove);
  // kCancelItem is not used as an item id here: it makes IDOK the default button. Other values are
  // passed on as the item to highlight.
  SetDefaultItem(buttons.defaultItem == kCancelItem ? IDOK : buttons.defaultItem);
}

// EM_LIMITTEXT restricts what the user can type; text set by SetItemText is not cut by it.
void CAccessDialog::LimitText(int item, int characters) {
  ::SendDlgItemMessageA(m_hWnd, item, EM_LIMITTEXT, WPARAM(characters), 0);
}

// --- the password dialog ---

CPasswordDlg::CPasswordDlg(const std::string& displayName, int16_t templateId, std::string* typed,
                           uint8_t privilegeNumber, bool blankAllowed)
    : CAccessDialog(UINT(templateId), displayName),
      m_template(templateId),
      m_typed(typed),
      m_privilege(privilegeNumber),
      m_blankAllowed(blankAllowed) {}

// Refresh runs once by hand so that the buttons are right before the first keystroke. FALSE tells
// the framework that the focus was set here; TRUE would move it to the first control.
BOOL CPasswordDlg::OnInitDialog() {
  CAccessDialog::OnInitDialog();
  if (m_template == kPasswordDialogTemplate && !m_blankAllowed) SetItemText(101, "");
  LimitText(100, kMaxPasswordLength);
  Refresh();
  ::SetFocus(::GetDlgItem(m_hWnd, 100));
  return FALSE;
}

BOOL CPasswordDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The buttons are brought up to date first, then the message still goes to the base class.
  if (LOWORD(wParam) == 100 && HIWORD(wParam) == EN_CHANGE) Refresh();
  return CAccessDialog::OnCommand(wParam, lParam);
}

// Where a blank password is not allowed, an empty field disables OK and makes Cancel the default,
// so the Enter key cannot confirm it. Where it is allowed, OK is always enabled.
void CPasswordDlg::Refresh() {
  bool ok = m_blankAllowed || !ItemText(100).empty();
  EnableItem(IDOK, ok);
  SetDefaultItem(ok ? IDOK : IDCANCEL);
}

// The caller's string is written only here, so after a cancel it keeps its old content. It must be
// copied before the base class ends the dialog, and the string must outlive the dialog.
void CPasswordDlg::OnOK() {
  *m_typed = ItemText(100);
  CAccessDialog::OnOK();
}

bool DialogPasswordPrompt::AskPassword(int16_t templateId, uint8_t privilegeNumber, bool blankAllowed,
                                       std::string* typed) {
  CPasswordDlg dialog(m_name, templateId, typed, privilegeNumber, blankAllowed);
  return dialog.DoModal() == IDOK;
}

// Button 1 of the alert means another try; any other answer gives up.
bool DialogPasswordPrompt::AskAgain(int16_t alert) { return ShowAlert(alert, XAlertDialog::kCaution) == 1; }

// --- change password ---

CChangePasswordDlg::CChangePasswordDlg(PasswordDocument* document, const std::string& displayName)
    : CAccessDialog(1526, displayName), m_document(document) {}

BOOL CChangePasswordDlg::OnInitDialog() {
  CAccessDialog::OnInitDialog();
  for (int item = 100; item <= 102; ++item) LimitText(item, kMaxPasswordLength);
  ::SetFocus(::GetDlgItem(m_hWnd, 100));
  return FALSE;
}

// ChangeCurrentPassword returns either an engine error or an alert number in the same type. The
// refusal is tested first, since Stored would report it as a write error. After a refusal or a
// failed store the dialog stays open and the user can correct the fields or cancel.
void CChangePasswordDlg::OnOK() {
  const int16_t result = ChangeCurrentPassword(m_document, ItemText(100), ItemText(101), ItemText(102));
  if (result == kAlertChangePasswordRefused) {
    ShowAlert(kAlertChangePasswordRefused, XAlertDialog::kStop);
    return;
  }
  if (!Stored(result)) return;
  CAccessDialog::OnOK();
}

// --- define passwords ---

CDefinePasswordsDlg::CDefinePasswordsDlg(PasswordDocument* document, const std::string& displayName,
                                         AccessSharing* sharing)
    : CAccessDialog(14150, displayName), m_document(document), m_name(displayName), m_sharing(sharing) {
  AddCtlDynamic(kPasswordList, RUNTIME_CLASS(CQVListCtl));
  // The password list is listed for a document open with the entire file only.
  m_listDocument.mainSlot = m_listDocument.localSlot = document->fileSlot;
  // m_listDocument is a record for the list alone. Both its slots are the file slot, so the cursor
  // in FillKeyList opens the catalog of that file.
  m_listDocument.privileges = document->FullAccess() ? uint8_t(kEntireFilePrivilege) : 0;
}

CDefinePasswordsDlg::~CDefinePasswordsDlg() { LMDisposeList(&m_list, false); }

INT_PTR CDefinePasswordsDlg::DoModal() {
  // Must come before the window is created: Windows does not create a dialog that has a control of
  // an unregistered class.
  CQVListCtl::EnsureWindowClass();
  return CAccessDialog::DoModal();
}

BOOL CDefinePasswordsDlg::OnInitDialog() {
  CAccessDialog::OnInitDialog();
  // A failure here is told but does not end the dialog; whether it opens is decided by FillList
  // below.
  Stored(EnsurePasswordList(m_document));
  m_groupsExist = HasGroups(m_document->fileSlot);
  // The order matters: ReadBoxes and ShowBoxes turn the index in this popup into the popup item
  // number, so "All menu commands" is 1, "Editing only" 2 and "None" 3.
  for (const char* item : {"All menu commands", "Editing only", "None"})
    ::SendDlgItemMessageA(m_hWnd, kMenuPopup, CB_ADDSTRING, 0, LPARAM(item));
  m_list = MakeKeyList(m_hWnd, kPasswordList, kOverviewButton);
  if (m_list == nullptr || !FillList(-1)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  // No row is selected yet, so the boxes start out as for full access, ready for a new password.
  ShowBoxes(BoxesFromPrivileges(kFullAccessWord));
  LimitText(kPasswordText, kMaxPasswordLength);
  Refresh();
  ::SetFocus(::GetDlgItem(m_hWnd, kPasswordText));
  return FALSE;
}

// m_keys, m_entries and the rows of the list share one index, and the other methods rely on that.
// All three are rebuilt together here; refilling only one would pair a row with another password's
// key or privileges.
bool CDefinePasswordsDlg::FillList(int select) {
  m_keys = PasswordKeys(m_document->fileSlot);
  m_entries.assign(m_keys.size(), PasswordEntry());
  for (size_t row = 0; row < m_keys.size(); ++row) ReadPasswordEntry(m_document->fileSlot, m_keys[row].get(), &m_entries[row]);
  return FillKeyList(m_list, &m_listDocument, kPasswordListKey, kLMKindPasswords, m_keys, select);
}

// The rows and the selected one's privilege word, after every change.
void CDefinePasswordsDlg::TraceRows() const {
  const int row = Selected();
  char word[8] = "-";
  if (row >= 0 && row < int(m_entries.size())) std::snprintf(word, sizeof word, "%04x", unsigned(m_entries[row].Privileges()));
  AccessTrace("define passwords rows " + std::to_string(m_entries.size()) + " selected " + std::to_string(row) +
              " word " + word);
}

int CDefinePasswordsDlg::Selected() const { return SelectionOf(m_list); }

PrivilegeBoxes CDefinePasswordsDlg::ReadBoxes() const {
  PrivilegeBoxes boxes;
  for (int item = kFirstBox; item <= kLastBox; ++item) boxes[item] = ::IsDlgButtonChecked(m_hWnd, item) == BST_CHECKED;
  // The control counts from 0 and the boxes from 1, so index 2 becomes item 3. With nothing chosen
  // the control returns -1, which gives 0 and is raised to 1 on the next line.
  boxes.popupItem = int(::SendDlgItemMessageA(m_hWnd, kMenuPopup, CB_GETCURSEL, 0, 0)) + 1;
  if (boxes.popupItem < 1) boxes.popupItem = 1;
  return boxes;
}

// The reverse of ReadBoxes. Setting a check box or the popup from code sends no click or selection
// message, so OnCommand can call this without being entered again.
void CDefinePasswordsDlg::ShowBoxes(const PrivilegeBoxes& boxes) {
  for (int item = kFirstBox; item <= kLastBox; ++item)
    ::CheckDlgButton(m_hWnd, item, boxes[item] ? BST_CHECKED : BST_UNCHECKED);
  ::SendDlgItemMessageA(m_hWnd, kMenuPopup, CB_SETCURSEL, WPARAM(boxes.popupItem - 1), 0);
}

// Shows a row that the list has already selected; it does not move the selection itself. The text
// field is emptied because an empty field stands for an unchanged password when a row is selected.
// With row -1 the boxes stay as they are, and Refresh comes last because it compares them with the
// entry.
void CDefinePasswordsDlg::SelectRow(int row) {
  SetItemText(kPasswordText, "");
  if (row >= 0 && row < int(m_entries.size())) ShowBoxes(BoxesFromPrivileges(m_entries[row].Privileges()));
  Refresh();
}

// Collects the facts about text, boxes and selection from which DefinePasswordButtons decides the
// buttons. It has to run after every change of any of them, since Create, Change and Delete go by
// the enabled state it leaves.
void CDefinePasswordsDlg::Refresh() {
  std::string text = ItemText(kPasswordText);
  int row = Selected();
  PasswordButtonFacts facts;
  facts.rowSelected = row >= 0;
  facts.textEmpty = text.empty();
  facts.groupsExist = m_groupsExist;
  if (facts.rowSelected)
    facts.boxesDiffer = PrivilegesFromBoxes(ReadBoxes()) != m_entries[row].Privileges();
  int owners = 0;
  bool selectedOwns = false;
  // An empty field with a row selected means that the password is not being changed, so no owner
  // is looked for. Without a selection the empty text is checked like any other, as a blank
  // password.
  if (!(facts.rowSelected && facts.textEmpty)) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
      // The typed text has to be verified against each entry in turn, and the search goes on after
      // a match because two entries may accept the same text.
      if (!VerifyPassword(text, m_entries[i])) continue;
      ++owners;
      selectedOwns = selectedOwns || int(i) == row;
    }
  }
  // If only row 2 accepts the text and row 2 is selected, the owner is kSelectedOnly. If rows 2
  // and 4 accept it, or only row 4 does, it is kOther, and without a match kNone.
  facts.owner = owners == 0 ? TextOwner::kNone
                            : (owners == 1 && selectedOwns) ? TextOwner::kSelectedOnly : TextOwner::kOther;
  ShowButtons(DefinePasswordButtons(facts));
}

BOOL CDefinePasswordsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int item = LOWORD(wParam), code = HIWORD(wParam);
  if (item == kPasswordText && code == EN_CHANGE) {
    Refresh();
  } else if (item == kMenuPopup && code == CBN_SELCHANGE) {
    // ApplyBoxClick may alter other boxes than the one clicked, so the whole set is read, adjusted
    // and written back. The popup takes the same path, with its own item number as the click.
    PrivilegeBoxes boxes = ReadBoxes();
    ApplyBoxClick(&boxes, kMenuPopup);
    ShowBoxes(boxes);
    Refresh();
  } else if (item >= kFirstBox && item <= kLastBox && code == BN_CLICKED) {
    PrivilegeBoxes boxes = ReadBoxes();
    ApplyBoxClick(&boxes, item);
    ShowBoxes(boxes);
    Refresh();
  } else if (item == kCreateButton && code == BN_CLICKED) {
    Create();
  } else if (item == kChangeButton && code == BN_CLICKED) {
    Change();
  } else if (item == kDeleteButton && code == BN_CLICKED) {
    Delete();
  } else if (item == kGroupsButton && code == BN_CLICKED) {
    Leave(kSwitchToGroups);
  } else if (item == kOverviewButton && code == BN_CLICKED) {
    Overview();
  } else {
    return CAccessDialog::OnCommand(wParam, lParam);
  }
  return TRUE;
}

BOOL CDefinePasswordsDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == kListSelectionMoved && int(wParam) == kPasswordList) {
    // The row is asked from the list, not taken from the message. Returning TRUE with a zero
    // result ends the handling here.
    SelectRow(Selected());
    *pResult = 0;
    return TRUE;
  }
  return CAccessDialog::OnWndMsg(message, wParam, lParam, pResult);
}

// The overview with the selected password as its pivot.
void CDefinePasswordsDlg::Overview() {
  int row = Selected();
  RunAccessOverview(m_document, m_name, m_sharing, row >= 0 ? kPasswordRows : kNoPivot,
                    row >= 0 ? m_keys[row].get() : nullptr);
  // The overview works on the same document, so the stored flag for existing groups is read again
  // before the buttons are decided.
  m_groupsExist = HasGroups(m_document->fileSlot);
  Refresh();
}

void CDefinePasswordsDlg::Create() {
  // The enabled state of the button carries the rules decided in Refresh, so a command that
  // arrives while it is disabled does nothing.
  if (!::IsWindowEnabled(::GetDlgItem(m_hWnd, kCreateButton))) return;
  OwnedKey key;
  const int16_t error = CreatePassword(m_document, ItemText(kPasswordText), PrivilegesFromBoxes(ReadBoxes()), key.get());
  // A bad parameter ends the command quietly: no alert, no flush, and the list and fields stay as
  // typed.
  if (error == kErrBadParameter) return;
  const bool created = Stored(error);
  // Runs after a failed store as well, so that whatever part of the change was made is flushed and
  // Leave still does its closing work. The list is then read again to show what the file holds.
  Changed();
  if (!created) {
    FillList(Selected());
    return;
  }
  // The new password's place in the list is not known, so the list is filled without a selection
  // and the row is then found by the key that CreatePassword returned.
  FillList(-1);
  for (size_t row = 0; row < m_keys.size(); ++row)
    if (core::KeyCompare(m_keys[row].get(), key.get())) LMSelectRow(m_list, int32_t(row), true);
  SelectRow(Selected());
  TraceRows();
}

void CDefinePasswordsDlg::Change() {
  int row = Selected();
  if (row < 0 || !::IsWindowEnabled(::GetDlgItem(m_hWnd, kChangeButton))) return;
  std::string text = ItemText(kPasswordText);
  // An empty field is passed as a null pointer rather than as an empty string, which keeps "leave
  // the password as it is" apart from a blank password. The privileges are passed in both cases.
  const int16_t error =
      ChangePassword(m_document, m_keys[row].get(), text.empty() ? nullptr : &text, PrivilegesFromBoxes(ReadBoxes()));
  if (error == kErrBadParameter) return;
  const bool changed = Stored(error);
  Changed();
  if (!changed) {
    FillList(row);
    return;
  }
  FillList(row);
  SelectRow(row);
  TraceRows();
}

void CDefinePasswordsDlg::Delete() {
  int row = Selected();
  if (row < 0 || !::IsWindowEnabled(::GetDlgItem(m_hWnd, kDeleteButton))) return;
  // With Shift held the alert is not run at all; otherwise only button 1 lets the deletion go on.
  if (!ShiftHeld() && ShowAlert(3451, XAlertDialog::kCaution) != 1) return;
  Stored(DeletePassword(m_document, m_keys[row].get()));
  Changed();
  // The old row number may now lie past the end. After deleting row 2 of three, FillKeyList
  // selects row 1, so the next step asks Selected() instead of using row again.
  FillList(row);
  SelectRow(Selected());
  TraceRows();
}

// Each change reaches the disk with its checksum at once: a run that ends
// while the dialog is open leaves a list every later open accepts.
void CDefinePasswordsDlg::Changed() {
  // Stays set until the dialog ends; Leave skips its checks and its closing writes when nothing
  // was changed.
  m_changed = true;
  Stored(core::StoreFlushAll());
}

// Ends the dialog, but after changes only if someone can still open the file in full. With
// passwords present, one of them must have the entire-file privilege, or an alert is shown and the
// dialog stays. If such a password is blank nothing is asked; otherwise the user has to type one.
void CDefinePasswordsDlg::Leave(int result) {
  if (m_changed) {
    bool blankFull = false, anyFull = false;
    for (const PasswordEntry& entry : m_entries) {
      bool full = (entry.Privileges() & kEntireFilePrivilege) != 0;
      anyFull = anyFull || full;
      blankFull = blankFull || (full && VerifyPassword("", entry));
    }
    if (!m_entries.empty() && !blankFull) {
      if (!anyFull) {
        ShowAlert(kAlertNoFullAccessPassword, XAlertDialog::kStop);
        return;
      }
      // The check runs on a copy, and only the current password is taken over after success. A
      // cancelled prompt thus leaves the real document and its lock holder untouched, and the
      // dialog stays open.
      PasswordDocument asked = *m_document;
      asked.lockHolder = nullptr;
      DialogPasswordPrompt prompt(m_name);
      PasswordRequest request;
      request.privilegeNumber = kEntireFilePrivilegeNumber;
      if (!CheckPasswordWithPrompt(&asked, &prompt, request)) return;
      m_document->current = asked.current;
    } else if (m_entries.empty()) {
      // With the last password deleted there is nothing to ask for: the current password is reset
      // and gets the word for a file without passwords.
      m_document->current = CurrentPassword();
      m_document->current.privileges = kNoPasswordsWord;
    }
    // The checksum is stored after the list has its final content. A failure of either write is
    // told, but the dialog still ends.
    Stored(StorePasswordChecksum(m_document->fileSlot));
    Stored(RefreshHomePasswords(m_document));
  }
  AccessTrace("define passwords left " + std::to_string(result));
  EndDialog(result);
}

// --- define groups ---

CDefineGroupsDlg::CDefineGroupsDlg(PasswordDocument* document, const std::string& displayName,
                                   AccessSharing* sharing)
    : CAccessDialog(8629, displayName),
      m_document(document),
      m_name(displayName),
      m_sharing(sharing),
      m_keeper(sharing) {
  AddCtlDynamic(kGroupList, RUNTIME_CLASS(CQVListCtl));
  m_listDocument.mainSlot = m_listDocument.localSlot = document->fileSlot;
}

CDefineGroupsDlg::~CDefineGroupsDlg() { LMDisposeList(&m_list, false); }

// The guests of a shared file close it first; the file stays out of sharing
// while the dialog is open.
INT_PTR CDefineGroupsDlg::DoModal() {
  // If the guests do not close the file, the dialog never opens; IDCANCEL also ends the loop in
  // RunAccessDialogs. Sharing is switched off only after they have agreed.
  if (!m_sharing->AskGuestsToCloseFile()) return IDCANCEL;
  m_sharing->SetOutOfSharing(true);
  CQVListCtl::EnsureWindowClass();
  return CAccessDialog::DoModal();
}

BOOL CDefineGroupsDlg::OnInitDialog() {
  CAccessDialog::OnInitDialog();
  m_list = MakeKeyList(m_hWnd, kGroupList, kOverviewButton);
  if (m_list == nullptr || !FillList(-1)) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  LimitText(106, kMaxGroupNameLength);
  Refresh();
  ::SetFocus(::GetDlgItem(m_hWnd, 106));
  return FALSE;
}

// m_groups and the rows of the list share one index, as in the password dialog, so both are
// rebuilt together. The false result matters at opening, where it ends the dialog.
bool CDefineGroupsDlg::FillList(int select) {
  m_groups = ListGroups(m_document->fileSlot);
  std::vector<OwnedKey> keys;
  for (const GroupName& group : m_groups) keys.push_back(group.key);
  const bool filled = FillKeyList(m_list, &m_listDocument, kGroupListKey, kLMKindKeyNames, keys, select);
  AccessTrace("define groups rows " + std::to_string(m_groups.size()));
  return filled;
}

int CDefineGroupsDlg::Selected() const { return SelectionOf(m_list); }

BOOL CDefineGroupsDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == kListSelectionMoved && int(wParam) == kGroupList) {
    const int row = Selected();
    // The selected group's name goes into the field, fully marked so that typing replaces it;
    // losing the selection empties the field.
    SetItemText(106, row >= 0 ? m_groups[row].name : "");
    ::SendDlgItemMessageA(m_hWnd, 106, EM_SETSEL, 0, -1);
    Refresh();
    *pResult = 0;
    return TRUE;
  }
  return CAccessDialog::OnWndMsg(message, wParam, lParam, pResult);
}

void CDefineGroupsDlg::Refresh() {
  std::string name = ItemText(106);
  int row = Selected();
  GroupButtonFacts facts;
  facts.rowSelected = row >= 0;
  facts.nameEmpty = name.empty();
  if (facts.rowSelected) {
    facts.sameAsSelected = m_groups[row].name == name;
    // The key given to GroupNameTaken is left out of its search. The selected group alone has the
    // name if nobody has it with that group left out, but somebody has it with none left out. For
    // "Staff" typed over the selected "Staff" the two calls give false and true. sameAsSelected is
    // separate because it compares the exact characters.
    facts.takenBySelected = !GroupNameTaken(m_document->fileSlot, name, m_groups[row].key.get()) &&
                            GroupNameTaken(m_document->fileSlot, name, nullptr);
    facts.takenByOther = GroupNameTaken(m_document->fileSlot, name, m_groups[row].key.get());
  } else {
    facts.takenByOther = GroupNameTaken(m_document->fileSlot, name, nullptr);
  }
  ShowButtons(DefineGroupButtons(facts));
}

BOOL CDefineGroupsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int item = LOWORD(wParam), code = HIWORD(wParam);
  int row = Selected();
  if (item == 106 && code == EN_CHANGE) {
    // Emptying the field also drops the selection, so a name typed next is not taken as a new name
    // for the group selected before.
    if (ItemText(106).empty() && row >= 0) LMSelectRow(m_list, -1, false);
    Refresh();
  } else if (item == kCreateButton && code == BN_CLICKED) {
    OwnedKey key;
    // The group is created only if the button is enabled, and the list is refilled only if the
    // store succeeded. After a failure the typed name stays in the field.
    if (::IsWindowEnabled(::GetDlgItem(m_hWnd, kCreateButton)) &&
        Stored(CreateGroup(m_document, ItemText(106), key.get()))) {
      FillList(-1);
      for (size_t i = 0; i < m_groups.size(); ++i)
        if (core::KeyCompare(m_groups[i].key.get(), key.get())) LMSelectRow(m_list, int32_t(i), true);
      Refresh();
    }
  } else if (item == kChangeButton && code == BN_CLICKED) {
    if (row >= 0 && ::IsWindowEnabled(::GetDlgItem(m_hWnd, kChangeButton)) &&
        Stored(RenameGroup(m_document, m_groups[row].key.get(), ItemText(106)))) {
      FillList(row);
      Refresh();
    }
  } else if (item == kDeleteButton && code == BN_CLICKED) {
    // The conditions run from left to right: the question is asked only for a selected row with an
    // enabled button, and Shift skips it.
    if (row >= 0 && ::IsWindowEnabled(::GetDlgItem(m_hWnd, kDeleteButton)) &&
        (ShiftHeld() || ShowAlert(3452, XAlertDialog::kCaution) == 1)) {
      // A group not removed whole is told; the list shows what is stored.
      static_cast<void>(Stored(DeleteGroup(m_document, m_groups[row].key.get())));
      FillList(-1);
      SetItemText(106, "");
      Refresh();
    }
  } else if (item == kSwitchToPasswords && code == BN_CLICKED) {
    // The button's item number doubles as the dialog result by which RunAccessDialogs opens the
    // password dialog next.
    EndDialog(kSwitchToPasswords);
  } else if (item == kOverviewButton && code == BN_CLICKED) {
    RunAccessOverview(m_document, m_name, m_sharing, row >= 0 ? kGroupRows : kNoPivot,
                      row >= 0 ? m_groups[row].key.get() : nullptr);
  } else {
    return CAccessDialog::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// --- the loop and the commands ---

void RunAccessDialogs(PasswordDocument* document, const std::string& displayName, int first, AccessSharing* sharing) {
  int next = first;
  // 1 opens the groups dialog, 2 the passwords dialog, and any other value ends the loop. Each
  // dialog lives in its own block and is destroyed before the next one is made, so lists and
  // sharing state never overlap.
  while (next == 1 || next == 2) {
    INT_PTR result;
    if (next == 1) {
      CDefineGroupsDlg dialog(document, displayName, sharing);
      result = dialog.DoModal();
      next = result == kSwitchToPasswords ? 2 : 0;
    } else {
      CDefinePasswordsDlg dialog(document, displayName, sharing);
      result = dialog.DoModal();
      next = result == kSwitchToGroups ? 1 : 0;
    }
  }
  // Runs however the dialogs ended, because leaving the password dialog may have replaced the
  // document's current password.
  ComputeFieldAccess(document);
}

bool RunAccessCommand(PasswordDocument* document, const std::string& displayName, int command,
                      AccessSharing* sharing) {
  // Stands in when the caller gives no sharing. It is declared outside the switch because the
  // dialogs keep a pointer to it while they run.
  UnsharedFile unshared;
  if (sharing == nullptr) sharing = &unshared;
  switch (command) {
    case kChangePasswordCommand: {
      // An entire-file password of a local document is changed in the define passwords dialog.
      if (document->FullAccess()) return false;
      // The lock is held to the end of this block, so it covers the whole run of the dialog and is
      // released on each way out.
      AccessDialogLock lock(*document);
      if (lock.Refused()) return false;
      CChangePasswordDlg dialog(document, displayName);
      return dialog.DoModal() == IDOK;
    }
    case kDefinePasswordsCommand:
    case kDefineGroupsCommand: {
      if (!document->FullAccess()) return false;
      AccessDialogLock lock(*document);
      if (lock.Refused()) return false;
      // One lock covers all switching between the two dialogs. True means that the dialogs were
      // run, not that anything was changed.
      RunAccessDialogs(document, displayName, command == kDefineGroupsCommand ? 1 : 2, sharing);
      return true;
    }
    case kAccessOverviewCommand:
      if (!document->FullAccess()) return false;
      RunAccessOverview(document, displayName, sharing, kNoPivot, nullptr);
      return true;
    default:
      return false;
  }
}

}  // namespace tabulo::access_dialogs
