// Statement attributes and cursor names. Attribute values live in the
// statement's options and in its descriptors' header fields; unsupported
// cursor types, concurrencies and values above the connection's limits are
// adjusted with warning 01S02.
#include "base_logon_connection.h"
#include "base_statement.h"

namespace {

// Serves the statement attribute and cursor name calls. Each entry point brackets its work with
// standardEntrance and standardExit, on error paths too, because the entrance takes the
// connection's lock; the helpers in between only post diagnostics and return a QeStatus. A read
// goes through getStmtOption to getAttributeNumber, a write through setStmtOption, and both first
// ask the connection whether the attribute is supported. A few attributes are answered in the
// entry points themselves, since they depend on the open cursor. Values held in the ARD or APD
// belong to whichever descriptor is attached at that moment.
constexpr size_t kLongestCursorName = 18;

// A null target is accepted: the call then succeeds and writes nothing.
void putNumber(SQLPOINTER value, SQLULEN number) {
  if (value != nullptr) *static_cast<SQLULEN*>(value) = number;
}

}  // namespace

// Replaces the value in place with the nearest cursor type the connection supports. A substitution
// still counts as success and only posts 01S02; failure means that the connection's scroll options
// could not be read.
QeStatus BaseStatement::adjustCursorType(SQLULEN& value) {
  BaseInfoValue scroll;
  if (connection_->getInfo(SQL_SCROLL_OPTIONS, scroll) != kQeSuccess) return kQeFailure;
  uint32_t supported = scroll.number;
  SQLULEN wanted = value;
  // The three tests run as a ladder, so their order matters: each may hand its result down to the
  // next. With only static cursors supported, a dynamic request becomes keyset-driven, then
  // static, and stops there. SQL_SO_MIXED alone is enough to keep a dynamic request.
  if (value == SQL_CURSOR_DYNAMIC && (supported & (SQL_SO_DYNAMIC | SQL_SO_MIXED)) == 0)
    value = SQL_CURSOR_KEYSET_DRIVEN;
  if (value == SQL_CURSOR_KEYSET_DRIVEN && (supported & SQL_SO_KEYSET_DRIVEN) == 0) value = SQL_CURSOR_STATIC;
  if (value == SQL_CURSOR_STATIC && (supported & SQL_SO_STATIC) == 0) {
    // Moving up from static to keyset-driven needs the connection's flag and applies only when
    // static was the original request. A request that came down the ladder has already found
    // keyset-driven cursors missing, so it ends at forward-only.
    bool toKeyset = wanted == SQL_CURSOR_STATIC && (connection_->flags2() & kFlag2StaticToKeyset) != 0 &&
                    (supported & SQL_SO_KEYSET_DRIVEN) != 0;
    value = toKeyset ? SQL_CURSOR_KEYSET_DRIVEN : SQL_CURSOR_FORWARD_ONLY;
  }
  // Comparing with the original request posts a single warning, however many steps were taken.
  if (value != wanted) addOdbcWarning(kState01S02);
  return kQeSuccess;
}

// Works in place like adjustCursorType, but makes at most one substitution, because each branch
// tests the support of what it picks.
QeStatus BaseStatement::adjustConcurrency(SQLULEN& value) {
  BaseInfoValue concurrency;
  if (connection_->getInfo(SQL_SCROLL_CONCURRENCY, concurrency) != kQeSuccess) return kQeFailure;
  uint32_t supported = concurrency.number;
  SQLULEN wanted = value;
  auto has = [supported](uint32_t bit) { return (supported & bit) != 0; };
  // Lock falls back to row versions, then to values, then to read-only. Row versions and values
  // stand in for each other before read-only is chosen. With only SQL_SCCO_OPT_VALUES supported, a
  // lock request becomes SQL_CONCUR_VALUES. Read-only matches no branch and passes unchanged.
  if (value == SQL_CONCUR_LOCK && !has(SQL_SCCO_LOCK))
    value = has(SQL_SCCO_OPT_ROWVER) ? SQL_CONCUR_ROWVER : has(SQL_SCCO_OPT_VALUES) ? SQL_CONCUR_VALUES
                                                                                     : SQL_CONCUR_READ_ONLY;
  else if (value == SQL_CONCUR_ROWVER && !has(SQL_SCCO_OPT_ROWVER))
    value = has(SQL_SCCO_OPT_VALUES) ? SQL_CONCUR_VALUES : SQL_CONCUR_READ_ONLY;
  else if (value == SQL_CONCUR_VALUES && !has(SQL_SCCO_OPT_VALUES))
    value = has(SQL_SCCO_OPT_ROWVER) ? SQL_CONCUR_ROWVER : SQL_CONCUR_READ_ONLY;
  if (value != wanted) addOdbcWarning(kState01S02);
  return kQeSuccess;
}

// Brings every readable attribute to one SQLULEN, addresses and descriptor handles included, so
// that getStmtOption needs a single way to write the result.
QeStatus BaseStatement::getAttributeNumber(SQLINTEGER attribute, SQLULEN& value) {
  auto flag = [this](uint32_t bit) -> SQLULEN { return (options_.flags & bit) != 0 ? 1 : 0; };
  switch (attribute) {
    case SQL_ATTR_QUERY_TIMEOUT: value = options_.queryTimeout; break;
    case SQL_ATTR_MAX_ROWS: value = options_.maxRows; break;
    case SQL_ATTR_NOSCAN: value = flag(BaseStmtOptions::kOptionNoScan); break;
    case SQL_ATTR_MAX_LENGTH: value = options_.maxLength; break;
    case SQL_ATTR_ASYNC_ENABLE: value = flag(BaseStmtOptions::kOptionAsync); break;
    case SQL_ATTR_ROW_BIND_TYPE: value = ard_->bindType; break;
    case SQL_ATTR_CURSOR_TYPE: value = options_.cursorType; break;
    case SQL_ATTR_CONCURRENCY: value = options_.concurrency; break;
    case SQL_ATTR_KEYSET_SIZE: value = options_.keysetSize; break;
    // This size is kept apart from SQL_ATTR_ROW_ARRAY_SIZE, which lives in the ARD: ODBC uses this
    // one for SQLExtendedFetch and the other for SQLFetch and SQLFetchScroll. Setting one leaves
    // the other alone.
    case SQL_ROWSET_SIZE: value = options_.rowsetSize; break;
    case SQL_ATTR_SIMULATE_CURSOR: value = 0; break;
    case SQL_ATTR_RETRIEVE_DATA: value = flag(BaseStmtOptions::kOptionRetrieveData); break;
    case SQL_ATTR_USE_BOOKMARKS: value = options_.useBookmarks; break;
    case SQL_ATTR_FETCH_BOOKMARK_PTR: value = reinterpret_cast<SQLULEN>(options_.fetchBookmarkPointer); break;
    case SQL_ATTR_PARAM_BIND_OFFSET_PTR: value = reinterpret_cast<SQLULEN>(apd_->bindOffsetPointer); break;
    case SQL_ATTR_PARAM_BIND_TYPE: value = apd_->bindType; break;
    // The same descriptor field serves two purposes: in the APD and ARD it holds the application's
    // operation array, in the IPD and IRD the status array that is reported back.
    case SQL_ATTR_PARAM_OPERATION_PTR: value = reinterpret_cast<SQLULEN>(apd_->arrayStatusPointer); break;
    case SQL_ATTR_PARAM_STATUS_PTR: value = reinterpret_cast<SQLULEN>(ipd_->arrayStatusPointer); break;
    case SQL_ATTR_PARAMS_PROCESSED_PTR: value = reinterpret_cast<SQLULEN>(ipd_->rowsProcessedPointer); break;
    case SQL_ATTR_PARAMSET_SIZE: value = apd_->arraySize; break;
    case SQL_ATTR_ROW_BIND_OFFSET_PTR: value = reinterpret_cast<SQLULEN>(ard_->bindOffsetPointer); break;
    case SQL_ATTR_ROW_OPERATION_PTR: value = reinterpret_cast<SQLULEN>(ard_->arrayStatusPointer); break;
    case SQL_ATTR_ROW_STATUS_PTR: value = reinterpret_cast<SQLULEN>(ird_->arrayStatusPointer); break;
    case SQL_ATTR_ROWS_FETCHED_PTR: value = reinterpret_cast<SQLULEN>(ird_->rowsProcessedPointer); break;
    case SQL_ATTR_ROW_ARRAY_SIZE: value = ard_->arraySize; break;
    case SQL_ATTR_APP_ROW_DESC: value = reinterpret_cast<SQLULEN>(ard_); break;
    case SQL_ATTR_APP_PARAM_DESC: value = reinterpret_cast<SQLULEN>(apd_); break;
    case SQL_ATTR_IMP_ROW_DESC: value = reinterpret_cast<SQLULEN>(ird_.get()); break;
    case SQL_ATTR_IMP_PARAM_DESC: value = reinterpret_cast<SQLULEN>(ipd_.get()); break;
    case SQL_ATTR_METADATA_ID: value = flag(BaseStmtOptions::kOptionMetadataId); break;
    default:
      addOdbcError(kStateHYC00);
      return kQeFailure;
  }
  return kQeSuccess;
}

QeStatus BaseStatement::getStmtOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER, SQLINTEGER*) {
  SQLULEN limit = 0;
  // The descriptor handles and SQL_ATTR_METADATA_ID have consecutive numbers and skip the
  // connection's support check. The limit matters only when setting, so it is ignored here.
  bool descriptorAttribute = attribute >= SQL_ATTR_APP_ROW_DESC && attribute <= SQL_ATTR_METADATA_ID;
  if (!descriptorAttribute && !connection_->getStmtCanDo(attribute, limit)) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  SQLULEN number = 0;
  if (getAttributeNumber(attribute, number) != kQeSuccess) return kQeFailure;
  // Pointers and handles need all 64 bits; numbers are written as SQLULEN,
  // which is what the driver managers read for every statement attribute.
  putNumber(value, number);
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLGetStmtAttrA(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                         SQLINTEGER* stringLength) {
  standardEntrance(SQL_API_SQLGETSTMTATTR);
  // These two must be caught before getStmtOption, as getAttributeNumber does not know them and
  // would answer HYC00.
  if (attribute == SQL_ROW_NUMBER || attribute == SQL_GET_BOOKMARK) {
    // A rowset position of 0 or -1 means that the cursor stands on no rowset, so there is no
    // current row to number.
    if (state_ != STMT_CURSOR_OPEN || rowsetPosition_ == 0 || rowsetPosition_ == -1) {
      addOdbcError(kState24000);
      return standardExit(SQL_ERROR);
    }
    // The current row counts from 0 within the rowset; one without a recorded status is taken as
    // fetched successfully.
    uint16_t status = currentRow_ < rowStatuses_.size() ? rowStatuses_[currentRow_] : SQL_ROW_SUCCESS;
    if (status == SQL_ROW_DELETED || status == SQL_ROW_NOROW || status == SQL_ROW_ERROR) {
      addOdbcError(kStateHY109);
      return standardExit(SQL_ERROR);
    }
    if (attribute == SQL_GET_BOOKMARK && options_.useBookmarks == SQL_UB_OFF) {
      addOdbcError(kStateHY011);
      return standardExit(SQL_ERROR);
    }
    // Rowset positions count from 1, so a rowset starting at row 11 with current row 2 gives 13. A
    // bookmark is this same row number.
    putNumber(value, static_cast<SQLULEN>(rowsetPosition_ + currentRow_));
    return standardExit(SQL_SUCCESS);
  }
  QeStatus status = getStmtOption(attribute, value, bufferLength, stringLength);
  return standardExit(status == kQeSuccess ? SQL_SUCCESS : SQL_ERROR);
}

QeStatus BaseStatement::setStmtOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  SQLULEN number = reinterpret_cast<SQLULEN>(value);
  bool descriptorAttribute = attribute >= SQL_ATTR_APP_ROW_DESC && attribute <= SQL_ATTR_METADATA_ID;
  SQLULEN limit = 0;
  if (!descriptorAttribute && !connection_->getStmtCanDo(attribute, limit)) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  // A limit of 0 means none. With a limit of 100, a request for 250 stores 100 and posts 01S02.
  // The pointer attributes below store the original value, so the reduction cannot alter an
  // address.
  if (limit != 0 && number > limit) {
    addOdbcWarning(kState01S02);
    number = limit;
  }
  // Copies the number when it is created, so it has to stay after the limit is applied. Exactly 1
  // sets the option; other values clear it.
  auto setFlag = [this, number](uint32_t bit) {
    if (number == 1) options_.flags |= bit;
    else options_.flags &= ~bit;
  };
  switch (attribute) {
    case SQL_ATTR_QUERY_TIMEOUT: options_.queryTimeout = number; break;
    case SQL_ATTR_MAX_ROWS: options_.maxRows = number; break;
    case SQL_ATTR_NOSCAN: setFlag(BaseStmtOptions::kOptionNoScan); break;
    case SQL_ATTR_MAX_LENGTH: options_.maxLength = number; break;
    case SQL_ATTR_ASYNC_ENABLE: setFlag(BaseStmtOptions::kOptionAsync); break;
    // Changes to the row bind type, the bind offset pointer and the row array size must each be
    // announced to the ARD; the matching APD fields are plain stores.
    case SQL_ATTR_ROW_BIND_TYPE: ard_->bindType = number; ard_->bindingsChanged(); break;
    case SQL_ATTR_CURSOR_TYPE:
      // The adjustment comes before the store, so a failure leaves the previous cursor type in
      // force.
      if (adjustCursorType(number) != kQeSuccess) return kQeFailure;
      options_.cursorType = number;
      break;
    case SQL_ATTR_CONCURRENCY:
      if (adjustConcurrency(number) != kQeSuccess) return kQeFailure;
      options_.concurrency = number;
      break;
    case SQL_ATTR_KEYSET_SIZE:
      // Nothing is stored for a keyset size: 0 is accepted silently, another value only draws the
      // warning.
      if (number != 0) addOdbcWarning(kState01S02);
      break;
    // A size of 0 is raised to 1 without a warning, so a rowset has at least one row.
    case SQL_ROWSET_SIZE: options_.rowsetSize = number == 0 ? 1 : number; break;
    case SQL_ATTR_SIMULATE_CURSOR:
      if (number != 0) addOdbcWarning(kState01S02);
      break;
    case SQL_ATTR_RETRIEVE_DATA: setFlag(BaseStmtOptions::kOptionRetrieveData); break;
    case SQL_ATTR_USE_BOOKMARKS:
      // An unknown bookmark mode keeps the previous setting, unlike an unsupported one below,
      // which turns bookmarks off.
      if (number > SQL_UB_VARIABLE) {
        addOdbcWarning(kState01S02);
        break;
      }
      if (number != SQL_UB_OFF) {
        // Support is judged for the cursor type set at this moment, so an application has to
        // choose the cursor type before it turns bookmarks on.
        BaseCursorKind kind = options_.cursorType == SQL_CURSOR_DYNAMIC    ? kCursorDynamic
                              : options_.cursorType == SQL_CURSOR_STATIC   ? kCursorStatic
                              : options_.cursorType == SQL_CURSOR_KEYSET_DRIVEN ? kCursorKeyset
                                                                           : kCursorForwardOnly;
        uint32_t word = connection_->capabilityWord(kind);
        // Either the plain capability bit or the same bit moved up by kEmulatedShift is enough.
        if ((word & (kCapBookmarks | (kCapBookmarks << kEmulatedShift))) == 0) {
          addOdbcWarning(kState01S02);
          number = SQL_UB_OFF;
        }
      }
      options_.useBookmarks = number;
      break;
    case SQL_ATTR_FETCH_BOOKMARK_PTR: options_.fetchBookmarkPointer = value; break;
    case SQL_ATTR_PARAM_BIND_OFFSET_PTR: apd_->bindOffsetPointer = static_cast<SQLLEN*>(value); break;
    case SQL_ATTR_PARAM_BIND_TYPE: apd_->bindType = number; break;
    case SQL_ATTR_PARAM_OPERATION_PTR: apd_->arrayStatusPointer = static_cast<SQLUSMALLINT*>(value); break;
    case SQL_ATTR_PARAM_STATUS_PTR: ipd_->arrayStatusPointer = static_cast<SQLUSMALLINT*>(value); break;
    case SQL_ATTR_PARAMS_PROCESSED_PTR: ipd_->rowsProcessedPointer = static_cast<SQLULEN*>(value); break;
    case SQL_ATTR_PARAMSET_SIZE: apd_->arraySize = number == 0 ? 1 : number; break;
    case SQL_ATTR_ROW_BIND_OFFSET_PTR: ard_->bindOffsetPointer = static_cast<SQLLEN*>(value); ard_->bindingsChanged(); break;
    case SQL_ATTR_ROW_OPERATION_PTR: ard_->arrayStatusPointer = static_cast<SQLUSMALLINT*>(value); break;
    case SQL_ATTR_ROW_STATUS_PTR: ird_->arrayStatusPointer = static_cast<SQLUSMALLINT*>(value); break;
    case SQL_ATTR_ROWS_FETCHED_PTR: ird_->rowsProcessedPointer = static_cast<SQLULEN*>(value); break;
    case SQL_ATTR_ROW_ARRAY_SIZE: ard_->arraySize = number == 0 ? 1 : number; ard_->bindingsChanged(); break;
    case SQL_ATTR_APP_ROW_DESC:
    case SQL_ATTR_APP_PARAM_DESC: {
      auto* descriptor = static_cast<BaseDescriptor*>(value);
      bool isRow = attribute == SQL_ATTR_APP_ROW_DESC;
      if (descriptor == nullptr) {
        // A null handle goes back to the statement's own descriptor.
        descriptor = isRow ? implicitArd_.get() : implicitApd_.get();
      } else if (descriptor->hasKind(kDescAutomatic)) {
        // An automatically allocated descriptor cannot be attached by its handle, not even the
        // statement's own; null is the way back to that one.
        addOdbcError(kStateHY017);
        return kQeFailure;
      }
      if (isRow) {
        // This must run while ard_ still names the old descriptor. The flag then records that the
        // column bindings may differ under the new one.
        ard_->forgetStatement(this);
        ard_ = descriptor;
        flags_ |= kStmtBindingsChanged;
      } else {
        apd_ = descriptor;
      }
      break;
    }
    case SQL_ATTR_IMP_ROW_DESC:
    case SQL_ATTR_IMP_PARAM_DESC: break;
    case SQL_ATTR_METADATA_ID: setFlag(BaseStmtOptions::kOptionMetadataId); break;
    default:
      addOdbcError(kStateHYC00);
      return kQeFailure;
  }
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLSetStmtAttrA(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) {
  standardEntrance(SQL_API_SQLSETSTMTATTR);
  // Here the value is an output address rather than a setting, so it must not reach setStmtOption.
  if (attribute == kAttrNumberOfRows) {
    // The driver's own attribute: the number of rows of the open result
    // goes to the 32-bit variable the value points to.
    if (state_ != STMT_CURSOR_OPEN || value == nullptr) {
      // A null pointer is reported first, even when no cursor is open.
      addOdbcError(value == nullptr ? kStateHY009 : kState24000);
      return standardExit(SQL_ERROR);
    }
    SQLLEN rows = 0;
    if (getCachedNumRows(rows) != kQeSuccess) return standardExit(SQL_ERROR);
    *static_cast<SQLINTEGER*>(value) = static_cast<SQLINTEGER>(rows);
    return standardExit(SQL_SUCCESS);
  }
  QeStatus status = setStmtOption(attribute, value, stringLength);
  return standardExit(status == kQeSuccess ? SQL_SUCCESS : SQL_ERROR);
}

SQLRETURN BaseStatement::SQLGetCursorNameA(SQLCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength) {
  standardEntrance(SQL_API_SQLGETCURSORNAME);
  if (cursorName_ == nullptr) {
    addOdbcError(kStateHY015);
    return standardExit(SQL_ERROR);
  }
  baseOutString(*cursorName_, name, bufferLength, nameLength);
  return standardExit(SQL_SUCCESS);
}

SQLRETURN BaseStatement::SQLSetCursorNameA(SQLCHAR* name, SQLSMALLINT length) {
  standardEntrance(SQL_API_SQLSETCURSORNAME);
  if (name == nullptr || (length <= 0 && length != SQL_NTS)) {
    addOdbcError(name == nullptr ? kStateHY009 : kStateHY090);
    return standardExit(SQL_ERROR);
  }
  const char* chars = reinterpret_cast<const char*>(name);
  std::string text = length == SQL_NTS ? std::string(chars) : std::string(chars, static_cast<size_t>(length));
  // Names starting with these prefixes are refused, for example SQL_CUR7. Comparing from offset 0
  // also works for names shorter than the prefix.
  bool reserved = text.compare(0, 6, "SQLCUR") == 0 || text.compare(0, 7, "SQL_CUR") == 0;
  bool taken = false;
  // A name must be unique among the connection's statements. The statement itself is left out, so
  // setting its present name again succeeds.
  for (BaseStatement* other : connection_->statements()) {
    if (other != this && other->cursorName() != nullptr && *other->cursorName() == text) taken = true;
  }
  // A name of 18 characters passes and one of 19 is refused. On refusal the earlier cursor name
  // stays, as it is replaced only after all the checks.
  if (text.size() > kLongestCursorName || reserved || taken) {
    addOdbcError(kState34000);
    return standardExit(SQL_ERROR);
  }
  cursorName_ = std::make_unique<std::string>(text);
  return standardExit(SQL_SUCCESS);
}
