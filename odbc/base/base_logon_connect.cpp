// Connecting and disconnecting: the key lookup (connect string, then the data
// source's profile section, then the default), the base layer's own keys, the
// three connect paths' common ending and the return to the allocated state.
// A password reaches only the driver's logon: it is left out of every string
// handed back and of every diagnostic.
#include <cctype>
#include <cstring>

#include "base_env.h"
#include "base_logon_connection.h"
#include "base_out_string.h"
#include "qe_text.h"

namespace {

// Turns connect string, profile and defaults into members, and takes the connection from allocated
// to connected and back. SQLConnectA and SQLDriverConnectA choose the data source first, because
// profile lookups need its name, then call getBaseConnectOptions and connectInit.
// getConnectionValue does the lookups, and readNumberKey adds the number check. finishConnect
// applies buffered attributes, logs on and ends in doPostConnectActivity, which browsing shares.
// When a connect step fails, resetToAllocated clears texts, flags and settings so that the object
// can be used for another attempt.
constexpr size_t kProfileValueLimit = 255;
constexpr size_t kDriverKeyLimit = 79;
constexpr uint16_t kUnusedAttributeMessage = 6015;
constexpr uint16_t kStateInvalidConnectAttribute = 7;  // 01S00
constexpr uint16_t kStateInvalidTransactionState = 45;  // 25000
constexpr uint16_t kStateInvalidAttributeValue = 80;    // HY024

// The length must have passed validLength: a negative count cast to size_t would become huge.
std::string counted(const SQLCHAR* text, SQLSMALLINT length) {
  if (text == nullptr) return std::string();
  const char* chars = reinterpret_cast<const char*>(text);
  if (length == SQL_NTS) return std::string(chars);
  return std::string(chars, static_cast<size_t>(length));
}

// A length is a count of bytes or SQL_NTS; any other negative value is refused
// rather than read as a terminated text the caller may not have given.
bool validLength(const SQLCHAR* text, SQLSMALLINT length) { return text == nullptr || length >= 0 || length == SQL_NTS; }

// Decimal digits only, within 32 bits.
bool decimalNumber(const std::string& text, uint32_t& number) {
  // Ten characters at most keep the 64-bit sum far from overflow. 4294967295 passes and 4294967296
  // is refused below. Leading zeros count toward the ten, and number is untouched on failure.
  if (text.empty() || text.size() > 10) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (!isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return false;
  number = static_cast<uint32_t>(value);
  return true;
}

// A value that begins with a quote loses its enclosing quotes.
std::string withoutQuotes(const char* value) {
  std::string text(value);
  if (!text.empty() && (text[0] == '\'' || text[0] == '"')) {
    // strRemoveQuotes edits in place, so it gets a writable, terminated copy; its result serves as
    // the new length.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    size_t length = strRemoveQuotes(buffer.data(), text[0]);
    text.assign(buffer.data(), length);
  }
  return text;
}

// "DB=" outside quotes, written "DATABASE=" for data sources that want the long form.
void spellOutDatabaseKey(std::string& text) {
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Quoted text is skipped whole, so a value such as 'a;DB=b' stays as it is.
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    // The key must start the text or directly follow a semicolon, which leaves MYDB= alone. Two
    // characters are replaced and the '=' stays: DSN=a;DB=b becomes DSN=a;DATABASE=b. The search
    // ends with the first such key.
    bool itemStart = i == 0 || text[i - 1] == ';';
    if (itemStart && i + 3 <= text.size() && strCompareCi(text.c_str() + i, 3, "DB=", 3) == 0) {
      text.replace(i, 2, "DATABASE");
      return;
    }
  }
}

}  // namespace

// Attributes without a field of their own go to others, one entry each. Both rowset attributes
// write rowsetSize, so the later setting wins under either number.
void BaseStmtDefaults::set(SQLINTEGER attribute, SQLULEN value) {
  switch (attribute) {
    case SQL_QUERY_TIMEOUT: queryTimeout = value; return;
    case SQL_MAX_ROWS: maxRows = value; return;
    case SQL_MAX_LENGTH: maxLength = value; return;
    case SQL_ASYNC_ENABLE: asyncEnable = value; return;
    case SQL_ROWSET_SIZE:
    case SQL_ATTR_ROW_ARRAY_SIZE: rowsetSize = value; return;
    case SQL_CONCURRENCY: concurrency = value; return;
    case SQL_CURSOR_TYPE: cursorType = value; return;
    case SQL_RETRIEVE_DATA: retrieveData = value; return;
    case SQL_ATTR_METADATA_ID: metadataId = value; return;
    case SQL_ATTR_PARAMSET_SIZE: paramsetSize = value; return;
    default: break;
  }
  for (auto& entry : others) {
    if (entry.first == attribute) {
      entry.second = value;
      return;
    }
  }
  others.emplace_back(attribute, value);
}

// Mirrors set. For an attribute kept in others, a missing entry and a stored 0 look alike.
SQLULEN BaseStmtDefaults::get(SQLINTEGER attribute) const {
  switch (attribute) {
    case SQL_QUERY_TIMEOUT: return queryTimeout;
    case SQL_MAX_ROWS: return maxRows;
    case SQL_MAX_LENGTH: return maxLength;
    case SQL_ASYNC_ENABLE: return asyncEnable;
    case SQL_ROWSET_SIZE:
    case SQL_ATTR_ROW_ARRAY_SIZE: return rowsetSize;
    case SQL_CONCURRENCY: return concurrency;
    case SQL_CURSOR_TYPE: return cursorType;
    case SQL_RETRIEVE_DATA: return retrieveData;
    case SQL_ATTR_METADATA_ID: return metadataId;
    case SQL_ATTR_PARAMSET_SIZE: return paramsetSize;
    default: break;
  }
  for (const auto& entry : others) {
    if (entry.first == attribute) return entry.second;
  }
  return 0;
}

// The key table and driver information are kept as pointers, not copied, so both must outlive the
// connection.
BaseLogonConnection::BaseLogonConnection(BaseEnv* env, const SetupInfo* keys, uint16_t keyCount,
                                         const BaseInfoTable* driverInfo)
    : BaseConnection(env),
      profile_(&baseInstallerProfile()),
      keys_(keys),
      keyCount_(keyCount),
      driverInfo_(driverInfo) {}

BaseLogonConnection::~BaseLogonConnection() {
  deleteStatements();
  unloadTranslationLibrary();
  // Overwrites the password here too, so destroying a connected object does not skip that step.
  clearTexts();
}

// Either form matches, without regard to case. Testing for an empty short key keeps an empty name
// from matching a key that has none. An unknown key gives null.
const SetupInfo* BaseLogonConnection::findKey(const char* key) const {
  for (uint16_t i = 0; i < keyCount_; ++i) {
    if (strEqualCi(keys_[i].longKey, key) || (keys_[i].shortKey[0] != '\0' && strEqualCi(keys_[i].shortKey, key)))
      return &keys_[i];
  }
  return nullptr;
}

// Finding nothing is still a success: value is then null and source kNotFound, so callers must
// test the pointer. An empty value in the connect string counts as found, while an empty profile
// entry counts as missing and leads on to the default.
QeStatus BaseLogonConnection::getConnectionValue(QeValueParser* parser, const char* shortKey, const char* longKey,
                                                 const char* defaultValue, std::unique_ptr<std::string>& value,
                                                 int& source) {
  source = kNotFound;
  value.reset();
  bool driverGiven = false;
  if (parser != nullptr) {
    // A string with DRIVER does not draw on a data source, so the profile is left aside even if a
    // name is set.
    driverGiven = parser->hasAttribute("DRIVER");
    const char* found = (shortKey == nullptr || shortKey[0] == '\0') ? parser->getAttributeValue(longKey)
                                                                      : parser->getAttributeValue(shortKey, longKey);
    if (found != nullptr) {
      value = std::make_unique<std::string>(withoutQuotes(found));
      source = kFromConnectString;
      return kQeSuccess;
    }
  }
  if (!driverGiven && !dataSourceName().empty()) {
    // The profile is searched by the long key alone; short forms work in the connect string.
    std::string text = profile_->getString(dataSourceName().c_str(), longKey, kOdbcIni, kProfileValueLimit);
    if (!text.empty()) {
      value = std::make_unique<std::string>(std::move(text));
      source = kFromProfile;
      return kQeSuccess;
    }
  }
  if (defaultValue != nullptr) {
    value = std::make_unique<std::string>(defaultValue);
    source = kFromDefault;
  }
  return kQeSuccess;
}

// Takes both spellings from the key table. An id missing from the table is a failure, unlike a key
// that merely has no value.
QeStatus BaseLogonConnection::getConnectionValue(QeValueParser* parser, uint16_t controlId, const char* defaultValue,
                                                 std::unique_ptr<std::string>& value, int& source) {
  for (uint16_t i = 0; i < keyCount_; ++i) {
    if (keys_[i].controlId == controlId)
      return getConnectionValue(parser, keys_[i].shortKey, keys_[i].longKey, defaultValue, value, source);
  }
  source = kNotFound;
  value.reset();
  return kQeFailure;
}

// number keeps its old content when no value is found or the text is not a valid number.
QeStatus BaseLogonConnection::readNumberKey(QeValueParser* parser, const char* shortKey, const char* longKey,
                                            const char* defaultValue, uint32_t& number, int* source) {
  std::unique_ptr<std::string> value;
  int from = kNotFound;
  if (getConnectionValue(parser, shortKey, longKey, defaultValue, value, from) != kQeSuccess) return kQeFailure;
  if (source != nullptr) *source = from;
  if (value == nullptr) return kQeSuccess;
  if (!decimalNumber(*value, number)) {
    // The key is named, its value is not: it may have been typed in the wrong place.
    addOdbcError(kStateInvalidAttributeValue).appendText(std::string(" (") + longKey + ")");
    return kQeFailure;
  }
  return kQeSuccess;
}

// A name counts when its profile section has a Driver entry; a null, empty or unknown one becomes
// "Default". After this call the name is therefore not empty, and getConnectionValue will try the
// profile unless DRIVER was given.
void BaseLogonConnection::setDataSourceName(const char* name) {
  std::string chosen;
  if (name != nullptr && name[0] != '\0') {
    std::string driver = profile_->getString(name, "Driver", kOdbcIni, kDriverKeyLimit);
    if (!driver.empty()) chosen = name;
  }
  BaseConnection::setDataSourceName(chosen.empty() ? std::string("Default") : chosen);
}

void BaseLogonConnection::setDatabaseName(const char* name) {
  databaseName_ = name != nullptr ? std::make_unique<std::string>(name) : nullptr;
}

// Stops at the first bad key, with the settings read before it already changed, so the connect
// calls reset the connection after a failure.
QeStatus BaseLogonConnection::getBaseConnectOptions(QeValueParser* parser) {
  std::unique_ptr<std::string> value;
  int source = kNotFound;
  // A user id given to SQLConnectA is already here and beats the profile. An empty one does too,
  // because only null starts the lookup.
  if (userId_ == nullptr) {
    if (getConnectionValue(parser, "UID", "LogonID", nullptr, value, source) != kQeSuccess) return kQeFailure;
    if (value != nullptr) {
      userId_ = std::move(value);
      if (source == kFromProfile) setFlags(kFlagUserFromProfile);
    }
  }
  if (password_ == nullptr) {
    // Taken from the profile only where the user wrote it there; setup never does.
    if (getConnectionValue(parser, "PWD", "Password", nullptr, value, source) != kQeSuccess) return kQeFailure;
    if (value != nullptr) {
      password_ = std::move(value);
      if (source == kFromProfile) setFlags(kFlagPasswordFromProfile);
    }
  }
  if (getConnectionValue(parser, "MS", "ModifySql", "1", value, source) != kQeSuccess) return kQeFailure;
  // Only a leading 0 turns the flag off; an empty value leaves it on.
  if (value != nullptr && !value->empty() && (*value)[0] == '0') setFlags(0, kFlagModifySql);
  else setFlags(kFlagModifySql);

  uint32_t number = 0;
  if (readNumberKey(parser, "WA", "WorkArounds", "0", workArounds_) != kQeSuccess) return kQeFailure;
  if (readNumberKey(parser, "WA2", "WorkArounds2", "0", workArounds2_) != kQeSuccess) return kQeFailure;
  if (readNumberKey(parser, "DLDBL", "DefaultLongDataBuffLen", "1024", number) != kQeSuccess) return kQeFailure;
  // The key counts in units of 1024, so the default of 1024 gives 1048576.
  longDataBufferSize_ = number * 1024;
  if (readNumberKey(parser, "CO", "CatalogOptions", "0", catalogOptions_) != kQeSuccess) return kQeFailure;
  if (readNumberKey(parser, "MRS", "MaxRowsetSize", "0", number) != kQeSuccess) return kQeFailure;
  // 0 stands for no choice and gives 10000, the cap that getStmtCanDo then reports for the rowset
  // attributes.
  maxRowsetSize_ = number == 0 ? 10000 : number;
  // FileHandles sized the process's handle table on systems that had one;
  // the value is still checked so that a typing error is reported.
  if (readNumberKey(parser, "FH", "FileHandles", "0", number) != kQeSuccess) return kQeFailure;

  // The null parser limits this lookup to the profile and the default, so a TranslationDLL key in
  // the connect string has no effect here.
  if (getConnectionValue(nullptr, nullptr, "TranslationDLL", "", value, source) != kQeSuccess) return kQeFailure;
  if (value != nullptr && !value->empty()) {
    std::string library = *value;
    if (getConnectionValue(nullptr, nullptr, "TranslationOption", "0", value, source) != kQeSuccess) return kQeFailure;
    // Seven digits at most, so 9999999 is the largest option accepted. value cannot be null here
    // because the lookup has the default "0".
    if (value->size() > 7 || !decimalNumber(*value, translateOption_)) {
      addOdbcError(kStateInvalidAttributeValue).appendText(" (TranslationOption)");
      return kQeFailure;
    }
    if (loadTranslationLibrary(library.c_str()) != kQeSuccess) return kQeFailure;
  }

  if (readNumberKey(parser, "STK", "StaticToKeyset", "0", number) != kQeSuccess) return kQeFailure;
  flags2_ = number != 0 ? (flags2_ | kFlag2StaticToKeyset) : (flags2_ & ~kFlag2StaticToKeyset);
  if (readNumberKey(parser, "DC", "DriverCompatibility", "0", number) != kQeSuccess) return kQeFailure;
  driverCompatibility_ = static_cast<uint16_t>(number);
  if (readNumberKey(parser, "ULQ", "UseLongQualifiers", "0", number) != kQeSuccess) return kQeFailure;
  if (number != 0) setFlags(kFlagUseLongQualifiers);
  else setFlags(0, kFlagUseLongQualifiers);
  if (readNumberKey(parser, "AUT", "ApplicationUsingThreads", "1", number) != kQeSuccess) return kQeFailure;
  if (number != 0) {
    setFlags(kFlagApplicationUsingThreads);
  } else {
    setFlags(0, kFlagApplicationUsingThreads);
    stopThreadLocking();
  }
  // There is no default: without the key setThreadCapability is not called and the present
  // capability stays.
  if (getConnectionValue(parser, "TCA", "ThreadCapability", nullptr, value, source) != kQeSuccess) return kQeFailure;
  if (value != nullptr) setThreadCapability(value->c_str());
  return kQeSuccess;
}

void BaseLogonConnection::reportUnusedConnectionAttrs(QeValueParser& parser) {
  // Only the key is shown: the value of a mistyped key may be a password.
  for (long i = parser.getUnusedAttribute(0); i >= 0; i = parser.getUnusedAttribute(static_cast<size_t>(i) + 1)) {
    addOdbcWarning(kStateInvalidConnectAttribute, kUnusedAttributeMessage) << parser.key(static_cast<size_t>(i));
  }
}

QeStatus BaseLogonConnection::finishConnect() {
  // First of two passes: packet size and login timeout have to be in place before the logon. The
  // second pass is in doPostConnectActivity.
  applyBufferedAttributes();
  if (connectLogon() != kQeSuccess) return kQeFailure;
  return doPostConnectActivity();
}

QeStatus BaseLogonConnection::doPostConnectActivity() {
  BaseInfoValue info;
  if (getInfo(SQL_DEFAULT_TXN_ISOLATION, info) != kQeSuccess) return kQeFailure;
  // The driver's default is stored before the buffered attributes are replayed, so a level the
  // application chose earlier replaces it.
  txnIsolation_ = info.number;
  // Has to precede applyBufferedAttributes, which holds back all but the two logon attributes
  // until the connection counts as connected.
  setFlags(kFlagConnected);
  bool lockable = hasFlag(kFlagNativeCurrentOfUpdate) || hasFlag(kFlagNativeCurrentOfDelete);
  // ODBC 2 applications start with an updatable default: locking when the driver has native
  // positioned update or delete, else comparing values. Others start read-only. A buffered
  // SQL_CONCURRENCY applied below overrides either.
  if (env() != nullptr && env()->odbcVersion2()) {
    stmtDefaults_.concurrency = lockable ? SQL_CONCUR_LOCK : SQL_CONCUR_VALUES;
  } else {
    stmtDefaults_.concurrency = SQL_CONCUR_READ_ONLY;
  }
  if (getInfo(SQL_DBMS_NAME, info) != kQeSuccess) return kQeFailure;
  setDbmsName(info.text);
  applyBufferedAttributes();
  buildCapabilityWords();
  return kQeSuccess;
}

void BaseLogonConnection::clearTexts() {
  BaseConnection::setDataSourceName(std::string());
  userId_.reset();
  if (password_ != nullptr) {
    // Overwrite before the memory goes back to the heap.
    std::fill(password_->begin(), password_->end(), '\0');
    password_.reset();
  }
  databaseName_.reset();
  setDbmsName(std::string());
  browseGathered_.reset();
}

// If one of the first two steps fails, the rest of the state is left alone and kFlagConnected
// stays as it was. buffered_ is not cleared, so attributes set by the application are applied
// again at the next connect.
QeStatus BaseLogonConnection::resetToAllocated() {
  if (statementsToAllocated() != kQeSuccess) return kQeFailure;
  if (setToAllocatedState() != kQeSuccess) return kQeFailure;
  setFlags(0, kFlagConnected | kFlagTransactionOpen | kFlagUserFromProfile | kFlagPasswordFromProfile);
  deleteStatements();
  unloadTranslationLibrary();
  clearTexts();
  browseLevel_ = 0;
  // With kFlagNoBrowse set, the next SQLBrowseConnectA starts a new dialogue instead of continuing
  // at an old level.
  setFlags(kFlagNoBrowse, kFlagQuietMode);
  flags2_ &= ~kFlag2StaticToKeyset;
  loginTimeout_ = 15;
  accessMode_ = SQL_MODE_READ_WRITE;
  autocommit_ = SQL_AUTOCOMMIT_ON;
  quietWindow_ = nullptr;
  workArounds_ = 0;
  stmtDefaults_.concurrency = SQL_CONCUR_READ_ONLY;
  stmtDefaults_.cursorType = SQL_CURSOR_FORWARD_ONLY;
  stmtDefaults_.rowsetSize = 1;
  stmtDefaults_.retrieveData = SQL_RD_ON;
  stmtDefaults_.metadataId = 0;
  return kQeSuccess;
}

SQLRETURN BaseLogonConnection::SQLConnectA(SQLCHAR* server, SQLSMALLINT serverLength, SQLCHAR* user,
                                           SQLSMALLINT userLength, SQLCHAR* authentication,
                                           SQLSMALLINT authenticationLength) {
  standardEntrance(SQL_API_SQLCONNECT);
  if (!validLength(server, serverLength) || !validLength(user, userLength) ||
      !validLength(authentication, authenticationLength)) {
    addOdbcError(kStateHY090);
    return standardExit(SQL_ERROR);
  }
  std::string name = counted(server, serverLength);
  setDataSourceName(name.c_str());
  // A null user or password leaves the member alone, so getBaseConnectOptions can fill it from the
  // profile. An empty but non-null text is stored and prevents that lookup.
  if (user != nullptr) userId_ = std::make_unique<std::string>(counted(user, userLength));
  if (authentication != nullptr)
    password_ = std::make_unique<std::string>(counted(authentication, authenticationLength));
  if (getBaseConnectOptions(nullptr) != kQeSuccess || connectInit(nullptr) != kQeSuccess ||
      finishConnect() != kQeSuccess) {
    resetToAllocated();
    return standardExit(SQL_ERROR);
  }
  return standardExit(SQL_SUCCESS);
}

std::string BaseLogonConnection::outputConnectString(QeValueParser& parser) {
  if (!dataSourceName().empty()) parser.setAttribute("DSN", dataSourceName().c_str());
  if (userId_ != nullptr) {
    // LogonID is the long form of the same key; left in, it would name the user twice, possibly
    // with different values.
    parser.removeAttribute("LogonID");
    parser.setAttribute("UID", userId_->c_str());
  }
  // The string goes back to the application, which may show or store it.
  parser.removeAttribute("PWD");
  parser.removeAttribute("Password");
  std::string text = parser.buildString();
  if ((workArounds_ & kWaDatabaseForDb) != 0) spellOutDatabaseKey(text);
  return text;
}

SQLRETURN BaseLogonConnection::SQLDriverConnectA(SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                                 SQLSMALLINT outMax, SQLSMALLINT* outLength,
                                                 SQLUSMALLINT completion) {
  if (!validLength(in, inLength)) {
    standardEntrance(SQL_API_SQLDRIVERCONNECT);
    addOdbcError(kStateHY090);
    return standardExit(SQL_ERROR);
  }
  std::string input = counted(in, inLength);
  // Tested before the string is parsed, so a WA key in this very string comes too late to count.
  // The input is handed back as output, and neither standardEntrance nor standardExit runs.
  if ((workArounds_ & kWaConnectDoesNothing) != 0) {
    if (out != nullptr && outMax > 0) strCopy(reinterpret_cast<char*>(out), input.c_str(), static_cast<size_t>(outMax));
    if (outLength != nullptr) *outLength = static_cast<SQLSMALLINT>(input.size());
    return SQL_SUCCESS;
  }
  standardEntrance(SQL_API_SQLDRIVERCONNECT);
  QeValueParser parser(';');
  if (parser.parse(input.c_str(), static_cast<long>(input.size())) != kQeSuccess) {
    resetToAllocated();
    return standardExit(SQL_ERROR);
  }
  const char* dsn = parser.getAttributeValue("DSN");
  bool driverGiven = parser.getAttributeValue("DRIVER") != nullptr;
  // DRIVER without DSN sets no data source name, and getConnectionValue then skips the profile.
  // With neither key, the null dsn selects "Default".
  if (dsn != nullptr || !driverGiven) setDataSourceName(dsn);
  if (getBaseConnectOptions(&parser) != kQeSuccess || connectInit(&parser) != kQeSuccess) {
    resetToAllocated();
    return standardExit(SQL_ERROR);
  }
  // Comes after the lookups so that the keys they asked for no longer count as unused.
  reportUnusedConnectionAttrs(parser);
  // DriverCompatibility=1 replaces whatever prompting the application asked for with none.
  SQLUSMALLINT asked = driverCompatibility_ == 1 ? SQL_DRIVER_NOPROMPT : completion;
  if (connectLogonDialogStart(window, asked, &parser) != kQeSuccess) {
    resetToAllocated();
    return standardExit(SQL_ERROR);
  }
  // The dialog step can succeed without leaving a connection. That is answered with SQL_NO_DATA,
  // not SQL_ERROR, after the same reset as a failure.
  if (!isConnected()) {
    resetToAllocated();
    return standardExit(SQL_NO_DATA);
  }
  baseOutString(outputConnectString(parser), out, outMax, outLength);
  return standardExit(SQL_SUCCESS);
}

SQLRETURN BaseLogonConnection::SQLDisconnect() {
  if ((workArounds_ & kWaConnectDoesNothing) != 0) return SQL_SUCCESS;
  standardEntrance(SQL_API_SQLDISCONNECT);
  // Open work is neither committed nor rolled back here. The application must end its transaction
  // first; until then it gets 25000 and the connection stays up.
  if (hasFlag(kFlagTransactionOpen)) {
    addOdbcError(kStateInvalidTransactionState);
    return standardExit(SQL_ERROR);
  }
  return standardExit(resetToAllocated() == kQeSuccess ? SQL_SUCCESS : SQL_ERROR);
}
