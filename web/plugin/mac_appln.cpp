// Settings in the registry and the three log files of the web plug-in.
#include "mac_appln.h"

#include <bcrypt.h>

#include "admin_password.h"
#include "core/calendar.h"
#include "language_modules.h"

namespace tabulo::web {
namespace {

// Loads and saves the web plug-in's settings in the registry and runs its access, error and
// information logs. Init builds the shared settings in layers: built-in defaults, then two entries
// of the plug-in's string lists, then the registry values. The logging switches in settings also
// record which logs are open, so after Init they change through SetLogging; setting one directly
// would make the next call see no change and leave the file as it was. Lines go into a WebLog
// buffer whose writer appends to the file, and a log that is off drops them.
constexpr int kAccessLogName = 2, kErrorLogName = 3, kInfoLogName = 4, kErrorPrefix = 9;

// Creates the key when it is not there yet, so a first run reads an empty key instead of failing.
// Null means it could not be opened; otherwise the caller closes it.
HKEY OpenSettingsKey() {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, kWebSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

// A string value read into 256 bytes; false when missing or of another type.
bool ReadText(HKEY key, const char* name, std::string* out) {
  // One byte is held back for the terminating zero, so up to 255 bytes are taken; a longer value
  // makes the query fail and counts as missing.
  char text[256] = {};
  DWORD type = 0, size = sizeof text - 1;
  if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  // Registry text need not be stored with its zero, so one is put after the bytes received.
  text[size < sizeof text ? size : sizeof text - 1] = 0;
  *out = text;
  return true;
}

bool ReadNumber(HKEY key, const char* name, uint32_t* out) {
  DWORD value = 0, type = 0, size = sizeof value;
  if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return false;
  *out = value;
  return true;
}

void WriteText(HKEY key, const char* name, const std::string& text) {
  ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
}

void WriteNumber(HKEY key, const char* name, uint32_t value) {
  const DWORD stored = value;
  ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
}

const char* Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

std::string CurrentLogTimeStamp() {
  const calendar::LocalTime now = calendar::LocalNow();
  return FormatLogTimeStamp({now.year, now.month, now.day, now.hour, now.minute, now.second, now.biasMinutes});
}

std::string MacAppln::ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A return of MAX_PATH means the path was cut short; it is dropped, and the folder comes back
  // empty.
  std::string folder(path, length < MAX_PATH ? length : 0);
  const size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

MacAppln::MacAppln(PluginStringLists& lists) : lists_(lists) {}

MacAppln::~MacAppln() {
  CloseLog(access_);
  CloseLog(error_);
  CloseLog(info_);
}

std::string MacAppln::ListString(int list, int n) {
  CharBuffer text(0, 64);
  if (!lists_.GetPluginListString(list, n, text)) return std::string();
  return std::string(text.CStr(), size_t(text.Length()));
}

void MacAppln::Init() {
  settings = WebSettings{};
  const std::string language = ListString(kMiscellaneousList, 6);
  if (!language.empty()) settings.languageLetter = language[0];
  const std::string homePage = ListString(kMiscellaneousList, 5);
  if (!homePage.empty()) settings.homePage = homePage;
  ReadSettings();
  // SetLogging does nothing when the switch already has the wanted value. The switches just read
  // are therefore set aside and cleared, so that each wanted one counts as a change and opens its
  // file.
  const LogSwitches wanted = settings.logging;
  settings.logging = LogSwitches{};
  SetAccessLogging(wanted.access);
  SetErrorLogging(wanted.error);
  SetInfoLogging(wanted.info);
}

void MacAppln::ReadSettings() {
  HKEY key = OpenSettingsKey();
  if (!key) return;
  std::string text;
  uint32_t number = 0;
  if (ReadText(key, "QVProSecurity", &text)) settings.hostPrivileges = text == "1";
  if (ReadNumber(key, "Logging", &number)) settings.logging = ReadLoggingValue(number);
  if (ReadText(key, "AutoPages", &text)) settings.autoPages = text == "1";
  if (ReadNumber(key, "RemoteAdmin", &number)) settings.remoteAdmin = number == 1 || number == 2 ? int32_t(number) : 0;
  if (ReadText(key, "Password", &text)) settings.password = text;
  if (ReadText(key, "Language", &text)) {
    if (!text.empty()) settings.languageLetter = text[0];
    ResetLanguageSelection();
  }
  if (ReadText(key, "Homepage", &text)) settings.homePage = text;
  if (ReadNumber(key, "Port", &number)) settings.port = int32_t(number);
  // A missing filter switch turns the filter off, whatever addresses are listed.
  settings.filterOn = ReadText(key, "FilterEnabled", &text) && text == "1";
  if (ReadText(key, "FilterAddress", &text)) settings.filterAddresses = text;
  if (ReadText(key, "RelayAddress", &text)) settings.relayAddress = text;
  if (ReadText(key, "MailHost", &text)) settings.mailHost = text;
  if (ReadText(key, "MailRecipients", &text)) settings.mailRecipients = text;
  // A port outside 1 to 65535 is ignored and the earlier one stays; 70000 read during Init leaves
  // the default 25.
  if (ReadNumber(key, "MailPort", &number) && number >= 1 && number <= 65535) settings.mailPort = int32_t(number);
  ::RegCloseKey(key);
}

// Saves what settings hold at this moment. The relay address and the mail values are read but not
// written here, so what the registry holds for them stays as it is.
void MacAppln::WriteSettings() {
  HKEY key = OpenSettingsKey();
  if (!key) return;
  WriteNumber(key, "Logging", LoggingValueOf(settings.logging));
  WriteNumber(key, "Port", uint32_t(settings.port));
  WriteText(key, "QVProSecurity", Flag(settings.hostPrivileges));
  WriteText(key, "Homepage", settings.homePage);
  WriteText(key, "Language", std::string(1, settings.languageLetter));
  WriteText(key, "AutoPages", Flag(settings.autoPages));
  WriteNumber(key, "RemoteAdmin", uint32_t(settings.remoteAdmin));
  WriteText(key, "Password", settings.password);
  WriteText(key, "FilterEnabled", Flag(settings.filterOn));
  WriteText(key, "FilterAddress", settings.filterAddresses);
  ::RegCloseKey(key);
}

bool MacAppln::SetAdminPassword(const std::string& password) {
  uint8_t salt[kAdminSaltBytes];
  // Without a random salt nothing is changed and the earlier password stays. On success the new
  // hash is in settings alone; WriteSettings has to follow for it to last.
  if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, salt, sizeof salt, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return false;
  settings.password = MakeAdminPasswordText(password, salt);
  return true;
}

bool MacAppln::CheckAdminPassword(const std::string& presented) const {
  return VerifyAdminPassword(settings.password, presented);
}

// The buffer has to go first: its writer uses this handle, so closing the file earlier would lose
// the lines still waiting. A log that is not open passes through unchanged.
void MacAppln::CloseLog(OpenLog& log) {
  log.buffer.reset();  // flushes what it holds
  if (log.file != INVALID_HANDLE_VALUE) ::CloseHandle(log.file);
  log.file = INVALID_HANDLE_VALUE;
}

// The parameter on refers to the switch inside settings, so the setting and the open file change
// together.
void MacAppln::SetLogging(OpenLog& log, bool& on, bool wanted, int nameEntry, size_t reserve) {
  if (on == wanted) return;
  on = wanted;
  if (!wanted) {
    CloseLog(log);
    return;
  }
  const std::string path = ProgramFolder() + ListString(kMiscellaneousList, nameEntry);
  // OPEN_ALWAYS keeps an existing file and creates a missing one; others may read it while it is
  // open but not write.
  log.file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  // The file opens at its start; without this move new lines would overwrite the old ones.
  if (log.file != INVALID_HANDLE_VALUE) ::SetFilePointer(log.file, 0, nullptr, FILE_END);
  // A file that cannot be opened takes nothing; its buffer is still emptied.
  HANDLE file = log.file;
  log.buffer = std::make_unique<WebLog>(
      [file](const char* bytes, size_t count) {
        DWORD written = 0;
        if (file != INVALID_HANDLE_VALUE) ::WriteFile(file, bytes, DWORD(count), &written, nullptr);
      },
      reserve);
}

void MacAppln::SetAccessLogging(bool on) {
  SetLogging(access_, settings.logging.access, on, kAccessLogName, WebLog::kReserve);
}
void MacAppln::SetErrorLogging(bool on) {
  SetLogging(error_, settings.logging.error, on, kErrorLogName, WebLog::kReserve);
}
void MacAppln::SetInfoLogging(bool on) {
  SetLogging(info_, settings.logging.info, on, kInfoLogName, WebLog::kInfoReserve);
}

void MacAppln::LogAccess(const std::string& text) {
  if (access_.buffer) access_.buffer->LogAccess(text);
}
void MacAppln::LogInfo(const std::string& text) {
  if (info_.buffer) info_.buffer->LogInfo(CurrentLogTimeStamp(), text);
}
void MacAppln::LogError(const std::string& text) {
  if (error_.buffer) error_.buffer->LogError(CurrentLogTimeStamp(), text);
}
void MacAppln::LogErrorMessage(int n) { LogError(ListString(kErrorMessageList, n)); }
void MacAppln::LogErrorCode(int code, int n) {
  // The test comes first so that a log that is off costs no clock or list look-up.
  if (error_.buffer)
    error_.buffer->LogErrorCode(CurrentLogTimeStamp(), ListString(kMiscellaneousList, kErrorPrefix), code,
                                ListString(kErrorTextList, n));
}
void MacAppln::FlushAccessLog() {
  if (access_.buffer) access_.buffer->Flush();
}
void MacAppln::FlushErrorLog() {
  if (error_.buffer) error_.buffer->Flush();
}
void MacAppln::FlushInfoLog() {
  if (info_.buffer) info_.buffer->Flush();
}
void MacAppln::FlushLogs() {
  FlushAccessLog();
  FlushErrorLog();
  FlushInfoLog();
}

}  // namespace tabulo::web
