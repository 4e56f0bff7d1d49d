// The access dialogs in the running program (access_dialogs_wiring.h).
#include "access_dialogs_wiring.h"

#include <windows.h>

#include <string>

#include "access_dialogs.h"
#include "alert_wiring.h"
#include "doc_preferences.h"
#include "event_log.h"
#include "group_access.h"
#include "password_check.h"
#include "password_check_wiring.h"
#include "shell_state.h"
#include "stored_values.h"

namespace tabulo::app {
namespace {

void (*gAccessChanged)(shell::DocRecord* doc) = nullptr;

// The document's settings record; false when the file has none.
bool ReadDocSettings(int16_t slot, shell::DocSettingsRecord* record) {
  return shell::GetStoredSettingsRecord(slot, shell::kDocSettingsKey, record);
}

// The password the document's preferences keep for its opening; empty when
// none is kept or Shift is held down to be asked instead. It is only handed
// to the check, which verifies it like a typed one.
std::string StoredOpeningPassword(int16_t slot) {
  shell::DocSettingsRecord record;
  if (::GetKeyState(VK_SHIFT) < 0 || !ReadDocSettings(slot, &record)) return {};
  shell::PlainStoredPassword passwords;
  return shell::OpeningPassword(record, passwords);
}

// The open document whose own keys are in `homeSlot` (a local file's own
// file, a guest's scratch file); its window is made before its password is
// asked.
shell::DocRecord* DocumentOfHomeSlot(int16_t homeSlot) {
  if (Shell() == nullptr || !Shell()->windowTable || homeSlot == shell::kFreeSlotMark) return nullptr;
  shell::WindowTable& table = *Shell()->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i) {
    shell::DocRecord& record = table.Slot(i);
    if (record.fileSlot != shell::kFreeSlotMark && record.ownSlot == homeSlot) return &record;
  }
  return nullptr;
}

// The display name of the document whose file is in the slot (its window
// exists before the password is asked).
std::string DisplayNameOf(int16_t fileSlot) {
  if (Shell() == nullptr || !Shell()->windowTable) return {};
  shell::WindowTable& table = *Shell()->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i) {
    const shell::DocRecord& record = table.Slot(i);
    if (table.InUse(i) && record.fileSlot == fileSlot)
      return std::string(reinterpret_cast<const char*>(record.fileSpec + 1), record.fileSpec[0]);
  }
  return {};
}

// The password dialog, with the question alerts shown through the program's
// alert dialogs (so they reach the event log) on the access templates.
class ProgramPasswordPrompt : public access_dialogs::DialogPasswordPrompt {
 public:
  ProgramPasswordPrompt(std::string displayName, bool promptAllowed)
      : DialogPasswordPrompt(std::move(displayName)), fPromptAllowed(promptAllowed) {}
  bool AskPassword(int16_t templateId, uint8_t privilegeNumber, bool blankAllowed, std::string* typed) override {
    // A password that came with the request is all there is to try.
    if (!fPromptAllowed) return false;
    return DialogPasswordPrompt::AskPassword(templateId, privilegeNumber, blankAllowed, typed);
  }
  bool AskAgain(int16_t alert) override {
    if (!fPromptAllowed) return false;
    shell::AlertRequest request;
    request.templateId = alert;
    request.kind = shell::kCautionAlert;
    return AlertDialogs().Run(request) == 1;
  }

 private:
  bool fPromptAllowed;
};

// The groups dialog and the access overview ask the guests of a shared file
// to close it. Files are not shared by this program yet, so no guest is
// ever left; the question is logged.
class ProgramAccessSharing : public access_dialogs::AccessSharing {
 public:
  explicit ProgramAccessSharing(std::string name) : fName(std::move(name)) {}
  bool AskGuestsToCloseFile() override {
    LogEvent("ask-guests-to-close %s", fName.c_str());
    return true;
  }
  bool OutOfSharing() override { return fOut; }
  void SetOutOfSharing(bool out) override { fOut = out; }

 private:
  std::string fName;
  bool fOut = true;
};

}  // namespace

uint32_t CheckProgramPassword(int16_t homeSlot, const std::string& password, int promptMode, int16_t hostedSlot,
                              bool promptAllowed) {
  // The password's state stays with the document that asked; without one
  // nothing would hold what it may do, so nothing is granted.
  shell::DocRecord* record = DocumentOfHomeSlot(homeSlot);
  if (record == nullptr) return 0;
  passwords::PasswordDocument document;
  document.fileSlot = homeSlot;
  document.hostedSlot = hostedSlot;
  passwords::PasswordRequest request;
  request.privilegeNumber = promptMode == 2 ? passwords::kPrintPrivilegeNumber : passwords::kOpenPrivilegeNumber;
  // A caller's password is tried first; without one, the stored password
  // of a file opened at the screen, then the prompt.
  const std::string stored = password.empty() && promptAllowed ? StoredOpeningPassword(homeSlot) : std::string();
  const std::string& tried = password.empty() ? stored : password;
  request.given = tried.empty() ? nullptr : &tried;
  request.lockList = hostedSlot != 0;
  ProgramPasswordPrompt prompt(DisplayNameOf(homeSlot), promptAllowed);
  if (!passwords::CheckPasswordWithPrompt(&document, &prompt, request)) {
    record->views.Drop<passwords::PasswordDocument>();
    return 0;
  }
  // The document's options take design privileges away (option 0x0040);
  // the fields' access bytes follow the password that opened.
  shell::DocSettingsRecord settings;
  if (ReadDocSettings(homeSlot, &settings)) document.optionWord = settings.flags;
  passwords::ComputeFieldAccess(&document);
  record->views.Get<passwords::PasswordDocument>() = document;
  return document.current.privileges;
}

void InstallProgramPasswordCheck() {
  access_dialogs::SetAccessTrace([](const std::string& line) { LogEvent("%s", line.c_str()); });
}

void RemoveProgramPasswordCheck() { access_dialogs::SetAccessTrace(nullptr); }

void SetAccessChangedHandler(void (*handler)(shell::DocRecord* doc)) { gAccessChanged = handler; }

bool RunDocumentAccessCommand(shell::DocRecord* doc, int first) {
  passwords::PasswordDocument* document = doc != nullptr ? DocumentPasswords(doc->fileSlot) : nullptr;
  if (document == nullptr) return false;
  // The dialogs take the access area's lock as this document's user.
  document->lockHolder = &doc->core;
  int command = first == 0   ? access_dialogs::kChangePasswordCommand
                : first == 1 ? access_dialogs::kDefineGroupsCommand
                : first == 3 ? access_dialogs::kAccessOverviewCommand
                             : access_dialogs::kDefinePasswordsCommand;
  const std::string name = DisplayNameOf(doc->fileSlot);
  ProgramAccessSharing sharing(name);
  const bool ran = access_dialogs::RunAccessCommand(document, name, command, &sharing);
  // The dialogs may have left the document with another password.
  doc->core.privileges = passwords::RecordFlagsUnder(doc->core.privileges, document->current.privileges);
  // Fields the password may change or see now are marked as such.
  if (ran && gAccessChanged != nullptr) gAccessChanged(doc);
  return ran;
}

}  // namespace tabulo::app
