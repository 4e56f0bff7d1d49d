// Diagnostic records, their texts with the ODBC prefix, their order, the
// header and record fields of SQLGetDiagField and the ODBC 2 state names.
#include "base_error.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base_connection.h"
#include "base_env.h"
#include "base_out_string.h"
#include "base_strings.h"
#include "qe_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Upper bound for the joined text of errorWinText, which stops adding records once it is reached
// and then cuts the result to exactly this size.
constexpr size_t kErrorWinTextLimit = 1023;
constexpr const char* kConnectionNameVendor = "Tabulo ODBC ";

// The buffer starts zeroed and its last byte is forced to zero after the call, so the result ends
// inside the buffer however much was written, and is empty when nothing was written. The cast is
// there because callers hold a const connection.
std::string connectionString(const BaseConnection* connection, uint16_t number) {
  char buffer[kResourceTextSize] = {0};
  const_cast<BaseConnection*>(connection)->getDriverResourceStr(number, buffer);
  buffer[kResourceTextSize - 1] = '\0';
  return buffer;
}

// Both ranges are inclusive: 1499 is looked up through the connection, 1500 in the base resources.
bool isDriverMessageNumber(uint16_t number) {
  return (number >= 1200 && number <= 1499) || (number >= 3800 && number <= 4099);
}

// The text of a message number as the add functions take it.
std::string messageSourceText(uint16_t messageNumber, uint16_t stateIndex) {
  // These texts can only be fetched through a connection. With no current list, or a list without
  // an owner, the text is empty, and an empty text is later shown without a prefix too.
  if (isDriverMessageNumber(messageNumber)) {
    BaseErrorList* list = currentBaseErrorList();
    return (list != nullptr && list->owner() != nullptr) ? connectionString(list->owner(), messageNumber)
                                                         : std::string();
  }
  // Message number 0 asks for the standard text of the state itself, stored kStandardTextOffset
  // above the state's own resource number. State index 0 and indexes past the last one give an
  // empty text.
  if (messageNumber == 0) {
    if (stateIndex == 0 || stateIndex > kLastSqlStateIndex) return std::string();
    return baseResourceText(static_cast<uint16_t>(stateIndex + kStandardTextOffset));
  }
  return baseResourceText(messageNumber);
}

// Lower ranks are reported first. The class is compared as text, so "HY000" gives "HY", which lies
// between "03" and "HZ" and ranks 2, while "IM" sorts after "HZ" and needs its own test. Warnings
// such as "01004" fall through to 4; only "01S01" is lifted above the errors.
int stateRank(const std::string& state) {
  if (state == "08S01") return 0;
  if (state == "01S01") return 1;
  std::string stateClass = state.substr(0, 2);
  if (stateClass >= "03" && stateClass <= "HZ") return 2;
  if (stateClass == "IM") return 3;
  return 4;
}

// The row number decides before the rank does: records without a row carry -1 and come first, and
// a warning on row 1 precedes an error on row 2. The casts rely on the list holding BaseError
// records, which is what allocError makes.
bool comesBefore(const QeError& a, const QeError& b) {
  const auto& left = static_cast<const BaseError&>(a);
  const auto& right = static_cast<const BaseError&>(b);
  if (left.rowNumber() != right.rowNumber()) return left.rowNumber() < right.rowNumber();
  return stateRank(left.sqlState()) < stateRank(right.sqlState());
}

// The common end of the functions that add a record. It returns a usable reference in every case,
// so callers can go on to change the record without testing for failure.
QeError& queue(uint16_t messageNumber, std::string text, QeErrorType type, uint16_t stateIndex,
               int32_t nativeCode, uint32_t flags = 0) {
  BaseErrorList* list = currentBaseErrorList();
  // With no list to queue on, the record goes into the thread's scratch error, where the caller
  // can still read it but no diagnostic call reports it.
  if (list == nullptr) {
    BaseError& scratch = BaseErrorList::getDummyError();
    scratch = BaseError(messageNumber, std::move(text), type, stateIndex, nativeCode);
    return scratch;
  }
  try {
    std::unique_ptr<QeError> record = list->allocError(messageNumber, std::move(text), type, stateIndex, nativeCode);
    // The reference is taken before the move, because `record` is null once ownership has passed
    // to the list.
    auto& queued = static_cast<BaseError&>(*record);
    queued.addFlag(flags);
    QeErrorKeeper::addError(std::move(record));
    return queued;
  } catch (const std::bad_alloc&) {
    // Out of memory is noted as a flag, since another record would need memory as well.
    // getErrorAtPos turns the flag into a record when the diagnostics are read.
    list->setMemoryErrorFlag();
    return BaseErrorList::getDummyError();
  }
}

QeError& queueStandard(uint16_t stateIndex, uint16_t messageNumber, QeErrorType type) {
  return queue(messageNumber, messageSourceText(messageNumber, stateIndex), type, stateIndex, 0);
}

// The text comes from the owner's connection whatever range the number is in. The message number
// doubles as the native code, and the driver-message flag stops prefix from treating that nonzero
// code as one from the database.
QeError& queueNativeResource(uint16_t stateIndex, uint16_t messageNumber, QeErrorType type) {
  BaseErrorList* list = currentBaseErrorList();
  std::string text = (list != nullptr && list->owner() != nullptr) ? connectionString(list->owner(), messageNumber)
                                                                   : std::string();
  return queue(messageNumber, std::move(text), type, stateIndex, messageNumber, kBaseErrorDriverMessage);
}


// Copies a string field: whole with its terminator when shorter than the
// buffer, else cut keeping the terminator; the full length is reported.
void copyStringField(const std::string& text, SQLPOINTER value, SQLSMALLINT bufferLength,
                     SQLSMALLINT* stringLength) {
  if (value != nullptr && bufferLength > 0) strCopy(static_cast<char*>(value), text.c_str(), bufferLength);
  if (stringLength != nullptr) *stringLength = baseShortLength(static_cast<SQLLEN>(text.size()));
}

// The template argument fixes how many bytes are written, so each caller must name the type that
// ODBC defines for the field: SQLLEN takes 8 bytes on a 64-bit platform where SQLINTEGER takes 4.
template <typename Number>
void copyNumberField(Number number, SQLPOINTER value, SQLSMALLINT* stringLength) {
  if (value != nullptr) std::memcpy(value, &number, sizeof number);
  if (stringLength != nullptr) *stringLength = sizeof number;
}

}  // namespace

// State names are stored under the state index itself, without the offset used for the standard
// texts. Valid indexes run from 1 to kLastSqlStateIndex; others give an empty string.
std::string baseSqlStateText(uint16_t stateIndex) {
  if (stateIndex == 0 || stateIndex > kLastSqlStateIndex) return std::string();
  return baseResourceText(stateIndex);
}

BaseError::BaseError(uint16_t messageNumber, std::string text, QeErrorType type, uint16_t stateIndex,
                     int32_t nativeCode, int32_t rowNumber, int32_t columnNumber)
    : QeError(messageNumber, std::move(text), type, stateIndex, nativeCode),
      rowNumber_(rowNumber), columnNumber_(columnNumber) {}

// A state set afterwards wins over the index the record was made with. Records with neither are
// general errors, except the shared memory error, which has index 0 and is told apart by its flag.
std::string BaseError::sqlState() const {
  if (explicitState_[0] != '\0') return explicitState_;
  if (stateIndex() != 0) return baseSqlStateText(stateIndex());
  return hasFlag(kBaseErrorMemory) ? "HY001" : "HY000";
}

void BaseError::setExplicitSqlState(const char* state) { strCopy(explicitState_, state, sizeof explicitState_); }

BaseErrorList::BaseErrorList(BaseConnection* owner) : owner_(owner) {}

// Row and column are read through the pointers at the moment of queuing, so the record keeps the
// position of that moment. The row counter is zero-based and is reported from 1: a counter of 0
// gives row 1. The column is taken as it stands, and a null pointer gives -1, ODBC's value for no
// row or column number.
std::unique_ptr<QeError> BaseErrorList::allocError(uint16_t messageNumber, std::string text, QeErrorType type,
                                                     uint16_t stateIndex, int32_t nativeCode) {
  int32_t row = currentRow_ != nullptr ? *currentRow_ + 1 : -1;
  int32_t column = currentColumn_ != nullptr ? *currentColumn_ : -1;
  return std::make_unique<BaseError>(messageNumber, std::move(text), type, stateIndex, nativeCode, row, column);
}

// One record, built on first use and shared by all lists; a list only keeps a flag saying that it
// applies. Changing the returned record would therefore change it for every list.
BaseError& BaseErrorList::getMemoryError() {
  static BaseError memoryError = [] {
    BaseError record(0, baseResourceText(kStateHY001 + kStandardTextOffset), QeErrorType::kError, 0, 0);
    record.addFlag(kBaseErrorMemory);
    return record;
  }();
  return memoryError;
}

// One scratch record per thread, so threads do not overwrite each other's. Its content lasts only
// until the same thread next needs it.
BaseError& BaseErrorList::getDummyError() {
  thread_local BaseError dummy(0, std::string(), QeErrorType::kError, 0, 0);
  return dummy;
}

// Drops the diagnostics of the previous call and makes this list the one the add functions write
// to, so it has to run before anything in the call can report an error. The memory flag is reset
// separately because it is not a queued record. The function id is kept for the translation of
// state 07009.
void BaseErrorList::beginCall(int16_t functionId) {
  inCall_ = true;
  memoryError_ = false;
  if (count() > 0) clear();
  QeErrorKeeper::setErrorList(this);
  functionId_ = functionId;
}

// The memory error is not among the sorted records; getErrorAtPos puts it first regardless of this
// order.
void BaseErrorList::sortRecords() {
  if (count() > 1) realResort(comesBefore);
}

SQLSMALLINT BaseErrorList::recordCount() const {
  return static_cast<SQLSMALLINT>(count() + (memoryError_ ? 1 : 0));
}

// Positions count from 1. With the memory flag set, position 1 is the shared memory error and the
// queued records move up by one, so position 2 is list element 0. recordCount adds the same extra
// record, and the two must stay in step.
BaseError* BaseErrorList::getErrorAtPos(SQLSMALLINT n) const {
  if (n < 1) return nullptr;
  if (memoryError_) {
    if (n == 1) return &getMemoryError();
    --n;
  }
  return static_cast<BaseError*>(at(static_cast<size_t>(n - 1)));
}

// Sets the statement text and code that SQLGetDiagField returns for header record 0; the codes are
// ODBC's own values. A procedure call overrides `kind`, and an unknown kind leaves an empty text
// with code 0.
void BaseErrorList::setDynamicFunction(int kind, int subKind, bool positioned, bool isCall) {
  struct Dynamic { const char* text; SQLINTEGER code; };
  Dynamic chosen{"", 0};
  if (isCall) {
    chosen = {"CALL", 7};
  } else {
    switch (kind) {
      case 1: chosen = {"ALTER TABLE", 4}; break;
      // Subkind 1 is an index and 2 a view; any other value counts as a table, here and in the
      // DROP case.
      case 2: chosen = subKind == 1 ? Dynamic{"CREATE INDEX", -1}
                      : subKind == 2 ? Dynamic{"CREATE VIEW", 84} : Dynamic{"CREATE TABLE", 77}; break;
      case 3: chosen = positioned ? Dynamic{"DYNAMIC DELETE CURSOR", 38} : Dynamic{"DELETE WHERE", 19}; break;
      case 4: chosen = subKind == 1 ? Dynamic{"DROP INDEX", -2}
                      : subKind == 2 ? Dynamic{"DROP VIEW", 36} : Dynamic{"DROP TABLE", 32}; break;
      case 5: chosen = {"GRANT", 48}; break;
      case 6: chosen = {"INSERT", 50}; break;
      case 7: chosen = {"REVOKE", 59}; break;
      case 8: chosen = {"SELECT CURSOR", 85}; break;
      case 9: chosen = positioned ? Dynamic{"DYNAMIC UPDATE CURSOR", 81} : Dynamic{"UPDATE WHERE", 82}; break;
      default: break;
    }
  }
  dynamicFunction_ = chosen.text;
  dynamicFunctionCode_ = chosen.code;
}

void BaseErrorList::clearDynamicFunction() {
  dynamicFunction_.clear();
  dynamicFunctionCode_ = 0;
}

// Builds the bracketed origin in front of a message. A driver named X gives a second bracket of
// "[ODBC X driver]"; a list without an owner uses its component text there instead.
std::string BaseErrorList::prefix(const BaseError& record) const {
  std::string text = "[Tabulo][ODBC ";
  if (owner_ != nullptr) {
    text += connectionString(owner_, kDriverNameString) + " driver";
  } else {
    text += componentText_;
  }
  text += "]";
  // A third bracket names the database for errors that carry a native code of its own. Driver
  // messages also have a nonzero native code, hence the flag test. An empty database name is
  // replaced by the driver name.
  if (owner_ != nullptr && record.nativeCode() != 0 && !record.hasFlag(kBaseErrorDriverMessage)) {
    std::string dbms = owner_->dbmsName().empty() ? connectionString(owner_, kDriverNameString) : owner_->dbmsName();
    text += "[" + dbms + "]";
  }
  return text;
}

std::string BaseErrorList::fullMessageText(const BaseError& record) const {
  if (record.hasFlag(kBaseErrorRawText) || record.text().empty()) return record.text();
  return prefix(record) + record.text();
}

// Writes as much of prefix and text as fits and reports the length through `fullLength`, which
// must not be null. A null buffer is allowed and gives just the length.
SQLRETURN BaseErrorList::messageText(const BaseError& record, SQLCHAR* buffer, SQLLEN bufferLength,
                                     SQLLEN* fullLength) const {
  SQLLEN room = bufferLength < 1 ? 0 : bufferLength - 1;
  char* out = reinterpret_cast<char*>(buffer);
  const std::string& text = record.text();
  if (record.hasFlag(kBaseErrorRawText)) {
    SQLLEN copied = std::min<SQLLEN>(room, static_cast<SQLLEN>(text.size()));
    if (out != nullptr && bufferLength >= 1) {
      std::memcpy(out, text.data(), static_cast<size_t>(copied));
      out[copied] = '\0';
    }
    *fullLength = copied;
    return SQL_SUCCESS;
  }
  if (text.empty()) {
    if (out != nullptr && bufferLength >= 1) out[0] = '\0';
    *fullLength = 0;
    return SQL_SUCCESS;
  }
  // With a prefix of 20, a text of 30 and a buffer of 41, room is 40: the prefix and 20 characters
  // of text are copied, the terminator goes to position 40, the length is 50 and the result is
  // success with information. A buffer of 51 holds everything and gives plain success.
  std::string head = prefix(record);
  SQLLEN total = static_cast<SQLLEN>(head.size() + text.size());
  if (out != nullptr && bufferLength >= 1) {
    SQLLEN written = 0;
    if (bufferLength >= 2) {
      written = std::min<SQLLEN>(room, static_cast<SQLLEN>(head.size()));
      std::memcpy(out, head.data(), static_cast<size_t>(written));
      // The text follows only when the whole prefix fitted with space left over, so a cut prefix
      // is never followed by text.
      if (written < room) {
        SQLLEN more = std::min<SQLLEN>(room - written, static_cast<SQLLEN>(text.size()));
        std::memcpy(out + written, text.data(), static_cast<size_t>(more));
        written += more;
      }
    }
    out[written] = '\0';
  }
  *fullLength = total;
  return total > room ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN BaseErrorList::SQLGetDiagRecA(SQLSMALLINT record, SQLCHAR* sqlState, SQLINTEGER* native,
                                        SQLCHAR* messageTextOut, SQLSMALLINT bufferLength,
                                        SQLSMALLINT* textLength) {
  if (record < 1) return SQL_ERROR;
  const BaseError* found = getErrorAtPos(record);
  if (found == nullptr) return SQL_NO_DATA;
  // Six bytes are the five characters of the state and the terminator.
  if (sqlState != nullptr) strCopy(reinterpret_cast<char*>(sqlState), found->sqlState().c_str(), 6);
  // A record with neither native code nor state index, as addMessageError makes, reports its
  // message number as the native code.
  if (native != nullptr) {
    *native = (found->nativeCode() == 0 && found->stateIndex() == 0) ? found->messageNumber() : found->nativeCode();
  }
  SQLLEN length = 0;
  SQLRETURN result = SQL_SUCCESS;
  if (messageTextOut != nullptr) {
    result = messageText(*found, messageTextOut, bufferLength, &length);
  } else {
    // Only the length is wanted here. The return value is dropped because a buffer of size 0 would
    // count as truncation.
    messageText(*found, nullptr, 0, &length);
  }
  if (textLength != nullptr) *textLength = baseShortLength(length);
  return result;
}

SQLRETURN BaseErrorList::SQLGetDiagFieldA(SQLSMALLINT record, SQLSMALLINT fieldId, SQLPOINTER value,
                                          SQLSMALLINT bufferLength, SQLSMALLINT* stringLength) {
  if (record < 0) return SQL_NO_DATA;
  // Record 0 is the header, which exists even when no diagnostics are queued, so it is answered
  // before any record is looked up.
  if (record == 0) {
    switch (fieldId) {
      case SQL_DIAG_NUMBER: copyNumberField<SQLINTEGER>(recordCount(), value, stringLength); return SQL_SUCCESS;
      case SQL_DIAG_ROW_COUNT: copyNumberField<SQLLEN>(rowCount_, value, stringLength); return SQL_SUCCESS;
      case SQL_DIAG_DYNAMIC_FUNCTION: copyStringField(dynamicFunction_, value, bufferLength, stringLength); return SQL_SUCCESS;
      case SQL_DIAG_DYNAMIC_FUNCTION_CODE: copyNumberField<SQLINTEGER>(dynamicFunctionCode_, value, stringLength); return SQL_SUCCESS;
      case SQL_DIAG_CURSOR_ROW_COUNT: copyNumberField<SQLLEN>(cursorRowCount_, value, stringLength); return SQL_SUCCESS;
      default: return SQL_ERROR;
    }
  }
  const BaseError* found = getErrorAtPos(record);
  if (found == nullptr) return SQL_NO_DATA;
  switch (fieldId) {
    case SQL_DIAG_SQLSTATE: copyStringField(found->sqlState(), value, bufferLength, stringLength); return SQL_SUCCESS;
    case SQL_DIAG_CLASS_ORIGIN: {
      std::string origin = "ISO 9075";
      // Class IM belongs to ODBC rather than to the ISO standard, and its origin names the version
      // the application asked for. Without an owner or an environment, version 3 is assumed.
      if (found->sqlState().compare(0, 2, "IM") == 0) {
        bool odbc2 = owner_ != nullptr && owner_->env() != nullptr && owner_->env()->odbcVersion2();
        origin = odbc2 ? "ODBC 2.0" : "ODBC 3.0";
      }
      copyStringField(origin, value, bufferLength, stringLength);
      return SQL_SUCCESS;
    }
    case SQL_DIAG_SUBCLASS_ORIGIN: copyStringField("ISO 9075", value, bufferLength, stringLength); return SQL_SUCCESS;
    case SQL_DIAG_NATIVE: copyNumberField<SQLINTEGER>(found->nativeCode(), value, stringLength); return SQL_SUCCESS;
    case SQL_DIAG_MESSAGE_TEXT: {
      SQLLEN length = 0;
      SQLRETURN result = messageText(*found, static_cast<SQLCHAR*>(value), value == nullptr ? 0 : bufferLength, &length);
      if (stringLength != nullptr) *stringLength = baseShortLength(length);
      // A null buffer is a request for the length, so the truncation result from messageText is
      // not passed on.
      return value == nullptr ? SQL_SUCCESS : result;
    }
    case SQL_DIAG_CONNECTION_NAME: {
      std::string name = owner_ == nullptr ? std::string()
                                           : kConnectionNameVendor + connectionString(owner_, kDriverNameString) + " driver";
      copyStringField(name, value, bufferLength, stringLength);
      return SQL_SUCCESS;
    }
    case SQL_DIAG_SERVER_NAME: {
      std::string name;
      if (owner_ != nullptr) name = owner_->dataSourceName().empty() ? "default" : owner_->dataSourceName();
      copyStringField(name, value, bufferLength, stringLength);
      return SQL_SUCCESS;
    }
    case SQL_DIAG_ROW_NUMBER: copyNumberField<SQLLEN>(found->rowNumber(), value, stringLength); return SQL_SUCCESS;
    case SQL_DIAG_COLUMN_NUMBER: copyNumberField<SQLINTEGER>(found->columnNumber(), value, stringLength); return SQL_SUCCESS;
    default: return SQL_ERROR;
  }
}

// Rewrites the five characters in place and leaves the terminator alone. At most one rule applies,
// as each match returns at once, so a translated state is not translated again.
void BaseErrorList::translate3SQLStateTo2SQLState(char* state) const {
  struct Rule { const char* from; const char* to; };
  static const Rule kFixed[] = {
      {"01S07", "01004"}, {"42000", "37000"}, {"07002", "S1002"}, {"07005", "24000"}, {"07008", "S1000"},
  };
  for (const Rule& rule : kFixed) {
    if (std::strncmp(state, rule.from, 5) == 0) {
      std::memcpy(state, rule.to, 5);
      return;
    }
  }
  // The ODBC 2 state for 07009 depends on which function failed, known from the last beginCall.
  // For functions not listed the state stays 07009, since no later rule matches it.
  if (std::strncmp(state, "07009", 5) == 0) {
    switch (functionId_) {
      case SQL_API_SQLBINDCOL: case SQL_API_SQLCOLATTRIBUTE: case SQL_API_SQLFETCH:
      case SQL_API_SQLGETDATA: case SQL_API_SQLFETCHSCROLL:
        std::memcpy(state, "S1002", 5);
        return;
      case SQL_API_SQLDESCRIBEPARAM: case SQL_API_SQLBINDPARAMETER:
        std::memcpy(state, "S1093", 5);
        return;
      default:
        break;
    }
  }
  // These exceptions must come before the general HY rule below, which would turn HY024 into S1024
  // instead of S1009.
  static const Rule kLater[] = {
      {"22007", "22008"}, {"22018", "22005"}, {"HY007", "S1010"}, {"HY020", "S1011"},
      {"HY018", "70100"}, {"HY024", "S1009"},
  };
  for (const Rule& rule : kLater) {
    if (std::strncmp(state, rule.from, 5) == 0) {
      std::memcpy(state, rule.to, 5);
      return;
    }
  }
  // The remaining HY states keep their last three digits, so HY000 becomes S1000. States of class
  // 42S swap three characters, so 42S02 becomes S0002.
  if (state[0] == 'H' && state[1] == 'Y') {
    state[0] = 'S';
    state[1] = '1';
  } else if (state[0] == '4' && state[1] == '2' && state[2] == 'S') {
    std::memcpy(state, "S00", 3);
  }
}

// Joins the full messages with line breaks, the memory error included. Two messages of 600
// characters make 1201, so the loop stops there and the text is cut to 1023.
std::string BaseErrorList::errorWinText() const {
  std::string text;
  for (SQLSMALLINT n = 1; n <= recordCount(); ++n) {
    if (n > 1) text += '\n';
    text += fullMessageText(*getErrorAtPos(n));
    if (text.size() >= kErrorWinTextLimit) break;
  }
  if (text.size() > kErrorWinTextLimit) text.resize(kErrorWinTextLimit);
  return text;
}

namespace {

void ShowWarningBox(void* window, const std::string& text, const char* title) {
#ifdef _WIN32
  // The task-modal style blocks the thread's other top-level windows even when `window` is null.
  MessageBoxA(static_cast<HWND>(window), text.c_str(), title, MB_OK | MB_ICONWARNING | MB_TASKMODAL);
#else
  (void)window;  // no window system to show the box on
  (void)text;
  (void)title;
#endif
}

// One presenter serves the whole process. It is not null, because the setter replaces null by the
// default, and displayErrorWin relies on that.
BaseErrorList::WarningBoxPresenter gWarningBoxPresenter = ShowWarningBox;

}  // namespace

void BaseErrorList::setWarningBoxPresenter(WarningBoxPresenter presenter) {
  gWarningBoxPresenter = presenter ? presenter : ShowWarningBox;
}

// The text has to be built before the list is cleared. The list is already empty while the box is
// open, so the same errors are not shown twice.
void BaseErrorList::displayErrorWin(void* window) {
  std::string text = errorWinText();
  clear();
  memoryError_ = false;
  gWarningBoxPresenter(window, text, baseResourceText(6066));
}

// Gives null both when there is no current list and when the current list is of another type;
// callers must test for it.
BaseErrorList* currentBaseErrorList() {
  return dynamic_cast<BaseErrorList*>(QeErrorKeeper::getOwnerOfList());
}

QeError& addOdbcError(uint16_t stateIndex, uint16_t messageNumber) {
  return queueStandard(stateIndex, messageNumber, QeErrorType::kError);
}

// Queued as a warning, so that baseFinishCall can turn a successful call into success with
// information.
QeError& addOdbcWarning(uint16_t stateIndex, uint16_t messageNumber) {
  return queueStandard(stateIndex, messageNumber, QeErrorType::kWarning);
}

// The text is used as given, with null taken as empty. A nonzero native code makes prefix add the
// database name.
QeError& addNativeError(uint16_t stateIndex, int32_t nativeCode, const char* text) {
  return queue(0, text == nullptr ? "" : text, QeErrorType::kError, stateIndex, nativeCode);
}

QeError& addNativeWarning(uint16_t stateIndex, int32_t nativeCode, const char* text) {
  return queue(0, text == nullptr ? "" : text, QeErrorType::kWarning, stateIndex, nativeCode);
}

QeError& addNativeResourceError(uint16_t stateIndex, uint16_t messageNumber) {
  return queueNativeResource(stateIndex, messageNumber, QeErrorType::kError);
}

QeError& addNativeResourceError(uint16_t messageNumber) {
  return queueNativeResource(kStateHY000, messageNumber, QeErrorType::kError);
}

QeError& addNativeResourceWarning(uint16_t stateIndex, uint16_t messageNumber) {
  return queueNativeResource(stateIndex, messageNumber, QeErrorType::kWarning);
}

QeError& addNativeResourceWarning(uint16_t messageNumber) {
  return queueNativeResource(kState01000, messageNumber, QeErrorType::kWarning);
}

// Reads the base resources directly, even for numbers in the driver ranges. With no state index
// the record reports HY000.
QeError& addMessageError(uint16_t messageNumber) {
  return queue(messageNumber, baseResourceText(messageNumber), QeErrorType::kError, 0, 0);
}

// `position` counts from 0, unlike the record numbers of getErrorAtPos. Message number 0 adds
// nothing, because no state index is passed along.
QeError& appendMessageToError(uint16_t messageNumber, size_t position) {
  BaseErrorList* list = currentBaseErrorList();
  QeError* record = list == nullptr ? nullptr : list->at(position);
  if (record == nullptr) return BaseErrorList::getDummyError();
  record->appendText(messageSourceText(messageNumber, 0));
  return *record;
}

QeError& appendMessageToLastError(uint16_t messageNumber) {
  BaseErrorList* list = currentBaseErrorList();
  // The empty list is tested first because count() - 1 would wrap round to a huge position.
  if (list == nullptr || list->count() == 0) return BaseErrorList::getDummyError();
  return appendMessageToError(messageNumber, list->count() - 1);
}

// Changes only the state that is reported; the text and the state index stay. The sort at the end
// of the call ranks the record by its new state.
void resetLastErrorSqlState(uint16_t stateIndex) {
  BaseErrorList* list = currentBaseErrorList();
  if (list != nullptr && list->last() != nullptr)
    static_cast<BaseError*>(list->last())->setExplicitSqlState(baseSqlStateText(stateIndex).c_str());
}
