// Connection attributes: what may be set now, what waits for the logon
// (buffered attributes are applied before and after it), the statement
// attributes a connection passes on with their limits, and SQLGetFunctions.
#include <cstring>

#include "base_logon_connection.h"
#include "base_out_string.h"

namespace {

// Keeps the attributes an application has set in buffered_ and replays them at each logon.
// SQLSetConnectAttrA checks timing and length, copies text, applies the value through
// applyConnectAttribute when connected, then stores the entry. applyConnectAttribute checks
// autocommit and isolation changes against the driver and the open transaction before
// setConnectOption writes the member or the statement default. applyBufferedAttributes takes the
// same path but turns a failure into a warning, so one refused attribute does not stop the
// connect. getConnectOption reads the same members back.
constexpr uint16_t kStateOptionValueChanged = 9;      // 01S02
constexpr uint16_t kStateAttributeCannotBeSet = 68;   // HY011
constexpr uint16_t kCappedMessage = 6067;
constexpr uint16_t kAutocommitCommittedMessage = 6048;
constexpr SQLINTEGER kAttrModifySql = 1043;
constexpr SQLINTEGER kAttrEngine1044 = 1044;
constexpr SQLINTEGER kAttrEngine1045 = 1045;
constexpr SQLSMALLINT kScratchSize = 512;
constexpr size_t kModuleNameLimit = 256;

// The value of these attributes points to characters, which SQLSetConnectAttrA has to copy; for
// the others the pointer argument itself carries the number or handle.
bool isTextAttribute(SQLINTEGER attribute) {
  return attribute == SQL_ATTR_TRANSLATE_LIB || attribute == SQL_ATTR_CURRENT_CATALOG || attribute == kAttrEngine1045;
}

// Copies with memcpy, so value needs no particular alignment. Either pointer may be null and is
// then skipped.
void putInteger(SQLPOINTER value, SQLUINTEGER number, SQLINTEGER* stringLength) {
  if (value != nullptr) memcpy(value, &number, sizeof number);
  if (stringLength != nullptr) *stringLength = sizeof number;
}

}  // namespace

// Packet size and login timeout belong before the logon, the rest after it.
// applyBufferedAttributes runs on both sides of the logon, so a buffered entry gets its turn in
// one pass or the other.
bool BaseLogonConnection::connectAttrCanBeSetNow(bool connected, SQLINTEGER attribute) {
  if (attribute == SQL_ATTR_PACKET_SIZE || attribute == SQL_ATTR_LOGIN_TIMEOUT) return !connected;
  return connected;
}

// Tells whether a statement attribute may be set on the connection and puts its largest value into
// limit. A limit of 0 means no cap, which setConnectOption relies on.
bool BaseLogonConnection::getStmtCanDo(SQLINTEGER attribute, SQLULEN& limit) {
  limit = 0;
  switch (attribute) {
    case SQL_QUERY_TIMEOUT:
      limit = largestQueryTimeout_;
      return hasFlag(kFlagQueryTimeout);
    case SQL_MAX_ROWS:
      limit = largestMaxRows_;
      return true;
    case SQL_MAX_LENGTH:
      limit = largestMaxLength_;
      return true;
    case SQL_ASYNC_ENABLE:
      return hasFlag(kFlagAsyncEnable);
    case SQL_ROWSET_SIZE:
    case SQL_ATTR_ROW_ARRAY_SIZE:
      // Both rowset attributes share this cap, which getBaseConnectOptions fills from the MRS key.
      limit = maxRowsetSize_;
      return true;
    case SQL_SIMULATE_CURSOR:
      // Needs native positioned update and native positioned delete; one of them is not enough.
      return hasFlag(kFlagNativeCurrentOfUpdate) && hasFlag(kFlagNativeCurrentOfDelete);
    case SQL_USE_BOOKMARKS:
    case SQL_GET_BOOKMARK:
    case SQL_ATTR_FETCH_BOOKMARK_PTR:
      return capabilities_[kCursorDynamic] != 0 || capabilities_[kCursorStatic] != 0 ||
             capabilities_[kCursorKeyset] != 0;
    case SQL_ATTR_PARAMSET_SIZE:
      // A parameter set size of 70000 is thus lowered to 65535 by setConnectOption.
      limit = 65535;
      return true;
    case SQL_NOSCAN:
    case SQL_BIND_TYPE:
    case SQL_CURSOR_TYPE:
    case SQL_CONCURRENCY:
    case SQL_KEYSET_SIZE:
    case SQL_RETRIEVE_DATA:
    case SQL_ATTR_PARAM_BIND_OFFSET_PTR:
    case SQL_ATTR_PARAM_BIND_TYPE:
    case SQL_ATTR_PARAM_OPERATION_PTR:
    case SQL_ATTR_PARAM_STATUS_PTR:
    case SQL_ATTR_PARAMS_PROCESSED_PTR:
    case SQL_ATTR_ROW_BIND_OFFSET_PTR:
    case SQL_ATTR_ROW_OPERATION_PTR:
    case SQL_ATTR_ROW_STATUS_PTR:
    case SQL_ATTR_ROWS_FETCHED_PTR:
    case SQL_ATTR_APP_ROW_DESC:
    case SQL_ATTR_APP_PARAM_DESC:
    case SQL_ATTR_IMP_ROW_DESC:
    case SQL_ATTR_IMP_PARAM_DESC:
    case SQL_ATTR_METADATA_ID:
      return true;
    default:
      return false;
  }
}

SQLRETURN BaseLogonConnection::SQLGetConnectAttrA(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                                  SQLINTEGER* stringLength) {
  standardEntrance(SQL_API_SQLGETCONNECTATTR);
  if (!isConnected()) return standardExit(SQL_NO_DATA);
  std::vector<char> scratch;
  // Without a caller's buffer, zeroed scratch space takes its place so that the length can still
  // be worked out: 512 bytes, or the given length when it is positive.
  if (value == nullptr) {
    scratch.assign(bufferLength > 0 ? static_cast<size_t>(bufferLength) : kScratchSize, '\0');
    value = scratch.data();
    if (bufferLength <= 0) bufferLength = kScratchSize;
  }
  if (attribute == SQL_ATTR_CURRENT_CATALOG && (workArounds_ & kWaEmptyQualifierItems) != 0) {
    BaseInfoValue info;
    // Under this workaround a driver reporting a maximum catalog name length of 0 yields an empty
    // name and SQL_SUCCESS. A failed getInfo or another length goes on to getConnectOption.
    if (getInfo(SQL_MAX_CATALOG_NAME_LEN, info) == kQeSuccess && info.number == 0) {
      baseOutString(std::string(), value, bufferLength, stringLength);
      return standardExit(SQL_SUCCESS);
    }
  }
  QeStatus status = getConnectOption(attribute, value, bufferLength, stringLength);
  return standardExit(status == kQeSuccess ? SQL_SUCCESS : SQL_ERROR);
}

// A case that returns has answered; one that breaks ends in HYC00, just like an attribute without
// a case.
QeStatus BaseLogonConnection::getConnectOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                               SQLINTEGER* stringLength) {
  switch (attribute) {
    case SQL_ATTR_ACCESS_MODE: putInteger(value, accessMode_, stringLength); return kQeSuccess;
    case SQL_ATTR_AUTOCOMMIT: putInteger(value, autocommit_, stringLength); return kQeSuccess;
    case SQL_ATTR_TRANSLATE_OPTION: putInteger(value, translateOption_, stringLength); return kQeSuccess;
    case SQL_ATTR_TXN_ISOLATION: putInteger(value, txnIsolation_, stringLength); return kQeSuccess;
    case SQL_ATTR_PACKET_SIZE: putInteger(value, packetSize_, stringLength); return kQeSuccess;
    case SQL_ATTR_QUIET_MODE:
      // The handle is as wide as a pointer, so the 4 bytes of putInteger would cut it on a 64-bit
      // system.
      if (value != nullptr) memcpy(value, &quietWindow_, sizeof quietWindow_);
      if (stringLength != nullptr) *stringLength = sizeof quietWindow_;
      return kQeSuccess;
    case SQL_ATTR_LOGIN_TIMEOUT:
      if (!hasFlag(kFlagLoginTimeout)) break;
      putInteger(value, loginTimeout_, stringLength);
      return kQeSuccess;
    case SQL_ATTR_TRANSLATE_LIB: {
      std::string name = translationModuleName();
      if (name.size() > kModuleNameLimit) name.resize(kModuleNameLimit);
      // A buffer without a positive length cannot be filled, so the call succeeds with the needed
      // length and truncation warning 01004. SQLGetConnectAttrA has already given a null buffer a
      // positive length.
      if (bufferLength <= 0) {
        if (stringLength != nullptr) *stringLength = static_cast<SQLINTEGER>(name.size());
        addOdbcWarning(kState01004);
        return kQeSuccess;
      }
      baseOutString(name, value, bufferLength, stringLength);
      return kQeSuccess;
    }
    case kAttrModifySql:
      putInteger(value, hasFlag(kFlagModifySql) ? 1 : 0, stringLength);
      return kQeSuccess;
    default:
      break;
  }
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

// A value refused on a live connection returns before buffered_ changes, so the earlier entry
// survives. Without a connection the value itself is not tested yet; a bad one shows up as a
// warning when applyBufferedAttributes replays it.
SQLRETURN BaseLogonConnection::SQLSetConnectAttrA(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) {
  standardEntrance(SQL_API_SQLSETCONNECTATTR);
  bool connected = isConnected();
  bool translation = attribute == SQL_ATTR_TRANSLATE_LIB || attribute == SQL_ATTR_TRANSLATE_OPTION;
  bool beforeLogonOnly = attribute == SQL_ATTR_PACKET_SIZE || attribute == SQL_ATTR_LOGIN_TIMEOUT;
  if ((translation && !connected) || (beforeLogonOnly && connected)) {
    addOdbcError(kStateAttributeCannotBeSet);
    return standardExit(SQL_ERROR);
  }
  BaseBufferedAttr entry{attribute, reinterpret_cast<SQLULEN>(value), stringLength, nullptr};
  if (isTextAttribute(attribute)) {
    // For kAttrEngine1045 a length of 0 also means terminated text; for the other text attributes
    // it gives an empty string.
    bool terminated = stringLength == SQL_NTS || (attribute == kAttrEngine1045 && stringLength == 0);
    if (!terminated && stringLength < 0) {
      addOdbcError(kStateHY090);
      return standardExit(SQL_ERROR);
    }
    const char* chars = static_cast<const char*>(value);
    if (chars == nullptr) entry.text = std::make_unique<std::string>();
    else if (terminated) entry.text = std::make_unique<std::string>(chars);
    else entry.text = std::make_unique<std::string>(chars, static_cast<size_t>(stringLength));
    // The entry owns a copy of the text because it outlives this call, while the caller may reuse
    // the buffer. The raw pointer is dropped so that it cannot be followed later.
    entry.value = 0;
  }
  if (connected && applyConnectAttribute(attribute, entry.pointer(), stringLength) != kQeSuccess)
    return standardExit(SQL_ERROR);
  // At most one entry per attribute is kept. The new one goes to the end, so a replay follows the
  // order of the latest settings.
  for (auto it = buffered_.begin(); it != buffered_.end(); ++it) {
    if (it->attribute == attribute) {
      buffered_.erase(it);
      break;
    }
  }
  buffered_.push_back(std::move(entry));
  return standardExit(SQL_SUCCESS);
}

QeStatus BaseLogonConnection::applyConnectAttribute(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  auto number = static_cast<uint32_t>(reinterpret_cast<SQLULEN>(value));
  if (attribute == SQL_ATTR_AUTOCOMMIT) {
    // An unchanged value returns early, which keeps an open transaction from being committed for
    // nothing.
    if (number == autocommit_) return kQeSuccess;
    BaseInfoValue info;
    if (getInfo(SQL_TXN_CAPABLE, info) != kQeSuccess) return kQeFailure;
    if (info.number == 0) {
      addOdbcError(kStateHYC00);
      return kQeFailure;
    }
    // Changing the mode in either direction commits the open work first. If the commit fails, the
    // mode stays as it was.
    if (hasFlag(kFlagTransactionOpen)) {
      if (endTransaction(SQL_COMMIT) != kQeSuccess) return kQeFailure;
      setFlags(0, kFlagTransactionOpen);
      addOdbcWarning(kState01000, kAutocommitCommittedMessage);
    }
  } else if (attribute == SQL_ATTR_TXN_ISOLATION) {
    BaseInfoValue info;
    if (getInfo(SQL_TXN_ISOLATION_OPTION, info) != kQeSuccess) return kQeFailure;
    // Exactly one isolation bit is accepted, and the driver must offer it. 2 passes the single-bit
    // test (2 & 1 is 0), 3 names two levels and fails (3 & 2 is 2), 0 names none.
    if (number == 0 || (number & (number - 1)) != 0 || (info.number & number) == 0) {
      addOdbcError(kStateHYC00);
      return kQeFailure;
    }
    // Unlike an autocommit change, this commits nothing: the application has to end its
    // transaction first.
    if (hasFlag(kFlagTransactionOpen)) {
      addOdbcError(kStateAttributeCannotBeSet);
      return kQeFailure;
    }
  }
  return setConnectOption(attribute, value, length);
}

QeStatus BaseLogonConnection::setConnectOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  auto number = reinterpret_cast<SQLULEN>(value);
  // Statement attributes have numbers below 100. SQL_ATTR_METADATA_ID lies outside that range but
  // is kept as a statement default too, so it is named here.
  if (attribute < 100 || attribute == SQL_ATTR_METADATA_ID) {
    SQLULEN limit = 0;
    if (!getStmtCanDo(attribute, limit)) {
      addOdbcError(kStateHYC00);
      return kQeFailure;
    }
    // Too large a value is lowered, not refused: with a limit of 10000, a rowset size of 20000
    // becomes 10000 and warning 01S02 is added.
    if (limit != 0 && number > limit) {
      addOdbcWarning(kStateOptionValueChanged, kCappedMessage);
      number = limit;
    }
    stmtDefaults_.set(attribute, number);
    return applyStmtDefaultToStatements(attribute, number);
  }
  switch (attribute) {
    case kAttrModifySql:
      if (number != 0) setFlags(kFlagModifySql);
      else setFlags(0, kFlagModifySql);
      return kQeSuccess;
    case SQL_ATTR_ACCESS_MODE: accessMode_ = number & 0xFFFF; return kQeSuccess;
    case SQL_ATTR_AUTOCOMMIT: autocommit_ = number & 0xFFFF; return kQeSuccess;
    case SQL_ATTR_TXN_ISOLATION: txnIsolation_ = number & 0xFFFF; return kQeSuccess;
    case SQL_ATTR_LOGIN_TIMEOUT:
      // Without login timeout support the attribute ends in HYC00, as it does in getConnectOption.
      if (!hasFlag(kFlagLoginTimeout)) break;
      loginTimeout_ = number & 0xFFFF;
      return kQeSuccess;
    case SQL_ATTR_TRANSLATE_LIB: return loadTranslationLibrary(static_cast<const char*>(value));
    case SQL_ATTR_TRANSLATE_OPTION: translateOption_ = static_cast<uint32_t>(number); return kQeSuccess;
    case SQL_ATTR_PACKET_SIZE: packetSize_ = static_cast<uint32_t>(number); return kQeSuccess;
    case SQL_ATTR_QUIET_MODE:
      quietWindow_ = static_cast<SQLHWND>(value);
      if (quietWindow_ == nullptr) setFlags(kFlagQuietMode);
      return kQeSuccess;
    case kAttrEngine1044:
    case kAttrEngine1045:
    default:
      break;
  }
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

void BaseLogonConnection::applyBufferedAttributes() {
  bool connected = isConnected();
  for (size_t i = 0; i < buffered_.size();) {
    BaseBufferedAttr& entry = buffered_[i];
    if (!connectAttrCanBeSetNow(connected, entry.attribute)) {
      ++i;
      continue;
    }
    // Added before the attempt so that IM006 precedes whatever the attempt itself reports.
    addOdbcWarning(kStateIM006);
    QeError* announced = QeErrorKeeper::getLastError();
    if (applyConnectAttribute(entry.attribute, entry.pointer(), entry.length) != kQeSuccess) {
      // The error becomes a warning and the entry is dropped, so the next logon does not try it
      // again. i stays put because erase moves the next entry into this place.
      QeError* failure = QeErrorKeeper::getLastError();
      if (failure != nullptr) failure->makeWarning();
      buffered_.erase(buffered_.begin() + static_cast<long>(i));
      continue;
    }
    // Success withdraws IM006, but only while it is still the last diagnostic; if the attempt
    // added its own, such as 01S02, both remain. The entry stays in buffered_ for the next logon.
    if (announced != nullptr && QeErrorKeeper::getLastError() == announced) QeErrorKeeper::clearLastError();
    ++i;
  }
}

// Says yes to any function id and cannot fail. SQLGetFunctions still tests the result and takes
// SQLExtendedFetch back under its workaround.
QeStatus BaseLogonConnection::isFunctionSupported(SQLUSMALLINT, bool& supported) {
  supported = true;
  return kQeSuccess;
}

SQLRETURN BaseLogonConnection::SQLGetFunctions(SQLUSMALLINT function, SQLUSMALLINT* supported) {
  standardEntrance(SQL_API_SQLGETFUNCTIONS);
  auto ask = [&](SQLUSMALLINT f, bool& flag) -> QeStatus {
    if (isFunctionSupported(f, flag) != kQeSuccess) return kQeFailure;
    if (f == SQL_API_SQLEXTENDEDFETCH && (workArounds_ & kWaNoExtendedFetch) != 0) flag = false;
    return kQeSuccess;
  };
  bool flag = false;
  if (function == SQL_API_ALL_FUNCTIONS) {
    // In this form supported must have room for 100 elements, one per function id.
    for (SQLUSMALLINT f = 0; f < 100; ++f) {
      if (ask(f, flag) != kQeSuccess) return standardExit(SQL_ERROR);
      if (supported != nullptr) supported[f] = flag ? SQL_TRUE : SQL_FALSE;
    }
  } else if (function == SQL_API_ODBC3_ALL_FUNCTIONS) {
    // A bitmap of 250 words with 16 bits each covers ids 0 to 3999. It is cleared first because
    // the loop only sets bits. Id 59 lands in word 3 (59 >> 4), bit 11 (59 & 15).
    if (supported != nullptr) memset(supported, 0, SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * sizeof(SQLUSMALLINT));
    for (SQLUSMALLINT f = 0; f < 4000; ++f) {
      if (ask(f, flag) != kQeSuccess) return standardExit(SQL_ERROR);
      if (flag && supported != nullptr) supported[f >> 4] |= static_cast<SQLUSMALLINT>(1u << (f & 0xF));
    }
  } else {
    if (ask(function, flag) != kQeSuccess) return standardExit(SQL_ERROR);
    if (supported != nullptr) *supported = flag ? SQL_TRUE : SQL_FALSE;
  }
  return standardExit(SQL_SUCCESS);
}
