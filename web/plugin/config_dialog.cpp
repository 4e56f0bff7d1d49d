// The configuration dialog and the Web Security Disabled dialog.
#include "config_dialog.h"

#include <cctype>
#include <vector>

#include "address_list.h"
#include "config_dialog_ids.h"
#include "language_modules.h"
#include "tether.h"
#include "web_files.h"
#include "web_plugin.h"
#include "web_server_seams.h"

namespace tabulo::web {
namespace {

// Shows the plug-in's settings in a modal dialog, checks what was typed and hands it to the Tether
// object. The Tether pointer travels as the dialog's creation parameter into DWLP_USER, where
// later messages read it back. InitConfigDialog fills the controls from the settings; on OK,
// StoreConfiguration checks password, port and addresses before it changes anything, so a refusal
// leaves the settings as they were. Port and security kind take effect while being stored: SetPort
// restarts the listener and SetSecurityKind replaces the guard. Turning host privileges off also
// sets a flag that lets ShowSecurityDisabledDialog open its dialog one time.
constexpr int kBuiltInHomeString = 1100;
constexpr int kWebFolderString = 1101;
constexpr int kPasswordTooLong = 23008, kPortInvalid = 23009, kAddressesInvalid = 23010;
constexpr int kSecurityDatabaseEntry = 1;
constexpr size_t kMaxPasswordLength = 31;
constexpr int kHomePageLength = 256;
constexpr int kConfigurationAlert = 2;

// Returns at most capacity characters; longer text is cut without notice. The buffer has one byte
// more for the terminating zero, which the returned length does not count, so the resize drops it.
std::string ItemText(HWND dialog, int item, int capacity) {
  std::string text(size_t(capacity) + 1, '\0');
  const UINT length = ::GetDlgItemTextA(dialog, item, text.data(), capacity + 1);
  text.resize(length);
  return text;
}

bool Checked(HWND dialog, int item) { return ::IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
void Check(HWND dialog, int item, bool on) { ::CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED); }

// A row that does not exist, including the -1 of a list without a selection, makes the length
// query return CB_ERR and gives an empty string.
std::string ComboText(HWND combo, int row) {
  const LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(row), 0);
  if (length == CB_ERR) return std::string();
  std::string text(size_t(length) + 1, '\0');
  ::SendMessageA(combo, CB_GETLBTEXT, WPARAM(row), LPARAM(text.data()));
  text.resize(size_t(length));
  return text;
}

// The stored homepage by its text; else the last entry (the built-in page)
// with automatic web publishing on, or the first.
void SelectHomePage(HWND dialog, const std::string& name, bool builtInAllowed) {
  HWND list = ::GetDlgItem(dialog, kHomePageList);
  const int count = int(::SendMessageA(list, CB_GETCOUNT, 0, 0));
  // The fallback row, kept when no entry equals the name. With five entries it is row 4 if the
  // built-in page is allowed, else row 0. An empty list gives -1 or 0, and neither selects
  // anything.
  int row = builtInAllowed ? count - 1 : 0;
  for (int i = 0; i < count; ++i)
    if (ComboText(list, i) == name) row = i;
  ::SendMessageA(list, CB_SETCURSEL, WPARAM(row), 0);
}

// Adds or removes the built-in page at the end of the list. Removal deletes the last row without
// looking at its text, so calls must alternate: switching off is right only while the built-in
// entry is there, or a real page would vanish from the list.
void SetBuiltInHomeChoice(HWND dialog, bool on) {
  HWND list = ::GetDlgItem(dialog, kHomePageList);
  if (on) {
    ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(PluginString(kBuiltInHomeString).c_str()));
  } else {
    const int count = int(::SendMessageA(list, CB_GETCOUNT, 0, 0));
    if (count > 0) ::SendMessageA(list, CB_DELETESTRING, WPARAM(count - 1), 0);
  }
}

// The Web folder's pages in the order the folder gives them (the list is
// not sorted, so the built-in entry stays last).
void FillHomePageList(HWND dialog, bool builtIn) {
  HWND list = ::GetDlgItem(dialog, kHomePageList);
  WebPageSearch search("*.htm");
  std::string name;
  bool isFile = false;
  while (search.Next(&name, &isFile))
    if (isFile) ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(name.c_str()));
  if (builtIn) SetBuiltInHomeChoice(dialog, true);
}

// Rows are added in module order, because LanguageIndexOf and LanguageAt treat the row number as
// the position in the module list. A sorted or filtered list would store the wrong language.
void FillLanguageList(HWND dialog, char letter) {
  HWND list = ::GetDlgItem(dialog, kLanguageList);
  if (const LanguageModuleList* modules = LanguageModules())
    for (const LanguageModule& module : modules->Modules())
      ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(module.display_name.c_str()));
  ::SendMessageA(list, CB_SETCURSEL, WPARAM(LanguageIndexOf(letter)), 0);
}

void EnableItem(HWND dialog, int item, bool on) { ::EnableWindow(::GetDlgItem(dialog, item), on ? TRUE : FALSE); }

void InitConfigDialog(HWND dialog, Tether& application) {
  const WebSettings& settings = application.settings;
  CharBuffer securityName(0, 64);
  std::string securityFile;
  if (PluginStringLists* lists = InstalledPluginStringLists())
    if (lists->GetPluginListString(kSecurityNameList, kSecurityDatabaseEntry, securityName))
      securityFile.assign(securityName.CStr(), size_t(securityName.Length()));
  // Without a way to ask, or with the security database not open, Web security cannot be chosen.
  // Only the button is disabled; the setting itself is untouched and may still show as selected.
  if (!application.isDatabaseOpen || !application.isDatabaseOpen(securityFile))
    EnableItem(dialog, kWebSecurityRadio, false);
  Check(dialog, kAccessLogCheck, settings.logging.access);
  Check(dialog, kErrorLogCheck, settings.logging.error);
  Check(dialog, kInfoLogCheck, settings.logging.info);
  ::SetDlgItemInt(dialog, kPortEdit, UINT(settings.port), FALSE);
  ::CheckRadioButton(dialog, kWebSecurityRadio, kHostPrivilegesRadio,
                     settings.hostPrivileges ? kHostPrivilegesRadio : kWebSecurityRadio);
  // Values other than 1 and 2 count as 0, disabled. The mode is then an offset from the first
  // radio button, so the three ids must stay consecutive: mode 2 gives 1016 + 2 = 1018, the
  // password button.
  const int mode = settings.remoteAdmin == 1 || settings.remoteAdmin == 2 ? settings.remoteAdmin : 0;
  ::CheckRadioButton(dialog, kAdminDisabledRadio, kAdminPasswordRadio, kAdminDisabledRadio + mode);
  Check(dialog, kAutoPagesCheck, settings.autoPages);
  // The stored password is a hash: the field starts empty.
  ::SetDlgItemTextA(dialog, kAdminPasswordEdit, "");
  EnableItem(dialog, kAdminPasswordEdit, mode == 2);
  Check(dialog, kFilterCheck, settings.filterOn);
  ::SetDlgItemTextA(dialog, kFilterEdit, settings.filterAddresses.c_str());
  EnableItem(dialog, kFilterEdit, settings.filterOn);
  FillHomePageList(dialog, settings.autoPages);
  SelectHomePage(dialog, settings.homePage, settings.autoPages);
  FillLanguageList(dialog, settings.languageLetter);
}

void Alert(int text) { ShowPluginAlert(kConfigurationAlert, text); }

// Checks the typed values, then stores them; false (one alert shown) when a
// value is refused and the dialog stays open.
bool StoreConfiguration(HWND dialog, Tether& application) {
  const bool passwordMode = Checked(dialog, kAdminPasswordRadio);
  // Read with room for 255 characters, far above the limit of 31, so that a password that is too
  // long is seen as such and not silently cut: 31 characters pass, 32 are refused.
  const std::string password = ItemText(dialog, kAdminPasswordEdit, 255);
  if (passwordMode && password.size() > kMaxPasswordLength) {
    Alert(kPasswordTooLong);
    return false;
  }
  BOOL isNumber = FALSE;
  const UINT port = ::GetDlgItemInt(dialog, kPortEdit, &isNumber, FALSE);
  // isNumber is false for an empty field or text that is not an unsigned number; the range test
  // then leaves 1 to 65535.
  if (!isNumber || port == 0 || port > 65535) {
    Alert(kPortInvalid);
    return false;
  }
  const bool filterOn = Checked(dialog, kFilterCheck);
  const std::string addresses = ItemText(dialog, kFilterEdit, 1023);
  // The addresses are checked only while the filter is on; with it off the text is stored as
  // typed, unchecked.
  if (filterOn && !ValidateAddressList(addresses)) {
    Alert(kAddressesInvalid);
    return false;
  }
  application.SetAccessLogging(Checked(dialog, kAccessLogCheck));
  application.SetErrorLogging(Checked(dialog, kErrorLogCheck));
  application.SetInfoLogging(Checked(dialog, kInfoLogCheck));
  // If the listener does not start on the new port, SetPort shows its own alert and keeps the old
  // number; the remaining values are still stored and the dialog closes.
  application.SetPort(int32_t(port));
  application.SetSecurityKind(Checked(dialog, kHostPrivilegesRadio));
  application.SetHomePage(ItemText(dialog, kHomePageList, kHomePageLength));
  // With no row selected this is -1, which LanguageAt turns into the first module's letter.
  const int language = int(::SendDlgItemMessageA(dialog, kLanguageList, CB_GETCURSEL, 0, 0));
  application.settings.languageLetter = LanguageAt(language);
  // Needed after the letter changes: it forgets the remembered selection, so the next lookup
  // chooses its module anew, even one that failed to load before.
  ResetLanguageSelection();
  application.settings.autoPages = Checked(dialog, kAutoPagesCheck);
  application.settings.remoteAdmin = Checked(dialog, kAdminDisabledRadio) ? 0 : Checked(dialog, kAdminOpenRadio) ? 1 : 2;
  // An empty field keeps the stored hash.
  if (application.settings.remoteAdmin == 2 && !password.empty()) application.SetAdminPassword(password);
  application.settings.filterOn = filterOn;
  application.SetFilterAddresses(addresses.substr(0, 255));
  application.WriteSettings();
  return true;
}

INT_PTR CALLBACK ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer. Windows sends other messages before that one,
  // hence the test for null before a command is handled.
  auto* application = reinterpret_cast<Tether*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    InitConfigDialog(dialog, *reinterpret_cast<Tether*>(lParam));
    return TRUE;
  }
  if (message != WM_COMMAND || !application) return FALSE;
  const int item = LOWORD(wParam);
  switch (item) {
    case kAutoPagesCheck: {
      HWND list = ::GetDlgItem(dialog, kHomePageList);
      // The selected text is read before the list changes, since the row may be the one about to
      // be deleted. If the built-in page was selected and is removed, its name is no longer found
      // and the first page is selected.
      const std::string chosen = ComboText(list, int(::SendMessageA(list, CB_GETCURSEL, 0, 0)));
      const bool on = Checked(dialog, kAutoPagesCheck);
      SetBuiltInHomeChoice(dialog, on);
      SelectHomePage(dialog, chosen, on);
      return TRUE;
    }
    case kAdminDisabledRadio:
    case kAdminOpenRadio:
    case kAdminPasswordRadio:
      ::CheckRadioButton(dialog, kAdminDisabledRadio, kAdminPasswordRadio, item);
      // The password field accepts input only in password mode, the same rule InitConfigDialog
      // applies with mode == 2.
      EnableItem(dialog, kAdminPasswordEdit, item == kAdminPasswordRadio);
      return TRUE;
    case kWebSecurityRadio:
    case kHostPrivilegesRadio:
      ::CheckRadioButton(dialog, kWebSecurityRadio, kHostPrivilegesRadio, item);
      return TRUE;
    case kFilterCheck:
      EnableItem(dialog, kFilterEdit, Checked(dialog, kFilterCheck));
      return TRUE;
    case IDOK:
      // EndDialog runs only when the values were accepted; after a refusal the dialog stays open
      // with the typed text in place.
      if (StoreConfiguration(dialog, *application)) ::EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      ::EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK SecurityDisabledDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int item = LOWORD(wParam);
  if (item == kUseHostPrivilegesButton) {
    reinterpret_cast<Tether*>(::GetWindowLongPtrA(dialog, DWLP_USER))->SetSecurityKind(true);
    ::EndDialog(dialog, item);
    return TRUE;
  }
  // OK, Escape and the close box leave the security kind as it is.
  if (item == IDOK || item == IDCANCEL) {
    ::EndDialog(dialog, item);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int LanguageIndexOf(char letter) {
  const LanguageModuleList* modules = LanguageModules();
  if (!modules) return 0;
  // AddLanguageModule stores letters in upper case, so the wanted one is raised too: 'd' finds the
  // module 'D'. The cast to unsigned char keeps toupper defined for characters above 127.
  const char wanted = char(std::toupper(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < modules->Modules().size(); ++i)
    if (modules->Modules()[i].letter == wanted) return int(i);
  return 0;
}

char LanguageAt(int index) {
  const LanguageModuleList* modules = LanguageModules();
  if (!modules || modules->Modules().empty()) return 'Z';
  if (index < 0 || size_t(index) >= modules->Modules().size()) return modules->Modules().front().letter;
  return modules->Modules()[size_t(index)].letter;
}

std::string PluginWebFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(PluginModule(), path, MAX_PATH);
  std::string folder(path, length < MAX_PATH ? length : 0);
  // The first cut removes the file name, the second the plug-in's own folder:
  // "C:\App\Plugins\web.dll" becomes "C:\App\Plugins", then "C:\App", to which the Web folder's
  // name is added.
  for (int cut = 0; cut < 2; ++cut) {
    const size_t slash = folder.find_last_of('\\');
    folder.resize(slash == std::string::npos ? 0 : slash);
  }
  std::string name = PluginString(kWebFolderString);
  if (name.empty()) name = GetWebFolderName();
  return folder + "\\" + name;
}

WebPageSearch::WebPageSearch(const std::string& pattern) {
  const std::string folder = PluginWebFolder();
  std::string resolved;
  // When the path cannot be resolved, search_ and pending_ keep their initial values: Next returns
  // false at once and the destructor closes nothing.
  if (!ResolveShortcutsInPath(folder, folder, &resolved)) return;
  search_ = ::FindFirstFileA((resolved + "\\" + pattern).c_str(), &found_);
  pending_ = search_ != INVALID_HANDLE_VALUE;
}

WebPageSearch::~WebPageSearch() {
  if (search_ != INVALID_HANDLE_VALUE) ::FindClose(search_);
}

// Works one entry ahead: found_ already holds the entry to hand out, from the constructor or the
// previous call. It must be copied before FindNextFileA overwrites it; pending_ then tells whether
// another one follows.
bool WebPageSearch::Next(std::string* name, bool* isFile) {
  if (!pending_) return false;
  *name = found_.cFileName;
  *isFile = !(found_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  pending_ = ::FindNextFileA(search_, &found_) != FALSE;
  return true;
}

void Tether::ShowConfigDialog() {
  ::DialogBoxParamA(static_cast<HINSTANCE>(moduleHandle), "PREFDLG", ::GetActiveWindow(), ConfigDialogProc,
                    reinterpret_cast<LPARAM>(this));
}

void Tether::ShowSecurityDisabledDialog() {
  if (!securityDialogPending) return;
  // Cleared before the dialog opens, because a modal dialog runs its own message loop and a call
  // arriving through it would otherwise open a second one.
  securityDialogPending = false;
  ::DialogBoxParamA(static_cast<HINSTANCE>(moduleHandle), MAKEINTRESOURCEA(kSecurityDisabledDialog),
                    ::FindWindowA("QVPRO5APP", nullptr), SecurityDisabledDialogProc, reinterpret_cast<LPARAM>(this));
}

void Tether::SetPort(int32_t port) {
  if (port == settings.port) return;
  const WebServerSeams* server = InstalledWebServerSeams();
  // Without a server to control, the number is only stored.
  if (!server || !server->startListener || !server->stopListener) {
    settings.port = port;
    return;
  }
  // The old listener is stopped before the new one starts. A nonzero result is shown as an alert,
  // the previous port is started again, and settings.port keeps its value, since it is assigned
  // only after success.
  server->stopListener();
  const int started = server->startListener(port);
  if (started != 0) {
    ShowPluginAlert(0, started);
    server->startListener(settings.port);
    return;
  }
  settings.port = port;
}

void Tether::SetSecurityKind(bool hostPrivileges) {
  if (hostPrivileges == settings.hostPrivileges) return;
  // The old guard is destroyed before its successor is made, so the two never exist together. An
  // unchanged kind returns earlier and keeps the present guard.
  guard.reset();
  settings.hostPrivileges = hostPrivileges;
  guard = MakeSecurityGuard(hostPrivileges);
  if (!hostPrivileges) securityDialogPending = true;
}

}  // namespace tabulo::web
