// The access dialogs (Windows build): the password dialog that asks for a
// password (templates 1523 and 1527), the change password dialog (1526),
// the define passwords (14150) and define groups (8629) dialogs with the
// loop that alternates them, the password prompt the password check runs
// through, and the commands that open them and the access overview.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "access_dialog_rules.h"
#include "group_access.h"
#include "list_record.h"
#include "password_check.h"
#include "password_list.h"
#include "qv_dialog.h"
#include "records/record_set.h"

namespace tabulo::access_dialogs {

// The commands of the access dialogs.
constexpr int kChangePasswordCommand = 50152;
constexpr int kDefinePasswordsCommand = 51155;
constexpr int kDefineGroupsCommand = 51156;
constexpr int kAccessOverviewCommand = 51157;
// Results that switch between the passwords and the groups dialogs.
constexpr int kSwitchToGroups = 104;
constexpr int kSwitchToPasswords = 107;

// What the groups dialog and the access overview ask of file sharing: the
// guests of a shared file are asked to close it before either opens, and the
// file's sharing state is kept while it is open and given back after.
class AccessSharing {
 public:
  virtual ~AccessSharing() = default;
  // False when guests stayed: the dialog does not open.
  virtual bool AskGuestsToCloseFile() = 0;
  virtual bool OutOfSharing() = 0;
  virtual void SetOutOfSharing(bool out) = 0;
};
// A file that is not shared: no guests to ask.
class UnsharedFile : public AccessSharing {
 public:
  bool AskGuestsToCloseFile() override { return true; }
  bool OutOfSharing() override { return m_out; }
  void SetOutOfSharing(bool out) override { m_out = out; }

 private:
  bool m_out = true;
};
// Keeps the sharing state from its construction and gives it back at its end.
class SharingStateKeeper {
 public:
  explicit SharingStateKeeper(AccessSharing* sharing) : m_sharing(sharing), m_out(sharing->OutOfSharing()) {}
  ~SharingStateKeeper() { m_sharing->SetOutOfSharing(m_out); }
  SharingStateKeeper(const SharingStateKeeper&) = delete;
  SharingStateKeeper& operator=(const SharingStateKeeper&) = delete;

 private:
  AccessSharing* m_sharing;
  bool m_out;
};

// One line of the program's trace for whoever drives the dialogs (where
// their lists are, what was chosen and saved); nothing when unset.
void SetAccessTrace(std::function<void(const std::string& line)> trace);
void AccessTrace(const std::string& line);


// Shows an alert whose parameter text 0 is the given text; the button pressed.
int16_t RunAlertNaming(int16_t alert, int16_t kind, const std::string& text0);

// The layer the access dialogs share: the file's name as parameter text 0
// and small item helpers.
class CAccessDialog : public CQVDialog {
 public:
  CAccessDialog(UINT templateId, const std::string& displayName);
  BOOL OnInitDialog() override;

 protected:
  std::string ItemText(int item) const;
  void SetItemText(int item, const std::string& text);
  void EnableItem(int item, bool on);
  void SetDefaultItem(int item);
  void LimitText(int item, int characters);
  // Create, change (or rename) and delete, and the default button.
  void ShowButtons(const Buttons& buttons);
  const std::string& DisplayName() const { return m_name; }
  // Whether a change was stored: 0. A write the disk refused shows the alert
  // of a full disk or of a write error naming the file; a refused change
  // (kErrBadParameter) shows nothing, the buttons having offered it wrongly.
  bool Stored(int16_t error) const;

 private:
  std::string m_name;
};

class CPasswordDlg : public CAccessDialog {
 public:
  CPasswordDlg(const std::string& displayName, int16_t templateId, std::string* typed, uint8_t privilegeNumber,
               bool blankAllowed);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void Refresh();
  int16_t m_template;
  std::string* m_typed;
  uint8_t m_privilege;
  bool m_blankAllowed;
};

class CChangePasswordDlg : public CAccessDialog {
 public:
  CChangePasswordDlg(passwords::PasswordDocument* document, const std::string& displayName);
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  passwords::PasswordDocument* m_document;
};

class CDefinePasswordsDlg : public CAccessDialog {
 public:
  CDefinePasswordsDlg(passwords::PasswordDocument* document, const std::string& displayName, AccessSharing* sharing);
  ~CDefinePasswordsDlg() override;
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnOK() override { Leave(IDOK); }
  void OnCancel() override { Leave(IDOK); }

 private:
  bool FillList(int select);
  int Selected() const;
  PrivilegeBoxes ReadBoxes() const;
  void ShowBoxes(const PrivilegeBoxes& boxes);
  void SelectRow(int row);
  void Refresh();
  void Create();
  void Change();
  void Delete();
  void Changed();
  void Leave(int result);
  void Overview();
  void TraceRows() const;

  passwords::PasswordDocument* m_document;
  std::string m_name;
  AccessSharing* m_sharing;
  // What the list's source reads: the file, and whether the document is
  // open with the entire file.
  core::DocRecord m_listDocument;
  LMList m_list = nullptr;
  std::vector<passwords::OwnedKey> m_keys;
  std::vector<passwords::PasswordEntry> m_entries;
  bool m_groupsExist = false;
  bool m_changed = false;
};

class CDefineGroupsDlg : public CAccessDialog {
 public:
  CDefineGroupsDlg(passwords::PasswordDocument* document, const std::string& displayName, AccessSharing* sharing);
  ~CDefineGroupsDlg() override;
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  bool FillList(int select);
  int Selected() const;
  void Refresh();

  passwords::PasswordDocument* m_document;
  std::string m_name;
  AccessSharing* m_sharing;
  SharingStateKeeper m_keeper;
  core::DocRecord m_listDocument;
  LMList m_list = nullptr;
  std::vector<passwords::GroupName> m_groups;
};

// The password dialog and the question alerts, for the password check.
class DialogPasswordPrompt : public passwords::PasswordPrompt {
 public:
  explicit DialogPasswordPrompt(std::string displayName) : m_name(std::move(displayName)) {}
  bool AskPassword(int16_t templateId, uint8_t privilegeNumber, bool blankAllowed, std::string* typed) override;
  bool AskAgain(int16_t alert) override;

 private:
  std::string m_name;
};

// The groups dialog (first = 1) or the passwords dialog (first = 2), then
// the other one for as long as each ends with the switch to the other.
void RunAccessDialogs(passwords::PasswordDocument* document, const std::string& displayName, int first,
                      AccessSharing* sharing);
// Runs an access command for the document; false when it may not run now.
// Without a sharing, the file counts as not shared.
bool RunAccessCommand(passwords::PasswordDocument* document, const std::string& displayName, int command,
                      AccessSharing* sharing = nullptr);

}  // namespace tabulo::access_dialogs
