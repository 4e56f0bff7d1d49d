// The engine connection: construction with the engine's defaults, the
// connect keys, the engine's SQLGetInfo answers and connection attributes,
// the open-table cache and openCursor, and table names and paths.
#include "flat_connection.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "base_error.h"
#include "flat_shared_desc.h"
#include "flat_strings.h"
#include "qe_scanner.h"
#include "qe_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Handled wholly in this class: reading it gives a four-byte 0, setting it passes the number to
// bringSetupDialog, and neither call goes on to the base class.
constexpr SQLINTEGER kAttrSetupDialog = 1044;

// Entries marked kInfoAsked hold no answer; getAskedForInfo works it out from the connection's
// options when asked. A new entry of that kind needs a case there, or the question falls through
// to the base class.
const BaseInfoEntry kEngineInfo[] = {
    {8, kInfoLong, 63, nullptr, nullptr},                     // SQL_FETCH_DIRECTION
    {14, kInfoText, 0, "~", nullptr},                         // SQL_SEARCH_PATTERN_ESCAPE
    {19, kInfoText, 0, "Y", nullptr},                         // SQL_ACCESSIBLE_TABLES
    {22, kInfoShort, 0, nullptr, nullptr},                    // SQL_CONCAT_NULL_BEHAVIOR
    {26, kInfoLong, 2, nullptr, nullptr},                     // SQL_DEFAULT_TXN_ISOLATION
    {27, kInfoText, 0, "Y", nullptr},                         // SQL_EXPRESSIONS_IN_ORDERBY
    {29, kInfoText, 0, "`", nullptr},                         // SQL_IDENTIFIER_QUOTE_CHAR
    {34, kInfoShort, 128, nullptr, nullptr},                  // SQL_MAX_QUALIFIER_NAME_LEN
    {35, kInfoShort, 128, nullptr, nullptr},                  // SQL_MAX_TABLE_NAME_LEN
    {41, kInfoText, 0, "\\", nullptr},                        // SQL_QUALIFIER_NAME_SEPARATOR
    {44, kInfoLong, 3, nullptr, nullptr},                     // SQL_SCROLL_OPTIONS
    {49, kInfoLong, 0x500A00, nullptr, nullptr},              // SQL_NUMERIC_FUNCTIONS
    {50, kInfoLong, 0x45E5D, nullptr, nullptr},               // SQL_STRING_FUNCTIONS
    {51, kInfoLong, 5, nullptr, nullptr},                     // SQL_SYSTEM_FUNCTIONS
    {52, kInfoLong, 0x12E, nullptr, nullptr},                 // SQL_TIMEDATE_FUNCTIONS
    {72, kInfoLong, 2, nullptr, nullptr},                     // SQL_TXN_ISOLATION_OPTION
    {75, kInfoShort, 0, nullptr, nullptr},                    // SQL_NON_NULLABLE_COLUMNS
    {78, kInfoLong, 1, nullptr, nullptr},                     // SQL_LOCK_TYPES
    {80, kInfoAsked, 0, nullptr, nullptr},                    // SQL_POSITIONED_STATEMENTS
    {81, kInfoLong, 15, nullptr, nullptr},                    // SQL_GETDATA_EXTENSIONS
    {83, kInfoLong, 4, nullptr, nullptr},                     // SQL_STATIC_SENSITIVITY
    {84, kInfoShort, 1, nullptr, nullptr},                    // SQL_FILE_USAGE
    {86, kInfoLong, 3, nullptr, nullptr},                     // SQL_ALTER_TABLE
    {87, kInfoText, 0, "Y", nullptr},                         // SQL_COLUMN_ALIAS
    {90, kInfoText, 0, "N", nullptr},                         // SQL_ORDER_BY_COLUMNS_IN_SELECT
    {91, kInfoLong, 0, nullptr, nullptr},                     // SQL_OWNER_USAGE
    {92, kInfoLong, 13, nullptr, nullptr},                    // SQL_QUALIFIER_USAGE
    {93, kInfoShort, 4, nullptr, nullptr},                    // SQL_QUOTED_IDENTIFIER_CASE
    {94, kInfoText, 0, "~@#$%^&*_-+=\\}{;:?/><,.![]", nullptr},  // SQL_SPECIAL_CHARACTERS
    {107, kInfoShort, 0, nullptr, nullptr},                   // SQL_MAX_USER_NAME_LEN
    {115, kInfoLong, 0x79, nullptr, nullptr},                 // SQL_OJ_CAPABILITIES
    {132, kInfoLong, 1, nullptr, nullptr},                    // SQL_CREATE_TABLE
    {134, kInfoLong, 0, nullptr, nullptr},                    // SQL_CREATE_VIEW
    {143, kInfoLong, 0, nullptr, nullptr},                    // SQL_DROP_VIEW
    {146, kInfoAsked, 0, nullptr, nullptr},                   // SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1
    {147, kInfoLong, 0x883, nullptr, nullptr},                // SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2
    {150, kInfoAsked, 0, nullptr, nullptr},                   // SQL_KEYSET_CURSOR_ATTRIBUTES1
    {151, kInfoAsked, 0, nullptr, nullptr},                   // SQL_KEYSET_CURSOR_ATTRIBUTES2
    {1025, kInfoAsked, 0, nullptr, nullptr},                  // driver-specific
    {10005, kInfoAsked, 0, nullptr, nullptr},                 // SQL_MAX_IDENTIFIER_LEN
};

// The entry count follows from the array, so entries can be added freely. The next link stays null
// here because FlatInfoChain links a copy for its connection.
const BaseInfoTable kEngineInfoTable = {kEngineInfo, sizeof kEngineInfo / sizeof kEngineInfo[0], nullptr};

bool firstCharacterIsOne(const std::unique_ptr<std::string>& value) {
  // Only the first character counts: "1" and "10" switch an option on, while "yes", an empty value
  // and a missing one do not.
  return value != nullptr && !value->empty() && (*value)[0] == '1';
}

// A decimal number of at most 32 bits; false for anything else.
bool readNumber(const std::string& text, uint32_t* number) {
  // Ten digits are enough for 4294967295, and a longer text is refused even if it only has leading
  // zeros. The limit also keeps the 64-bit total from overflowing before the range test below.
  if (text.empty() || text.size() > 10) return false;
  uint64_t total = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    total = total * 10 + static_cast<uint64_t>(c - '0');
  }
  if (total > 0xFFFFFFFFu) return false;
  *number = static_cast<uint32_t>(total);
  return true;
}

QeStatus badKeyValue(const char* key) {
  // Names the key in the message, for example " (CacheSize)", and the failure returned lets the
  // caller pass the result straight on.
  addOdbcError(kStateHY000).appendText(std::string(" (") + key + ")");
  return kQeFailure;
}

}  // namespace

const BaseInfoTable& flatEngineInfoTable() { return kEngineInfoTable; }

// Builds the search order driver table, engine table, then whatever the driver's table pointed to,
// so a driver's entry comes before the engine's. Without a driver table the engine's stands alone.
FlatInfoChain::FlatInfoChain(const BaseInfoTable* driverInfo)
    : engine(kEngineInfoTable), driver{nullptr, 0, nullptr} {
  if (driverInfo != nullptr) {
    driver = *driverInfo;
    engine.next = driverInfo->next;
    // The link points into this very object, so a copy made member by member would still refer to
    // the engine table of the original.
    driver.next = &engine;
  }
}

// FlatInfoChain has to come before BaseLogonConnection among the base classes, because its
// finished chain is passed to that constructor.
FlatConnection::FlatConnection(BaseEnv* env, const SetupInfo* keys, uint16_t keyCount, const BaseInfoTable* driverInfo)
    : FlatInfoChain(driverInfo), BaseLogonConnection(env, keys, keyCount, FlatInfoChain::first()),
      options_(kOptionQualifiers | kOptionCreateIndexInTransaction | kOptionCompareTablesByPath | kOptionAutocommit |
               kOptionListQualifiers | kOptionListTables | kOptionLockBefore | kOptionDeferQueryEvaluation) {
  setFlags(kFlagNativeParameters | kFlagLongDataInPieces | kFlagSelectForUpdate | kFlagNativeCurrentOfUpdate |
               kFlagNativeCurrentOfDelete | kFlagCatalogCaseFree | kFlagStripTableExtension,
           kFlagLoginTimeout | kFlagAsyncEnable | kFlagQueryTimeout);
}

FlatConnection::~FlatConnection() {
  // The list owns its descriptors. They are deleted here without a look at their use counts, so no
  // cursor may still depend on one.
  while (sharedTables_ != nullptr) {
    FlatSharedDesc* table = sharedTables_;
    sharedTables_ = table->next;
    delete table;
  }
}

// --- base hooks ------------------------------------------------------------------

QeStatus FlatConnection::connectLogonDialogStart(SQLHWND, SQLUSMALLINT, QeValueParser*) { return finishConnect(); }

void FlatConnection::getDriverResourceStr(uint16_t number, char* buffer) {
  // The engine's own messages have the numbers 3800 to 4099, such as 3813 or 4049 used below;
  // others come from getResourceStr. The copy is given a limit of 512, so the caller's buffer must
  // have that much room.
  if (number >= 3800 && number <= 4099) {
    strCopy(buffer, flatResourceText(number), 512);
    return;
  }
  getResourceStr(number, buffer);
}

QeStatus FlatConnection::getAskedForInfo(uint16_t infoType, BaseInfoValue& value) {
  // The answers follow what the driver allows at the time of the question, so changing these
  // options changes them without touching the table.
  bool update = hasOption(kOptionUpdate), remove = hasOption(kOptionDelete), insert = hasOption(kOptionInsert);
  value.type = kInfoLong;
  switch (infoType) {
    case 80: value.number = (update ? 6u : 0u) | (remove ? 1u : 0u); return kQeSuccess;
    case 146: value.number = (insert ? 0x10001u : 1u) + (update ? 0xA000u : 0u) + (remove ? 0x4000u : 0u); return kQeSuccess;
    // The parts share no bits, so adding them works like combining flags. With all three options
    // on, the sum is 0x11247 + 0xA400 + 0x4800 = 0x1FE47.
    case 150: value.number = (insert ? 0x11247u : 0x1247u) + (update ? 0xA400u : 0u) + (remove ? 0x4800u : 0u); return kQeSuccess;
    case 151: value.number = (insert ? 0x893u : 0x883u) + (remove ? 0x20u : 0u); return kQeSuccess;
    case 1025:
      value.number = (insert ? 0x58000000u : 0x18000000u) + (update ? 0x20000000u : 0u) + (remove ? 0x80000000u : 0u);
      return kQeSuccess;
    case 10005: {
      BaseInfoValue column, table;
      // Both lengths are asked through getInfo, and the smaller one is the answer, since an
      // identifier may name either a column or a table.
      if (getInfo(SQL_MAX_COLUMN_NAME_LEN, column) != kQeSuccess || getInfo(SQL_MAX_TABLE_NAME_LEN, table) != kQeSuccess)
        return kQeFailure;
      // Replaces the long type set at the top; this answer is a 16-bit one.
      value.type = kInfoShort;
      value.number = column.number < table.number ? column.number : table.number;
      return kQeSuccess;
    }
    default:
      return BaseLogonConnection::getAskedForInfo(infoType, value);
  }
}

QeStatus FlatConnection::getConnectOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                          SQLINTEGER* stringLength) {
  if (attribute == SQL_ATTR_CURRENT_CATALOG) {
    std::string path = databasePath();
    // The full length is reported even if the buffer is too small or missing, so the caller can
    // learn the size it needs.
    if (stringLength != nullptr) *stringLength = static_cast<SQLINTEGER>(path.size());
    if (value != nullptr && bufferLength > 0) {
      strCopy(static_cast<char*>(value), path.c_str(), static_cast<size_t>(bufferLength));
      // The terminating null needs a byte as well: a path of 10 characters fills a buffer of 11,
      // and with 10 the truncation warning is queued. The call still succeeds.
      if (path.size() >= static_cast<size_t>(bufferLength)) addOdbcWarning(kState01004);
    }
    return kQeSuccess;
  }
  if (attribute == kAttrSetupDialog) {
    uint32_t zero = 0;
    if (value != nullptr) std::memcpy(value, &zero, sizeof zero);
    if (stringLength != nullptr) *stringLength = 4;
    return kQeSuccess;
  }
  return BaseLogonConnection::getConnectOption(attribute, value, bufferLength, stringLength);
}

QeStatus FlatConnection::setConnectOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  // ODBC passes integer attributes in the pointer argument itself, so this reads the pointer's
  // value and does not follow it.
  auto number = reinterpret_cast<SQLULEN>(value);
  switch (attribute) {
    case SQL_ATTR_ACCESS_MODE:
      // The second argument of setOptions names the options to clear. After the switch the
      // attribute also goes on to the base class, which the catalog and dialog cases bypass.
      if (number == 1) setOptions(kOptionReadOnly);
      else setOptions(0, kOptionReadOnly);
      break;
    case SQL_ATTR_AUTOCOMMIT:
      // Statements learn of the new mode through their descriptors once
      // the engine's statements exist.
      if (number == 1) setOptions(kOptionAutocommit);
      break;
    case SQL_ATTR_CURRENT_CATALOG:
      return setDatabase(static_cast<const char*>(value));
    case kAttrSetupDialog:
      bringSetupDialog(number);
      return kQeSuccess;
    default:
      break;
  }
  return BaseLogonConnection::setConnectOption(attribute, value, length);
}

// Puts the connection back to its state before connecting. The cached tables go first, under the
// lock, which is released again before the base layer's hook is called.
QeStatus FlatConnection::setToAllocatedState() {
  tablesLock_.enter();
  while (sharedTables_ != nullptr) {
    FlatSharedDesc* table = sharedTables_;
    sharedTables_ = table->next;
    delete table;
  }
  tablesLock_.leave();
  // If this fails, the table walk and the cache mark are left as they are.
  if (drvrSetToAllocatedState() != kQeSuccess) return kQeFailure;
  tableWalk_.clear();
  if (hasOption(kOptionCacheMade)) setOptions(0, kOptionCacheMade);
  return kQeSuccess;
}

// --- connect keys --------------------------------------------------------------------

std::string FlatConnection::windowsLanguage() {
#ifdef _WIN32
  char name[80] = {0};
  // Windows gives a short code such as ENU. getConnectOptions looks only at the first two letters,
  // so such codes and names like en_US can be compared in the same way.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, name, sizeof name) > 0) return name;
  return "eng";
#else
  // The system locale: LC_ALL, then LC_COLLATE, then LANG; "C" and
  // "POSIX" (and nothing) count as English.
  const char* names[] = {"LC_ALL", "LC_COLLATE", "LANG"};
  for (const char* variable : names) {
    const char* text = std::getenv(variable);
    // A variable set to nothing is treated like one that is not set, and the next is tried.
    if (text == nullptr || text[0] == '\0') continue;
    if (std::strcmp(text, "C") == 0 || std::strncmp(text, "C.", 2) == 0 || std::strcmp(text, "POSIX") == 0)
      return "eng";
    return text;
  }
  return "eng";
#endif
}

QeStatus FlatConnection::getConnectOptions(QeValueParser* parser) {
  // 1. The engine's own locks live only for a thread-safe driver whose
  // application uses threads; otherwise the base layer's serialisation
  // covers them.
  engineLocksLive_ = hasFlag(kFlagApplicationUsingThreads) && threadMode() == kThreadSafe;
  std::unique_ptr<std::string> value;
  int source = kNotFound;
  // 2. The database path.
  if (getConnectionValue(parser, "DB", "Database", nullptr, value, source) != kQeSuccess) return kQeFailure;
  std::string path = value != nullptr ? *value : std::string();
  // DataDirectory is asked for only if Database is missing or empty, so Database wins when both
  // are given.
  if (path.empty()) {
    if (getConnectionValue(parser, "DD", "DataDirectory", nullptr, value, source) != kQeSuccess) return kQeFailure;
    path = value != nullptr ? *value : std::string();
  }
  uint32_t validate = 0;
  if (getConnectionValue(parser, "VDB", "ValidateDB", "0", value, source) != kQeSuccess) return kQeFailure;
  // Checked before the path is looked at, so a value that is no number stops the connect even when
  // no path was given.
  if (value != nullptr && !readNumber(*value, &validate)) return badKeyValue("ValidateDB");
  if (!path.empty()) {
    if ((validate & 0xFFFF) != 0) {
      std::error_code error;
      // A checked path is stored in absolute form and no longer depends on the working directory.
      // An unchecked one is stored as it was given.
      std::string full = std::filesystem::absolute(path, error).string();
      // A trailing separator is removed, but not from a root: "C:\data\" becomes "C:\data", while
      // "C:\" and "/" stay whole, since without it they would mean something else or nothing.
      if (full.size() > 1 && (full.back() == '\\' || full.back() == '/') && full[full.size() - 2] != ':')
        full.pop_back();
      // Covers a path that cannot be made absolute, one that does not exist and one that is a
      // plain file. The message shows the path as the user wrote it.
      if (error || !std::filesystem::is_directory(full, error)) {
        addOdbcError(kStateHY000, 3813) << path;
        return kQeFailure;
      }
      path = full;
    }
  } else {
    // With no path in either key the process's current directory is the database. If that cannot
    // be read, the path stays empty and the connect goes on.
    std::error_code error;
    path = std::filesystem::current_path(error).string();
  }
  setDatabaseName(path.c_str());
  // 3. Charset is only checked.
  if (getConnectionValue(parser, "CS", "Charset", nullptr, value, source) != kQeSuccess) return kQeFailure;
  // Any other character set is only warned about, and a translation library silences the warning,
  // as the library is there to convert the text.
  if (value != nullptr && strEqualCi(value->c_str(), "ANSI") == 0 && strEqualCi(value->c_str(), "WINDOWS") == 0 &&
      !hasTranslationLibrary())
    addOdbcWarning(kState01000, 4048);
  // 4. The user's language, then IntlSort.
  std::string language = windowsLanguage();
  bool english = language.size() >= 2 && std::tolower(static_cast<unsigned char>(language[0])) == 'e' &&
                 std::tolower(static_cast<unsigned char>(language[1])) == 'n';
  // The language sets the default for international sorting and IntlSort may override it in either
  // direction. The mark for a language other than English is not touched by that key.
  if (!english) setOptions(kOptionInternationalSort | kOptionLanguageNotEnglish);
  if (getConnectionValue(parser, "IS", "IntlSort", nullptr, value, source) != kQeSuccess) return kQeFailure;
  if (value != nullptr) {
    if (firstCharacterIsOne(value)) setOptions(kOptionInternationalSort);
    else setOptions(0, kOptionInternationalSort);
  }
  // 5. FileOpenCache and DeferQueryEvaluation.
  uint32_t number = 0;
  if (getConnectionValue(parser, "FOC", "FileOpenCache", "0", value, source) != kQeSuccess) return kQeFailure;
  // The upper limit matches the 16-bit field: 70000 is refused here, where the cast below would
  // turn it into 4464.
  if (!readNumber(*value, &number) || number > 0xFFFF) return badKeyValue("FileOpenCache");
  openCacheSize_ = static_cast<uint16_t>(number);
  if (getConnectionValue(parser, "DQ", "DeferQueryEvaluation", nullptr, value, source) != kQeSuccess)
    return kQeFailure;
  // Deferring is the default; a value that does not begin with 1 turns it off, an empty one
  // included.
  if (value != nullptr && !firstCharacterIsOne(value)) setOptions(0, kOptionDeferQueryEvaluation);
  else setOptions(kOptionDeferQueryEvaluation);
  // 6. CacheSize: values of 64 and more are counted in 64ths.
  if (getConnectionValue(parser, "CSZ", "CacheSize", "4", value, source) != kQeSuccess) return kQeFailure;
  if (!readNumber(*value, &number) || number > 0xFFFF) return badKeyValue("CacheSize");
  // A setting of 4 stays 4 and 63 stays 63, but 64 becomes 1 and 256 becomes 4, so the result does
  // not rise steadily with the setting.
  cacheSize_ = static_cast<uint16_t>(number >= 64 ? number / 64 : number);
  // setToAllocatedState clears this mark again when the connection is taken back.
  setOptions(kOptionCacheMade);
  // 7. The rest.
  if (getConnectionValue(parser, "USF", "UltraSafeCommit", nullptr, value, source) != kQeSuccess) return kQeFailure;
  // A missing key or another value leaves the option as it was; it is not cleared here.
  if (firstCharacterIsOne(value)) setOptions(kOptionUltraSafeCommit);
  if (getConnectionValue(parser, "HCI", "HideComplexIndexes", nullptr, value, source) != kQeSuccess)
    return kQeFailure;
  if (firstCharacterIsOne(value)) setOptions2(kOption2HideComplexIndexes);
  if (getConnectionValue(parser, "MBCS", "MaxBlobCompareSize", "512", value, source) != kQeSuccess) return kQeFailure;
  // The number is written only when the text is valid, so a bad value leaves the former size in
  // place. Any 32-bit number is accepted.
  if (!readNumber(*value, &maxBlobCompareSize_)) return badKeyValue("MaxBlobCompareSize");
  if (getConnectionValue(parser, "MBSS", "MaxBlobSortSize", "512", value, source) != kQeSuccess) return kQeFailure;
  if (!readNumber(*value, &maxBlobSortSize_)) return badKeyValue("MaxBlobSortSize");
  return kQeSuccess;
}

// --- open tables -----------------------------------------------------------------------

void FlatConnection::unlinkSharedDesc(FlatSharedDesc* table) {
  // Walking by the address of the link lets the first entry be removed like any other. A table
  // that is not in the list is left alone.
  for (FlatSharedDesc** link = &sharedTables_; *link != nullptr; link = &(*link)->next) {
    if (*link == table) {
      *link = table->next;
      table->next = nullptr;
      return;
    }
  }
}

// Lets go of a table nobody uses; one with users or unsaved changes is left where it is. Pass
// lockHeld as true when the caller is already inside tablesLock_. Afterwards the pointer must not
// be used, because the table may have been deleted on either path.
void FlatConnection::removeSharedDesc(FlatSharedDesc* table, bool closeNow, bool lockHeld) {
  if (table->useCount > 0 || (table->flags & kTableHoldsChanges) != 0) return;
  if (!lockHeld) tablesLock_.enter();
  unlinkSharedDesc(table);
  if (closeNow || (table->flags & kTableCloseWhenReleased) != 0) {
    delete table;
  } else {
    // Moved to the front, the table counts as the most recently used, and checkOpenCacheLimit
    // drops idle tables from the far end first. With a cache size of 0 it can be deleted right
    // here.
    table->next = sharedTables_;
    sharedTables_ = table;
    checkOpenCacheLimit();
  }
  if (!lockHeld) tablesLock_.leave();
}

// Changes the list, so tablesLock_ has to be held by the caller. The counts grow during the walk,
// which makes the order of the list decide who stays.
void FlatConnection::checkOpenCacheLimit() {
  unsigned favoured = 0, idle = 0;
  FlatSharedDesc** link = &sharedTables_;
  while (*link != nullptr) {
    FlatSharedDesc* table = *link;
    if ((table->flags & kTableFavoured) != 0) ++favoured;
    bool isIdle = table->useCount == 0 && (table->flags & kTableHoldsChanges) == 0;
    if (isIdle) ++idle;
    // With a cache size of 1 and the list idle A, used B, idle C, idle favoured D, the idle count
    // reaches 1 at A, 2 at C and 3 at D. A and B stay, C is deleted, and D stays as the first
    // favoured table.
    bool stays = !isIdle || idle <= openCacheSize_ || ((table->flags & kTableFavoured) != 0 && favoured <= 3);
    if (stays) {
      link = &table->next;
    } else {
      *link = table->next;
      delete table;
    }
  }
}

// Refuses with HYC00, the state for a feature not implemented, and a null cursor; openCursor then
// fails in turn.
QeStatus FlatConnection::allocCursor(FlatCursor** cursor) {
  *cursor = nullptr;
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

QeStatus FlatConnection::prepareToCommit(FlatSharedDesc*, FlatFileCursor** cursor) {
  *cursor = nullptr;
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

QeStatus FlatConnection::openCursor(FlatCursor** cursor, const char* qualifier, const char* owner, const char* name,
                                    FlatResultSetGlobalInfo* info, uint32_t options) {
  *cursor = nullptr;
  FlatCursor* made = nullptr;
  // A null cursor is treated as a failure even if the status says success, so the calls below can
  // rely on having an object.
  if (allocCursor(&made) != kQeSuccess || made == nullptr) return kQeFailure;
  // Outside autocommit the cursor is to be wrapped in a transaction cursor,
  // which arrives with the engine's transactions; until then it is used as
  // it is.
  tablesLock_.enter();
  QeStatus status = made->openTable(qualifier, owner, name, info, options);
  tablesLock_.leave();
  if (status != kQeSuccess) {
    // The cursor still belongs to this method until opening has succeeded; the caller's pointer
    // was set to null at the start and stays so.
    delete made;
    return kQeFailure;
  }
  *cursor = made;
  return kQeSuccess;
}

uint16_t FlatConnection::isFileOpen(const char* path) {
  tablesLock_.enter();
  uint16_t answer = 0;
  bool again = true;
  while (again) {
    again = false;
    for (FlatSharedDesc* table = sharedTables_; table != nullptr; table = table->next) {
      // Tables not opened by name are passed over, so they do not count as an open file even when
      // the path agrees.
      if ((table->flags & kTableOpenedByName) == 0 || table->fullIdentifier != path) continue;
      if (table->useCount > 0) {
        answer = 1;
        break;
      }
      // The lock was taken at the top of this method, hence lockHeld is true.
      removeSharedDesc(table, true, true);
      again = true;
      break;
    }
  }
  tablesLock_.leave();
  return answer;
}

QeStatus FlatConnection::closeTable(const char* qualifier, const char*, const char* name) {
  // The path is composed with the driver's extension, so the name is expected without one.
  std::string path = composeTablePath(qualifier, name, getExt().c_str());
  if (isFileOpen(path.c_str()) == 1) {
    addOdbcError(kStateHY000, 4049) << name;
    return kQeFailure;
  }
  return kQeSuccess;
}

// --- names and paths ------------------------------------------------------------------------

QeStatus FlatConnection::flatStripEngrave(std::string* text) {
  // Backquotes are quoting only when the driver has this option; otherwise they are ordinary
  // characters of the name and the text stays unchanged.
  if (!hasOption(kOptionBackquotedNames)) return kQeSuccess;
  std::string stripped;
  for (size_t i = 0; i < text->size(); ++i) {
    if ((*text)[i] == '`') {
      // Two backquotes in a row stand for one in the name, a single one is dropped: `a``b` becomes
      // a`b.
      if (i + 1 < text->size() && (*text)[i + 1] == '`') {
        stripped += '`';
        ++i;
      }
      continue;
    }
    stripped += (*text)[i];
  }
  *text = stripped;
  return kQeSuccess;
}

QeStatus FlatConnection::parseTableName(const char* text, size_t* position, std::string* qualifier,
                                        std::string* owner, std::string* name) {
  // A table name runs to the next blank or punctuation that cannot be part
  // of a path; quoted names keep their quotes until stripped.
  size_t at = *position;
  while (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n') ++at;
  size_t start = at;
  bool quoted = false;
  while (text[at] != '\0' && at - start < 255) {
    char c = text[at];
    // A doubled backquote flips the state twice and so leaves it as it was. Inside quotes blanks
    // and commas belong to the name, so `my orders` is one token.
    if (c == '`') quoted = !quoted;
    else if (!quoted && (c == ' ' || c == '\t' || c == ',' || c == '(' || c == ')' || c == ';' || c == '\r' || c == '\n'))
      break;
    ++at;
  }
  // The position moves past the token even if it proves empty or cannot be used, so a caller sees
  // where reading stopped.
  std::string token(text + start, at - start);
  *position = at;
  if (token.empty()) {
    addOdbcError(kState42000, 3909);
    return kQeFailure;
  }
  if (flatStripEngrave(&token) != kQeSuccess) return kQeFailure;
  owner->clear();
  // Everything up to the last backslash is the qualifier: C:\data\orders gives C:\data and orders.
  // The owner is left empty, as the path syntax has no place for one.
  size_t slash = token.rfind('\\');
  if (slash == std::string::npos) {
    qualifier->clear();
    *name = token;
    return kQeSuccess;
  }
  *name = token.substr(slash + 1);
  // For C:\orders the backslash stays in the qualifier, since C: alone would mean the drive's
  // current directory and not its root.
  bool keepSlash = slash > 0 && token[slash - 1] == ':';
  *qualifier = token.substr(0, keepSlash ? slash + 1 : slash);
  return kQeSuccess;
}

std::string FlatConnection::composeTablePath(const char* qualifier, const char* name, const char* extension) {
  // A null or empty qualifier stands for the connection's database folder.
  std::string folder = qualifier != nullptr && qualifier[0] != '\0' ? qualifier : databasePath();
  std::string path = folder;
  // Joined with the separator the folder already uses (a backslash unless
  // it only has slashes, as folders of the native build do).
  char separator = folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos ? '/' : '\\';
  // No separator is added to an empty folder or one that ends with one, so "/data" and "/data/"
  // both lead to "/data/orders".
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += separator;
  path += name;
  if (extension != nullptr && extension[0] != '\0') {
    // The extension may be given with or without its dot: "dbf" and ".dbf" produce the same path.
    if (extension[0] != '.') path += '.';
    path += extension;
  }
  return path;
}

QeStatus FlatConnection::getTableFullPath(const char* name, std::string* path) {
  std::string text = name;
  size_t slash = text.find_last_of("\\/:");
  // The folder keeps its final separator, and composeTablePath then adds none. Without a folder
  // the text is empty and the database folder is used.
  std::string folder = slash == std::string::npos ? "" : text.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
  if (file.empty()) {
    addOdbcError(kState42000, 3909);
    return kQeFailure;
  }
  std::string extension = getExt();
  size_t dot = file.rfind('.');
  if (dot != std::string::npos) {
    std::string given = file.substr(dot + 1);
    std::string own = extension.empty() || extension[0] != '.' ? extension : extension.substr(1);
    // A name may carry the driver's own extension, in any case, and it is cut off so that
    // composing the path does not double it. With .dbf, "orders.DBF" becomes orders.dbf, while
    // "orders.txt" is refused with 4017.
    if (strEqualCi(given.c_str(), own.c_str()) == 0) {
      addOdbcError(kState42000, 4017) << name;
      return kQeFailure;
    }
    file = file.substr(0, dot);
  }
  *path = composeTablePath(folder.empty() ? nullptr : folder.c_str(), file.c_str(), extension.c_str());
  return kQeSuccess;
}

// Success means that the question could be answered; the answer itself is in exists. A path the
// system cannot examine counts as not existing, whereas a name that cannot be a table fails.
QeStatus FlatConnection::doesTableExist(const char* name, bool* exists) {
  std::string stripped = name;
  if (flatStripEngrave(&stripped) != kQeSuccess) return kQeFailure;
  std::string path;
  if (getTableFullPath(stripped.c_str(), &path) != kQeSuccess) return kQeFailure;
  std::error_code error;
  *exists = std::filesystem::exists(path, error);
  return kQeSuccess;
}

// Delivers one name per call. The call with first set reads the whole folder into tableWalk_,
// later ones take from it, and an empty name marks the end. The connection holds a single walk, so
// starting another discards the first.
QeStatus FlatConnection::getTable(std::string* name, const char* qualifier, const char*, bool first) {
  if (first) {
    tableWalk_.clear();
    std::string folder = qualifier != nullptr && qualifier[0] != '\0' ? qualifier : databasePath();
    std::string extension = getExt();
    // The file system reports extensions with their dot, so the driver's needs one for the
    // comparison.
    if (!extension.empty() && extension[0] != '.') extension = "." + extension;
    std::error_code error;
    // The error code form does not throw: a folder that cannot be opened gives an empty walk, and
    // the call still succeeds.
    for (std::filesystem::directory_iterator at(folder, error), end; !error && at != end; at.increment(error)) {
      if (!at->is_regular_file(error)) continue;
      std::string file = at->path().filename().string();
      std::string fileExtension = at->path().extension().string();
      if (!extension.empty() && strEqualCi(fileExtension.c_str(), extension.c_str()) == 0) continue;
      size_t dot = file.rfind('.');
      // Only the last extension is cut, so sales.2020.dbf is listed as sales.2020.
      tableWalk_.push_back(dot == std::string::npos ? file : file.substr(0, dot));
    }
    // Handed out from the back: sorted downwards so that names come in order.
    std::sort(tableWalk_.begin(), tableWalk_.end(), std::greater<std::string>());
  }
  name->clear();
  if (!tableWalk_.empty()) {
    *name = tableWalk_.back();
    tableWalk_.pop_back();
  }
  return kQeSuccess;
}

QeStatus FlatConnection::addStatementToTables(void* statement, const FlatTableList& tables) {
  // The statement lists hang on descriptors shared by the connection's cursors, so they are
  // changed under the same lock as the table list.
  tablesLock_.enter();
  for (FlatSharedDesc* table : tables) table->statements.push_back(statement);
  tablesLock_.leave();
  return kQeSuccess;
}

// Counterpart of addStatementToTables, to be given the same tables while they still exist, since
// each descriptor is used through its pointer.
void FlatConnection::removeStatementFromTables(void* statement, const FlatTableList& tables) {
  tablesLock_.enter();
  for (FlatSharedDesc* table : tables) table->removeStatement(statement);
  tablesLock_.leave();
}

// Gives the database path as the qualifier if one is wanted, and otherwise clears the text, so an
// old value in it never survives the call.
QeStatus FlatConnection::getQualifier(std::string* text, bool wanted) {
  std::string path = databasePath();
  if (wanted && !path.empty()) *text = path;
  else text->clear();
  return kQeSuccess;
}

QeStatus FlatConnection::setDatabase(const char* path) {
  // The name is stored before changeDatabase runs, so databasePath may already give the new path
  // if that call fails. A null path is treated as an empty one.
  setDatabaseName(path != nullptr ? path : "");
  return changeDatabase(path != nullptr ? path : "");
}

// Type names are compared with regard to case. The row returned lies inside typeInfo, so the
// pointer lasts only while that table is unchanged.
const FlatTypeInfoRow* FlatConnection::getTypeInfoRow(const char* typeName) const {
  for (const FlatTypeInfoRow& row : typeInfo)
    if (row.typeName != nullptr && std::strcmp(row.typeName, typeName) == 0) return &row;
  return nullptr;
}

// If several rows share an SQL type the first one wins, so their order in typeInfo matters. The
// result 0xFFFF means not found and must be tested before it is used as an index.
uint16_t FlatConnection::findTypeInfoBySqlType(int16_t sqlType) const {
  for (size_t i = 0; i < typeInfo.size(); ++i)
    if (typeInfo[i].sqlType == sqlType) return static_cast<uint16_t>(i);
  return 0xFFFF;
}
