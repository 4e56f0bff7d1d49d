/*
 * Carries out the script steps that reach outside the program: dialing, opening URLs and files,
 * DDE and mail. One object, gServices, serves the whole program and holds the DDE instance and
 * conversation between calls, so DdeConnect has to succeed before DdeExecute, and DdeDisconnect
 * closes both. The DDE callback is a free function that reaches the same object to drop a
 * conversation its peer ended. The telephony and mail libraries are instead loaded for each call
 * and freed before it returns.
 */
#include "outside_step_services.h"

#include <afxwin.h>
#include <ddeml.h>
#include <mapi.h>
#include <shellapi.h>

#include <memory>
#include <vector>

#include "app_preferences.h"
#include "browse_window.h"
#include "command_wiring.h"
#include "event_log.h"
#include "mail_step.h"
#include "mail_step_texts.h"
#include "record_state.h"
#include "record_steps.h"
#include "registry_preference_store.h"
#include "step_option_dialogs.h"
#include "subsystem_seams.h"
#include "alert_wiring.h"
#include "xapp.h"

namespace tabulo::app {
namespace {

using scripts::ScriptStep;

// A library of the system folder, by its full path.
HMODULE LoadSystemLibrary(const char* name) {
  char folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
  // When the buffer is too small the system returns the size it needs, so MAX_PATH or more means
  // the folder was not filled in. Going on with an empty folder would look for the library in the
  // root of the current drive.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::string path = std::string(folder) + "\\" + name;
  // With a full path this flag starts the search for the library's own dependencies in its folder
  // instead of the program's. The caller owns the handle and frees it.
  return ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

browse::RecordState* RecordsOf(core::DocRecord* document) {
  shell::DocRecord* window = document != nullptr ? DocumentWindowOf(document) : nullptr;
  return window != nullptr ? browse::BrowseRecords(window) : nullptr;
}

bool AskYesNo(const std::string& text) {
  CWnd* main = AfxGetMainWnd();
  // Just Yes counts as consent: a box that cannot be shown returns 0 and so means no.
  return ::MessageBoxA(main != nullptr ? main->GetSafeHwnd() : nullptr, text.c_str(), nullptr,
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The DDE client: one instance while a conversation is open. A peer that
// ends the conversation is noted: the next step opens a new one.
HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV conversation, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR);

class WindowsOutsideSteps : public scripts::OutsideStepServices {
 public:
  int16_t FieldText(core::DocRecord* document, const uint8_t* reference, std::string* text) override {
    browse::RecordState* records = RecordsOf(document);
    return scripts::FieldTextOfRecord(records != nullptr ? records->set() : nullptr, reference, text);
  }
  // Dial Phone's and Open URL's option dialogs, as Specify shows them, on
  // the copy of the step's item the step then dials or opens.
  bool RunOptionsDialog(core::DocRecord* document, ScriptStep& step, std::string* item) override {
    // A step with a code other than Dial Phone's gets the URL dialog.
    const bool dial = step.code() == scripts::kDialPhoneStep;
    std::string file;
    const bool confirmed = scripts_dialog::RunStepItemDialog(
        document, dial ? scripts_dialog::SpecifyDialog::kDial : scripts_dialog::SpecifyDialog::kURL, item, &file,
        scripts_dialog::StepDialogServices{}, AfxGetMainWnd());
    LogEvent("script options dialog of step %d %s", int(step.code()), confirmed ? "confirmed" : "cancelled");
    return confirmed;
  }
  scripts::DialingRules DialingPreferences() override {
    scripts::DialingRules rules;
    XRegistry* registry = XGetAppRegistry();
    if (registry == nullptr) return rules;
    shell::RegistryPreferenceStore store(*registry);
    const int16_t current = shell::ReadCurrentDialingLocation(store);
    // A negative index names no location to read, so the rules go back as constructed, as they do
    // without a registry.
    if (current < 0) return rules;
    shell::DialingLocation location{};
    shell::ReadDialingLocation(store, location, current);
    // Stored texts begin with their length: the bytes 3, 'a', 'b', 'c' give "abc", with no
    // terminator needed.
    auto text = [](const uint8_t* stored) { return std::string(reinterpret_cast<const char*>(stored + 1), stored[0]); };
    // The bound comes from the rules, so the location's search and replace arrays must hold at
    // least as many entries.
    for (size_t n = 0; n < rules.pairs.size(); ++n)
      rules.pairs[n] = {text(location.search[n]), text(location.replace[n])};
    rules.prefix = text(location.prefix);
    return rules;
  }
  int32_t RequestCall(const std::string& number) override {
    using MakeCall = LONG(WINAPI*)(LPCSTR, LPCSTR, LPCSTR, LPCSTR);
    HMODULE library = LoadSystemLibrary("TAPI32.DLL");
    if (library == nullptr) return -1;
    const auto call = reinterpret_cast<MakeCall>(::GetProcAddress(library, "tapiRequestMakeCall"));
    CWinApp* app = AfxGetApp();
    const char* name = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
    // Zero means that telephony accepted the request, not that the call was connected. A missing
    // entry point answers -1, like a missing library.
    const LONG result = call != nullptr ? call(number.c_str(), name, nullptr, nullptr) : -1;
    ::FreeLibrary(library);
    LogEvent("script dial %s result %ld", number.c_str(), long(result));
    return int32_t(result);
  }
  bool ConfirmUrl(const std::string& url) override { return AskYesNo("Open " + url + "?"); }
  bool OpenUrl(const std::string& url) override {
    const auto result = reinterpret_cast<intptr_t>(
        ::ShellExecuteA(::GetDesktopWindow(), "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    LogEvent("script url %s result %d", url.c_str(), int(result));
    // ShellExecuteA reports success with a value above 32; lower ones are error codes, such as 2
    // for a file not found.
    return result > 32;
  }
  bool ReferencedFile(core::DocRecord*, ScriptStep& step, std::string* path, std::string* name,
                      bool* exists) override {
    // False means that the step names no file, and the outputs are left alone. A named file that
    // is not found still returns true, with *exists false and an empty name. For C:\docs\a.txt the
    // last slash is at 7, so the name starts at 8.
    if (!(step.flags() & scripts::kStepOtherFile)) return false;
    *exists = ResolveStepFilePath(false, path);
    const size_t slash = path->find_last_of("\\/");
    *name = *exists ? path->substr(slash == std::string::npos ? 0 : slash + 1) : std::string();
    return true;
  }
  bool FileExists(const std::string& path) override {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  // The raw shell value goes back, so the caller can tell the errors apart. Without `normal` the
  // program starts minimized and does not take the focus.
  intptr_t ShellOpen(const std::string& verb, const scripts::CommandLine& line, bool normal) override {
    CWnd* main = AfxGetMainWnd();
    const auto result = reinterpret_cast<intptr_t>(
        ::ShellExecuteA(main != nullptr ? main->GetSafeHwnd() : nullptr, verb.c_str(), line.file.c_str(),
                        line.parameters.empty() ? nullptr : line.parameters.c_str(), line.folder.c_str(),
                        normal ? SW_RESTORE : SW_SHOWMINNOACTIVE));
    LogEvent("script shell %s [%s] [%s] result %d", verb.c_str(), line.file.c_str(), line.parameters.c_str(),
             int(result));
    return result;
  }
  void NoteMissingFile(const std::string& name) override { Alerts().SetAlertParamTexts(name); }
  bool DdeConnect(const std::string& service, const std::string& topic) override {
    // An instance left by a conversation its peer ended goes first.
    Uninitialize();
    // DdeInitializeA reads instance_ as well as writing it: a nonzero value would change an
    // existing instance, so it must be 0 here. The flags make this a client only and refuse a
    // conversation with the program itself.
    if (::DdeInitializeA(&instance_, DdeCallback, APPCMD_CLIENTONLY | CBF_FAIL_SELFCONNECTIONS, 0) != DMLERR_NO_ERROR)
      return false;
    HSZ serviceName = ::DdeCreateStringHandleA(instance_, service.c_str(), CP_WINANSI);
    HSZ topicName = ::DdeCreateStringHandleA(instance_, topic.c_str(), CP_WINANSI);
    conversation_ = ::DdeConnect(instance_, serviceName, topicName, nullptr);
    ::DdeFreeStringHandle(instance_, serviceName);
    ::DdeFreeStringHandle(instance_, topicName);
    LogEvent("script dde connect [%s] [%s] %s", service.c_str(), topic.c_str(), conversation_ ? "open" : "failed");
    if (conversation_ == nullptr) Uninitialize();
    return conversation_ != nullptr;
  }
  bool DdeExecute(const std::string& text) override {
    std::vector<BYTE> data(text.begin(), text.end());
    // The terminating zero counts in the size sent: "[go]" goes out as 5 bytes.
    data.push_back(0);
    DWORD result = 0;
    // The call waits up to 10000 ms in a message loop of its own, so PeerEnded can run before it
    // returns. For an execute the result is a success marker and not a data handle, so nothing is
    // freed.
    const HDDEDATA done = ::DdeClientTransaction(data.data(), DWORD(data.size()), conversation_, nullptr, CF_TEXT,
                                                 XTYP_EXECUTE, 10000, &result);
    LogEvent("script dde execute %s", done ? "taken" : "failed");
    return done != nullptr;
  }
  // May be called with nothing open. After PeerEnded just the instance is left to close.
  void DdeDisconnect() override {
    if (conversation_ != nullptr) ::DdeDisconnect(conversation_);
    conversation_ = nullptr;
    Uninitialize();
  }
  bool ConfirmDdePeer(const std::string& service, const std::string& topic) override {
    return AskYesNo("Send commands to " + service + " on " + topic + "?");
  }
  scripts::MailSystem ChosenMailSystem() override {
    switch (shell::MailAvailability([](const char* section, const char* key) {
      return int(::GetProfileIntA(section, key, 0));
    })) {
      case 1: return scripts::MailSystem::kSimpleMapi;
      case 2: return scripts::MailSystem::kOther;
      default: return scripts::MailSystem::kNone;
    }
  }
  int16_t FoundSetFieldTexts(core::DocRecord* document, const uint8_t* reference,
                             std::vector<std::string>* texts) override {
    browse::RecordState* records = RecordsOf(document);
    return scripts::FieldTextsOfList(records != nullptr ? records->set() : nullptr, reference, texts);
  }
  scripts::MailResult HandOverMail(const scripts::MailMessage& message) override;

  void PeerEnded(HCONV conversation) {
    // Without the null test, a null handle would match the null conversation_ of an idle client.
    // The instance stays open, since this runs inside the DDE library's callback; the next
    // DdeConnect or DdeDisconnect closes it.
    if (conversation == nullptr || conversation != conversation_) return;
    LogEvent("script dde peer ended the conversation");
    conversation_ = nullptr;
    dde = scripts::DdeConversation{};
  }

 private:
  void Uninitialize() {
    if (instance_ != 0) ::DdeUninitialize(instance_);
    instance_ = 0;
  }
  DWORD instance_ = 0;
  HCONV conversation_ = nullptr;
};

scripts::MailResult WindowsOutsideSteps::HandOverMail(const scripts::MailMessage& message) {
  HMODULE library = LoadSystemLibrary("MAPI32.DLL");
  if (library == nullptr) return scripts::MailResult::kNoLibrary;
  const auto send = reinterpret_cast<LPMAPISENDMAIL>(::GetProcAddress(library, "MAPISendMail"));
  if (send == nullptr) {
    ::FreeLibrary(library);
    return scripts::MailResult::kNoLibrary;
  }
  // Every record zero-filled before its fields are set.
  std::vector<MapiRecipDesc> recipients(message.recipients.size());
  // MAPI's records take writable pointers, so the texts are copied. The list is complete before
  // the loop below takes pointers into it: adding a name later could move the strings and leave
  // lpszName dangling.
  std::vector<std::string> names;
  for (const scripts::MailRecipient& recipient : message.recipients) names.push_back(recipient.name);
  for (size_t n = 0; n < recipients.size(); ++n) {
    recipients[n] = MapiRecipDesc{};
    // Kind 1 is a To recipient; any other value is sent as Cc.
    recipients[n].ulRecipClass = message.recipients[n].kind == 1 ? MAPI_TO : MAPI_CC;
    recipients[n].lpszName = names[n].data();
  }
  MapiFileDesc file{};
  std::string path = message.attachmentPath, name = message.attachmentName;
  // This position tells MAPI that the attachment has no place within the text.
  file.nPosition = ULONG(-1);
  file.lpszPathName = path.data();
  file.lpszFileName = name.data();
  std::string subject = message.subject, text = message.text;
  MapiMessage mail{};
  // An empty subject or text is passed as null, and so is the file record when there is no path.
  mail.lpszSubject = subject.empty() ? nullptr : subject.data();
  mail.lpszNoteText = text.empty() ? nullptr : text.data();
  mail.nRecipCount = ULONG(recipients.size());
  mail.lpRecips = recipients.data();
  mail.nFileCount = path.empty() ? 0 : 1;
  mail.lpFiles = path.empty() ? nullptr : &file;
  CWnd* main = AfxGetMainWnd();
  const ULONG flags = MAPI_LOGON_UI | (message.showDialog ? MAPI_DIALOG : 0);
  // Session 0 lets MAPI use or open a session for this call alone. The local copies must outlive
  // it, as `mail` only points to them.
  const ULONG result = send(0, ULONG_PTR(main != nullptr ? main->GetSafeHwnd() : nullptr), &mail, flags, 0);
  ::FreeLibrary(library);
  LogEvent("script mail result %lu", static_cast<unsigned long>(result));
  if (result == SUCCESS_SUCCESS) {
    ::MessageBeep(MB_OKCANCEL);
    return scripts::MailResult::kSent;
  }
  // The user's cancel is kept apart from real failures.
  return result == MAPI_USER_ABORT ? scripts::MailResult::kUserAbort : scripts::MailResult::kFailed;
}

WindowsOutsideSteps gServices;

HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV conversation, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_DISCONNECT) gServices.PeerEnded(conversation);
  // Null is the answer to every transaction type, the disconnect included.
  return nullptr;
}

}  // namespace

scripts::OutsideStepServices& ProgramOutsideSteps() { return gServices; }

bool MapiAddressBook(void* owner, const std::string& caption, const std::string& label, const std::string& typed,
                     std::vector<std::string>* names) {
  HMODULE library = LoadSystemLibrary("MAPI32.DLL");
  if (library == nullptr) return false;
  const auto address = reinterpret_cast<LPMAPIADDRESS>(::GetProcAddress(library, "MAPIAddress"));
  const auto release = reinterpret_cast<LPMAPIFREEBUFFER>(::GetProcAddress(library, "MAPIFreeBuffer"));
  bool chosen = false;
  if (address != nullptr) {
    std::vector<std::string> given = scripts::SplitRecipients(typed);
    std::vector<MapiRecipDesc> recipients(given.size());
    for (size_t n = 0; n < given.size(); ++n) {
      recipients[n] = MapiRecipDesc{};
      recipients[n].ulRecipClass = MAPI_TO;
      recipients[n].lpszName = given[n].data();
    }
    std::string captionText = caption, labelText = label;
    ULONG count = 0;
    lpMapiRecipDesc answered = nullptr;
    // The 1 asks for a single edit field, the To list, under the given label.
    const ULONG result =
        address(0, reinterpret_cast<ULONG_PTR>(owner), captionText.data(), 1, labelText.data(), ULONG(recipients.size()),
                recipients.empty() ? nullptr : recipients.data(), MAPI_LOGON_UI, 0, &count, &answered);
    LogEvent("mail address book result %lu names %lu", static_cast<unsigned long>(result),
             static_cast<unsigned long>(count));
    if (result == SUCCESS_SUCCESS) {
      // Success without names still returns true. Names are appended to what the caller's list
      // holds, and copied before the answer is released.
      chosen = true;
      for (ULONG n = 0; n < count && answered != nullptr; ++n)
        if (answered[n].lpszName != nullptr) names->push_back(answered[n].lpszName);
    }
    // Giving back the address book's answer: nothing is left to do when that fails.
    if (count > 0 && answered != nullptr && release != nullptr) (void)release(answered);
  }
  ::FreeLibrary(library);
  return chosen;
}

}  // namespace tabulo::app
