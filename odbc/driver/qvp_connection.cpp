// The driver's connect keys, read through the base layer's lookup.
#include "qvp_connection.h"

#include "driver_sql_statement.h"
#include "driver_tables.h"
#include "driver_trace.h"
#ifdef TABULO_DRIVER_TEST_SOURCES
#include "driver_test_statement.h"
#endif
#include "flat_connection.h"
#include "flat_strings.h"
#include "qe_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// The ceiling for MaxTextLength, also given to the base layer as a limit in the constructor.
constexpr uint32_t kLargestTextLength = 65536;
// getDriverResourceStr is told no buffer size and passes this one to strCopy, so its callers must
// supply a buffer of at least this many bytes.
constexpr size_t kDriverStringLimit = 512;

// Looks at the first character alone: "1" and "10" are on; "0", "yes", an empty text and a missing
// value are off.
bool startsWithOne(const std::unique_ptr<std::string>& value) {
  return value != nullptr && !value->empty() && (*value)[0] == '1';
}

}  // namespace

QvpConnection::QvpConnection(BaseEnv* env)
    : BaseLogonConnection(env, kDriverKeys, kDriverKeyCount, driverInfoTable()) {
  setLimits(0, 0, kLargestTextLength);
}

// Reads the keys into members that connectLogon and allocStatement use later, so it must run
// before them. The first key that cannot be read ends the call, with the later members left as
// they were.
QeStatus QvpConnection::connectInit(QeValueParser* parser) {
  std::unique_ptr<std::string> value;
  int source = kNotFound;
  if (getConnectionValue(parser, "URC", "UseRemoteConnection", nullptr, value, source) != kQeSuccess)
    return kQeFailure;
  useRemote_ = startsWithOne(value);
  // Cleared first, so that an address from an earlier connect does not outlive a switch to a local
  // connection. The address is read only when remote use is on; if it is then empty,
  // serverAddress_ stays null.
  serverAddress_.reset();
  if (useRemote_) {
    if (getConnectionValue(parser, "SA", "ServerAddress", nullptr, value, source) != kQeSuccess) return kQeFailure;
    if (value != nullptr && !value->empty()) serverAddress_ = std::move(value);
  }
  if (readNumberKey(parser, "MTL", "MaxTextLength", "255", maxTextLength_) != kQeSuccess) return kQeFailure;
  // Larger values are cut down without an error: 100000 becomes 65536.
  if (maxTextLength_ > kLargestTextLength) maxTextLength_ = kLargestTextLength;
  if (readNumberKey(parser, "FCS", "FetchChunkSize", "25", fetchChunkSize_) != kQeSuccess) return kQeFailure;
  if (getConnectionValue(parser, "AAT", "AllAsText", nullptr, value, source) != kQeSuccess) return kQeFailure;
  allAsText_ = startsWithOne(value);
  if (readNumberKey(parser, "IEF", "IndexEmulationFlags", "15", indexEmulationFlags_) != kQeSuccess) return kQeFailure;
  if (getConnectionValue(parser, "SFE", "StripFileExtensions", nullptr, value, source) != kQeSuccess)
    return kQeFailure;
  stripFileExtensions_ = startsWithOne(value);
  if (getConnectionValue(parser, "DQ", "DeferQueryEvaluation", nullptr, value, source) != kQeSuccess)
    return kQeFailure;
  // Unlike the other switches this one is on when the key is missing; a value that is present must
  // start with "1" to keep it on.
  deferQueryEvaluation_ = value == nullptr || startsWithOne(value);
  if (readNumberKey(parser, "SML", "SortMemoryLimit", "16384", sortMemoryLimit_) != kQeSuccess) return kQeFailure;
  // Dropped on each connect, so a data source without a test folder does not go on using the
  // catalog of an earlier one.
  csvFolder_.reset();
  csvCatalog_.reset();
  // Cursors do not survive autocommit: the application's finds hold no
  // cursor of their own, so FOR UPDATE is not kept under autocommit.
  // Table names compare without letter case in the catalog functions.
  setFlags(kFlagCursorsCloseOnAutocommit | kFlagCatalogCaseFree);
#ifdef TABULO_DRIVER_TEST_SOURCES
  if (getConnectionValue(parser, "", "CsvTestFolder", nullptr, value, source) != kQeSuccess) return kQeFailure;
  if (value != nullptr && !value->empty()) {
    csvFolder_ = std::move(value);
    csvCatalog_ = std::make_unique<CsvCatalog>(*csvFolder_);
    // For tests: the commit fails when it comes to this table.
    if (getConnectionValue(parser, "", "CsvFailCommitOn", nullptr, value, source) != kQeSuccess) return kQeFailure;
    if (value != nullptr) csvCatalog_->setFailingTable(*value);
  }
#endif
  return kQeSuccess;
}

QeStatus QvpConnection::connectLogon() {
  QvpSettings settings;
  settings.maxTextLength = maxTextLength_;
  // A chunk size of 0 is raised to 1 for the data access only; fetchChunkSize() still answers the
  // 0 that was read.
  settings.fetchChunkSize = fetchChunkSize_ == 0 ? 1 : fetchChunkSize_;
  settings.indexEmulationFlags = indexEmulationFlags_;
  settings.allAsText = allAsText_;
  settings.stripFileExtensions = stripFileExtensions_;
  if (serverAddress_ != nullptr) settings.serverAddress = *serverAddress_;
  if (password() != nullptr) settings.password = *password();
  dataAccess_ = std::make_unique<QvpDataAccess>(std::move(settings));
  // Asking for the transport here makes a failure to create it show as a failed connect rather
  // than in the first statement.
  if (dataAccess_->transportForThread() == nullptr) {
    addOdbcError(kStateHY001);
    return kQeFailure;
  }
  driverTrace("link opened");
  return kQeSuccess;
}

QeStatus QvpConnection::setToAllocatedState() {
  // The trace comes before the reset, because the pointer is what tells whether there was a link
  // to close.
  if (dataAccess_ != nullptr) driverTrace("link closed");
  dataAccess_.reset();
  serverAddress_.reset();
  csvFolder_.reset();
  csvCatalog_.reset();
  return kQeSuccess;
}

QeStatus QvpConnection::endTransaction(SQLUSMALLINT completion) {
  // Both the CSV test tables and the application's databases keep a
  // transaction's changes until it ends.
  if (csvCatalog_ != nullptr) return csvCatalog_->endChanges(completion == SQL_COMMIT);
  // The CSV catalog goes first, as it does in allocStatement, because connectLogon makes a data
  // access even when a test folder is named. With neither there are no changes to end, and the
  // call succeeds.
  if (dataAccess_ != nullptr) return dataAccess_->endChanges(completion == SQL_COMMIT);
  return kQeSuccess;
}

QeStatus QvpConnection::connectLogonDialogStart(SQLHWND, SQLUSMALLINT, QeValueParser*) {
  // Nothing is ever missing that a prompt could ask for: the keys all have
  // defaults and the connection needs no password.
  return finishConnect();
}

std::string QvpConnection::getDllName() { return driverLibraryFileName(); }

const BaseTypeInfo* QvpConnection::dataTypeTable(uint16_t& count) const { return driverTypeTable(count); }

void QvpConnection::getDriverResourceStr(uint16_t number, char* buffer) {
  // The driver's own strings take precedence over the engine's for the same number; a number
  // neither knows gives an empty text.
  const char* text = driverString(number);
  if (text == nullptr) text = flatResourceText(number);
  strCopy(buffer, text != nullptr ? text : "", kDriverStringLimit);
}

std::string driverLibraryFileName() {
  std::string path;
#ifdef _WIN32
  HMODULE module = nullptr;
  // The address of this very function finds the library that contains it, where a null module
  // would name the host program. The reference count is left unchanged, so there is no handle to
  // release.
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&driverLibraryFileName), &module)) {
    char buffer[MAX_PATH] = {0};
    DWORD length = GetModuleFileNameA(module, buffer, MAX_PATH);
    // A failed call returns length 0, which leaves the path empty.
    path.assign(buffer, length);
  }
#else
  Dl_info info{};
  // dladdr returns 0 on failure, unlike most calls of the C library.
  if (dladdr(reinterpret_cast<void*>(&driverLibraryFileName), &info) != 0 && info.dli_fname != nullptr)
    path = info.dli_fname;
#endif
  // Both separators are tried, so "/opt/lib/libx.so" gives "libx.so". A path without one is
  // returned whole, and a failed lookup as an empty text.
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

QeStatus QvpConnection::expandNativeEscape(int escapeKind, int function, const char* body, size_t length,
                                                  std::string* output) {
  // The body is copied by its length, so it need not end in a null character.
  return flatExpandNativeEscape(escapeKind, function, std::string(body, length), FlatEscapeTypes(), output);
}

// Picks the statement by what the connection has: CSV catalog, then the fixed test result when no
// server is named (both in the test build only), then the application's data. On success the
// caller receives the new object through statement.
QeStatus QvpConnection::allocStatement(BaseStatement*& statement) {
  BaseStatement* made = nullptr;
#ifdef TABULO_DRIVER_TEST_SOURCES
  if (csvCatalog_ != nullptr) {
    auto* sql = new (std::nothrow) DriverSqlStatement(this, csvCatalog_.get(), deferQueryEvaluation_);
    // The limit is kept in kilobytes and passed in bytes: 16384 becomes 16777216. Widening to
    // size_t before multiplying keeps 4194304 or more from wrapping around in 32 bits where size_t
    // has 64.
    if (sql != nullptr) sql->setSortMemoryLimit(size_t{sortMemoryLimit_} * 1024);
    made = sql;
  } else if (serverAddress_ == nullptr) {
    made = new (std::nothrow) DriverTestStatement(this);
  }
#endif
  if (made == nullptr && dataAccess_ != nullptr) {
    auto* sql = new (std::nothrow) DriverSqlStatement(this, dataAccess_.get(), deferQueryEvaluation_);
    if (sql != nullptr) sql->setSortMemoryLimit(size_t{sortMemoryLimit_} * 1024);
    made = sql;
  }
  // Covers three cases with one error: no memory, no data access because there was no logon, and a
  // statement that could not be initialized.
  if (made == nullptr || made->initialize() != kQeSuccess) {
    // Deleting a null pointer does nothing, so this line serves all those cases; the caller's
    // pointer is then set to null so that it does not refer to the deleted object.
    delete made;
    statement = nullptr;
    addOdbcError(kStateHY001);
    return kQeFailure;
  }
  statement = made;
  return kQeSuccess;
}
