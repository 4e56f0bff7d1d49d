// The plug-in's side of page rendering, over the Win32 calls it needs.
#include "tether_pages.h"

#include <windows.h>

#include <cctype>

#include "container_value.h"
#include "database_clock.h"
#include "language_modules.h"
#include "nested_action.h"
#include "web_errors.h"
#include "tether.h"
#include "web_files.h"
#include "web_server_seams.h"
#include "web_setup.h"

namespace tabulo::web {
namespace {

// Answers what page rendering asks of the plug-in, by way of the application object, the host or
// Windows. TetherPageServices keeps nothing but a reference to the Tether and looks up host, guard
// and settings at each call, so a host set later is used at once; with no host, the database
// questions answer false and nested actions do nothing. MakeTetherPageSources supplies the page
// texts through functions that hold the same reference, so the Tether must outlive both.
constexpr int16_t kFileMissing = -1;
// What reading an empty file gives (a read of no bytes).
constexpr int16_t kEmptyFileRead = -50;

// Compares the last four characters without regard to case, so "DATA.TQ5" matches; a shorter path
// cannot.
bool EndsWithDatabaseExtension(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  // The cast keeps characters above 127 from reaching tolower as negative values, for which it is
  // undefined.
  for (char& c : extension) c = char(std::tolower(uint8_t(c)));
  return extension == ".tq5";
}

std::string LocaleText(LCTYPE type) {
  char text[64] = {0};
  const int length = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof text);
  // The returned length counts the terminating zero: "Monday" gives 7, and 6 characters are kept.
  // A failed call gives 0 and an empty text 1, so both end as an empty string.
  return length > 1 ? std::string(text, size_t(length - 1)) : std::string();
}

SYSTEMTIME SystemTimeOf(const LocalDateTime& time) {
  SYSTEMTIME t{};
  t.wYear = WORD(time.year);
  t.wMonth = WORD(time.month);
  t.wDay = WORD(time.day);
  t.wDayOfWeek = WORD(time.weekday);
  t.wHour = WORD(time.hour);
  t.wMinute = WORD(time.minute);
  t.wSecond = WORD(time.second);
  return t;
}

}  // namespace

bool TetherPageServices::CanViewField(const CharBuffer& database, const CharBuffer& field) {
  return tether_.CanViewField(database, field);
}

bool TetherPageServices::CanEditField(const CharBuffer& database, const CharBuffer& field) {
  return tether_.CanEditField(database, field);
}

bool TetherPageServices::HasPrivilege(const CharBuffer& database, int kind) {
  return tether_.CanDoAction(database, kind);
}

bool TetherPageServices::IsDatabaseOpen(const CharBuffer& database) {
  if (!tether_.host || database.IsEmpty()) return false;
  // Room for the length byte and the 255 characters a Pascal string can hold.
  unsigned char name[256];
  database.GetPString(name);
  return tether_.host->FindOpenDocumentByName(name) != nullptr;
}

bool TetherPageServices::CanSort(const CharBuffer& database) {
  uint8_t setup[kWebSetupBytes] = {0};
  HostDocument* document = nullptr;
  // Both sort modes sort by the listed fields (the second with marks).
  return tether_.host && ReadWebSetup(*tether_.host, database, setup, &document) && setup[kWebSetupSortMode] != 0;
}

bool TetherPageServices::WebFolderURL(const std::string& path, std::string& url) {
  const WebServerSeams* seams = InstalledWebServerSeams();
  // Without a server to ask, links point at the local machine.
  const std::string address = seams && seams->serverAddress ? seams->serverAddress() : std::string("127.0.0.1");
  return MakeWebFolderURL(path, WebFolderPath(), address, tether_.settings.port, url);
}

bool TetherPageServices::RequestOverHttp() { return tether_.requestOverHttp; }

bool TetherPageServices::ClientConnectionOpen() { return !tether_.ClientHasGone(); }

LocalDateTime TetherPageServices::LocalTime() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wDayOfWeek, now.wHour, now.wMinute, now.wSecond};
}

bool TetherPageServices::ReadClockDate(const CharBuffer& database, const std::string& text, ClockReading& reading) {
  return tether_.host && ReadDatabaseDate(*tether_.host, database, LocalTime(), text, reading);
}

bool TetherPageServices::ReadClockTime(const CharBuffer& database, const std::string& text, ClockReading& reading) {
  return tether_.host && ReadDatabaseTime(*tether_.host, database, LocalTime(), text, reading);
}

std::string TetherPageServices::DayName(int weekday) {
  // Weekdays count from 0 for Sunday. The formula below turns 0 into (0 + 6) % 7 = 6, the locale's
  // seventh name, Sunday, and 1 into 0, its first, Monday. Numbers outside 0 to 6 would reach
  // other locale items, so they give an empty name.
  if (weekday < 0 || weekday > 6) return std::string();
  // The locale numbers its days from Monday (LOCALE_SDAYNAME1) to Sunday (LOCALE_SDAYNAME7).
  return LocaleText(LCTYPE(LOCALE_SDAYNAME1 + (weekday + 6) % 7));
}

// Counted in bytes of the user's locale, 3 for "Mon"; 0 when the locale gives no name.
int TetherPageServices::AbbreviatedMondayLength() { return int(LocaleText(LOCALE_SABBREVDAYNAME1).size()); }

std::string TetherPageServices::DateText(const LocalDateTime& time, bool longDate) {
  const SYSTEMTIME t = SystemTimeOf(time);
  char text[256] = {0};
  // Dates and times use the system's locale, while the day names above come from the user's.
  const int length = ::GetDateFormatA(LOCALE_SYSTEM_DEFAULT, longDate ? DATE_LONGDATE : DATE_SHORTDATE, &t, nullptr,
                                      text, sizeof text);
  return length > 1 ? std::string(text, size_t(length - 1)) : std::string();
}

std::string TetherPageServices::TimeText(const LocalDateTime& time, bool seconds) {
  const SYSTEMTIME t = SystemTimeOf(time);
  // Takes 19 characters and the terminating zero; a longer time text makes the call fail and gives
  // an empty string.
  char text[20] = {0};
  const int length = ::GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, seconds ? LOCALE_NOUSEROVERRIDE : TIME_NOSECONDS, &t,
                                      nullptr, text, sizeof text);
  return length > 1 ? std::string(text, size_t(length - 1)) : std::string();
}

std::string TetherPageServices::LanguageListItem(int list, int n) {
  std::string item;
  // Whatever a failed look-up left in the text is dropped, so the caller gets an empty item.
  if (!GetLanguageListString(item, list, n, tether_.settings.languageLetter)) item.clear();
  return item;
}

int64_t TetherPageServices::UtcFileTime() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  // Counts 100-nanosecond steps since 1601. The high half is widened before the shift, because
  // shifting a 32-bit value by 32 is undefined.
  return int64_t((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

bool TetherPageServices::InfoLogOn() { return tether_.settings.logging.info; }

void TetherPageServices::LogInfo(const std::string& text) { tether_.LogInfo(text); }

int16_t TetherPageServices::RunNestedAction(const WebRequestParms& outer, WebRequestParms& nested,
                                            WebResultSet& result, HostRecordSet** kept) {
  *kept = nullptr;
  // The kept record set is already null here, so a caller does not act on an old pointer when
  // nothing ran.
  if (!tether_.host) return kNestedNoAction;
  // The namespace must be named: inside the class the plain name finds this method and hides the
  // free function.
  return web::RunNestedAction(*tether_.host, tether_.guard.get(), LoadGuardNames(), outer, nested, result, kept);
}

int16_t TetherPageServices::FinishNestedDelete(HostRecordSet** kept) {
  // Without a host RunNestedAction kept no record set, so there is nothing to finish and no error
  // to report.
  if (!tether_.host) return kWebNoError;
  return web::FinishNestedDelete(*tether_.host, kept);
}

bool TetherPageServices::ReadMailFormat(const CharBuffer& name, CharBuffer& text) {
  return tether_.pages.ReadMailFormat(name, text);
}

void TetherPageServices::SendNestedMail(const WebRequestParms& nested, WebResultSet& result, bool formatRead,
                                        const std::string& body) {
  tether_.pages.PlanAndSendMail(nested, result, formatRead, body);
}

PageSources MakeTetherPageSources(Tether& tether) {
  PageSources sources;
  sources.readWebFile = [&tether](const std::string& name, const std::string& folder, CharBuffer& text) -> int16_t {
    WebFileRead file;
    // The cache hands back either an open file or bytes it holds; a valid handle tells the first
    // case from the second. When the file cannot be opened, the caller's text is left as it was.
    if (OpenWebFileCached(tether.webFiles, name, folder, &file) != 0) return kFileMissing;
    text.SetLength(0);
    // Tests the path that was really opened, not the name asked for, so a shortcut to a database
    // file is refused as well. The handle has to be closed here because nothing reads from it
    // after a refusal.
    if (EndsWithDatabaseExtension(file.opened)) {
      if (file.handle != INVALID_HANDLE_VALUE) ::CloseHandle(file.handle);
      return kDatabaseFileRefused;
    }
    if (file.handle != INVALID_HANDLE_VALUE) return text.ReadFromFile(file.handle);
    // An empty file is refused as an empty read of it is.
    if (file.bytes->empty()) return kEmptyFileRead;
    text.AppendBytes(file.bytes->data(), int(file.bytes->size()));
    return 0;
  };
  sources.readBuiltInPage = [&tether](const std::string& name, CharBuffer& text) {
    size_t length = 0;
    const uint8_t* data = FindEmbeddedFile(name, tether.settings.languageLetter, &length);
    // False leaves the text untouched, so a caller's earlier content survives a page that does not
    // exist.
    if (!data) return false;
    text.SetLength(0);
    text.AppendBytes(reinterpret_cast<const char*>(data), int(length));
    return true;
  };
  // The letter and the folder are read at each call and must not be captured by value: requestPath
  // changes with every HTTP request that is dispatched.
  sources.languageLetter = [&tether] { return tether.settings.languageLetter; };
  sources.requestFolder = [&tether] { return tether.requestPath; };
  return sources;
}

}  // namespace tabulo::web
