// Parameters of a statement: SQLBindParameter and SQLDescribeParam, the
// checks of each binding before it is used, the value of each parameter in
// the parameter set being executed (bind type and offset applied, lengths
// from the application checked), the run over the parameter sets, and the
// data-at-execution dialogue of SQLParamData and SQLPutData. Parameter
// values reach the engine as values (never as statement text), so nothing
// in them can change the statement.
#include <cstring>

#include "base_logon_connection.h"
#include "base_statement.h"
#include "base_type_matrix.h"

namespace {

constexpr uint16_t kMessageTypeChanged = 6000;
constexpr uint16_t kMessageNegativeLength = 6001;
constexpr uint16_t kMessageParameterNotSpecified = 6012;
constexpr uint16_t kMessageZeroPrecision = 6053;
constexpr uint16_t kMessageTimestampPrecision = 6054;
constexpr uint16_t kMessageTimestampScale = 6055;
constexpr uint16_t kMessageDefaultParameter = 6074;
constexpr uint16_t kMessageArrayWithoutLength = 6075;
// The capacity of a collected value whose SQL type sets none.
constexpr SQLLEN kOtherTypeCapacity = 4096;

bool isCharacterOrBinary(SQLSMALLINT cType) { return cType == SQL_C_CHAR || cType == SQL_C_BINARY; }

bool isLongType(SQLSMALLINT sqlType) { return sqlType == SQL_LONGVARCHAR || sqlType == SQL_LONGVARBINARY; }

bool isDataAtExecLength(SQLLEN length) {
  return length == SQL_DATA_AT_EXEC || length <= SQL_LEN_DATA_AT_EXEC_OFFSET;
}

// The C type a parameter's value travels in.
SQLSMALLINT effectiveCType(const BaseDescRecord& applicationRecord, const BaseDescRecord& implementationRecord) {
  return applicationRecord.cType == SQL_C_DEFAULT ? BaseMapSqlTypeToCType(implementationRecord.conciseType)
                                                  : applicationRecord.cType;
}

// A parameter's column size: the SQL length, or the octet length of an
// implementation record set through SQLSetDescRec.
SQLULEN columnSizeOf(const BaseDescRecord& record) {
  return record.length != 0 ? record.length : static_cast<SQLULEN>(record.octetLength > 0 ? record.octetLength : 0);
}

}  // namespace

SQLRETURN BaseStatement::SQLBindParameter(SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType,
                                          SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT digits,
                                          SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* lengthOrIndicator) {
  standardEntrance(SQL_API_SQLBINDPARAMETER);
  if (number == 0) {
    addOdbcError(kState07009);
    return standardExit(SQL_ERROR);
  }
  if (state_ == STMT_NEED_DATA || state_ == STMT_MUST_PUT_DATA || state_ == STMT_CAN_PUT_DATA) {
    addOdbcError(kStateHY010);
    return standardExit(SQL_ERROR);
  }
  bool output = ioType == SQL_PARAM_OUTPUT || ioType == SQL_PARAM_INPUT_OUTPUT;
  if (ioType != SQL_PARAM_INPUT && !output) {
    addOdbcError(kStateHY105);
    return standardExit(SQL_ERROR);
  }
  SQLSMALLINT mapped = cType == SQL_C_DEFAULT ? BaseMapSqlTypeToCType(sqlType) : cType;
  if (output && bufferLength > 0 && buffer == nullptr && isCharacterOrBinary(mapped)) {
    addOdbcError(kStateHY009);
    return standardExit(SQL_ERROR);
  }
  // SQLSetParam's buffer length of -1 makes an input parameter; any other
  // negative buffer length is refused.
  if (bufferLength == SQL_SETPARAM_VALUE_MAX) ioType = SQL_PARAM_INPUT;
  else if (bufferLength < 0) {
    addOdbcError(kStateHY090);
    return standardExit(SQL_ERROR);
  }
  // The data source has no output parameters: an input-output parameter is
  // executed as input, an output one is refused.
  if (ioType == SQL_PARAM_OUTPUT) {
    addOdbcError(kStateHY105);
    return standardExit(SQL_ERROR);
  }
  if (!isOdbc3()) {
    if (cType >= SQL_DATE && cType <= SQL_TIMESTAMP) cType = static_cast<SQLSMALLINT>(cType + 82);
    if (sqlType >= SQL_DATE && sqlType <= SQL_TIMESTAMP) sqlType = static_cast<SQLSMALLINT>(sqlType + 82);
  }
  BaseDescRecord& implementation = ipd_->recordAt(number);
  implementation.conciseType = sqlType;
  implementation.intervalCode = baseIntervalCode(sqlType);
  implementation.length = columnSize;
  implementation.precision = 0;
  implementation.scale = 0;
  if (sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL || sqlType == SQL_TYPE_TIME ||
      sqlType == SQL_TYPE_TIMESTAMP) {
    implementation.precision = static_cast<SQLSMALLINT>(columnSize);
    implementation.scale = digits;
  } else {
    implementation.precision = static_cast<SQLSMALLINT>(columnSize > 0x7FFF ? 0x7FFF : columnSize);
    implementation.scale = digits;
  }
  implementation.parameterType = ioType;
  BaseDescRecord& application = apd_->recordAt(number);
  application.cType = cType;
  application.conciseType = cType;
  application.intervalCode = baseIntervalCode(cType);
  application.dataPointer = buffer;
  application.octetLengthPointer = lengthOrIndicator;
  application.indicatorPointer = lengthOrIndicator;
  application.octetLength = bufferLength == SQL_SETPARAM_VALUE_MAX ? 0 : bufferLength;
  application.bindingChanged = true;
  apd_->bindingsChanged();
  ipd_->bindingsChanged();
  return standardExit(SQL_SUCCESS);
}

QeStatus BaseStatement::describeParam(uint16_t, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*,
                                      bool* described) {
  *described = false;
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLDescribeParam(SQLUSMALLINT number, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                          SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  standardEntrance(SQL_API_SQLDESCRIBEPARAM);
  if (state_ == STMT_ALLOCATED) {
    addOdbcError(kStateHY010);
    return standardExit(SQL_ERROR);
  }
  if (number == 0 || number > numParams_) {
    addOdbcError(kState07009);
    return standardExit(SQL_ERROR);
  }
  SQLSMALLINT type = SQL_VARCHAR, decimals = 0, canBeNull = SQL_NULLABLE_UNKNOWN;
  SQLULEN size = 0;
  bool described = false;
  if (describeParam(number, &type, &size, &decimals, &canBeNull, &described) != kQeSuccess)
    return standardExit(SQL_ERROR);
  // An engine without descriptions fails the call without a diagnostic.
  if (!described) return standardExit(SQL_ERROR);
  if (sqlType != nullptr) *sqlType = type;
  if (columnSize != nullptr) *columnSize = size;
  if (digits != nullptr) *digits = decimals;
  if (nullable != nullptr) *nullable = canBeNull;
  return standardExit(SQL_SUCCESS);
}

void BaseStatement::parameterElement(uint16_t number, SQLULEN set, void** data, SQLLEN** length,
                                     SQLLEN** indicator) {
  const BaseDescRecord& record = apd_->record(number);
  SQLLEN offset = apd_->bindOffsetPointer != nullptr ? *apd_->bindOffsetPointer : 0;
  // Column-wise: each parameter's values follow each other at its element
  // size; row-wise: every parameter moves by the structure's size.
  SQLLEN elementSize = static_cast<SQLLEN>(apd_->bindType);
  SQLLEN lengthStep = elementSize;
  if (apd_->bindType == SQL_PARAM_BIND_BY_COLUMN) {
    SQLLEN fixed = baseFixedCTypeSize(effectiveCType(record, ipd_->recordAt(number)));
    elementSize = fixed != 0 ? fixed : record.octetLength;
    lengthStep = static_cast<SQLLEN>(sizeof(SQLLEN));
  }
  auto move = [&](const void* base, SQLLEN step) -> char* {
    if (base == nullptr) return nullptr;
    return const_cast<char*>(static_cast<const char*>(base)) + offset + static_cast<SQLLEN>(set) * step;
  };
  *data = move(record.dataPointer, elementSize);
  *length = reinterpret_cast<SQLLEN*>(move(record.octetLengthPointer, lengthStep));
  *indicator = reinterpret_cast<SQLLEN*>(move(record.indicatorPointer, lengthStep));
}

bool BaseStatement::isDataAtExec(uint16_t number, SQLULEN set) {
  if (number >= apd_->recordCount()) return false;
  void* data = nullptr;
  SQLLEN* length = nullptr;
  SQLLEN* indicator = nullptr;
  parameterElement(number, set, &data, &length, &indicator);
  return length != nullptr && isDataAtExecLength(*length);
}

QeStatus BaseStatement::checkParamBinding(uint16_t number) {
  const BaseDescRecord& application = apd_->record(number);
  BaseDescRecord& implementation = ipd_->recordAt(number);
  SQLSMALLINT sqlType = implementation.conciseType;
  // A binding made only in the application descriptor reads as character data.
  if (sqlType == SQL_C_DEFAULT) return kQeSuccess;
  if (application.cType != SQL_C_DEFAULT &&
      baseCheckParameterConversion(number, application.cType, sqlType) != kQeSuccess)
    return kQeFailure;
  SQLULEN size = columnSizeOf(implementation);
  auto number32 = static_cast<int32_t>(number);
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY: {
      void* data = nullptr;
      SQLLEN* length = nullptr;
      SQLLEN* indicator = nullptr;
      parameterElement(number, paramSet_, &data, &length, &indicator);
      if (indicator != nullptr && *indicator == SQL_NULL_DATA) return kQeSuccess;
      if (size == 0) {
        addOdbcError(kStateHY104, kMessageZeroPrecision) << number32;
        return kQeFailure;
      }
      return kQeSuccess;
    }
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      if (implementation.scale < 0 && !connection_->hasFlag(kFlagNegativeScaleAllowed)) {
        addOdbcError(kStateHY021);
        return kQeFailure;
      }
      if (implementation.precision == 0 && size == 0) {
        addOdbcError(kStateHY104, kMessageZeroPrecision) << number32;
        return kQeFailure;
      }
      return kQeSuccess;
    case SQL_TYPE_TIMESTAMP: {
      SQLSMALLINT scale = implementation.scale;
      auto precision = static_cast<int32_t>(implementation.precision);
      if (scale < 0 || scale > 9) {
        addOdbcError(kStateHY021, kMessageTimestampScale) << number32 << precision << static_cast<int32_t>(scale);
        return kQeFailure;
      }
      if (scale == 0) {
        bool known = precision == 13 || precision == 16 || precision == 19 || (precision >= 21 && precision <= 29);
        if (!known) {
          addOdbcError(kStateHY104, kMessageTimestampPrecision) << number32 << precision;
          return kQeFailure;
        }
      } else if (precision != 20 + scale) {
        addOdbcError(kStateHY021, kMessageTimestampScale) << number32 << precision << static_cast<int32_t>(scale);
        return kQeFailure;
      }
      return kQeSuccess;
    }
    default:
      return kQeSuccess;
  }
}

QeStatus BaseStatement::parameterValue(uint16_t number, BaseParamValue* value) {
  *value = BaseParamValue();
  auto number32 = static_cast<int32_t>(number);
  if (currentOfParameter(number, value)) return kQeSuccess;
  if (number == 0 || number >= apd_->recordCount()) {
    addOdbcError(kState07001, kMessageParameterNotSpecified) << number32;
    return kQeFailure;
  }
  const BaseDescRecord& application = apd_->record(number);
  value->cType = effectiveCType(application, ipd_->recordAt(number));
  if (number < putData_.size() && putData_[number].complete) {
    const BasePutDataValue& collected = putData_[number];
    value->isNull = collected.isNull;
    value->data = collected.isNull ? nullptr : collected.bytes.data();
    value->length = collected.isNull ? 0 : static_cast<SQLLEN>(collected.bytes.size());
    return kQeSuccess;
  }
  void* data = nullptr;
  SQLLEN* lengthPointer = nullptr;
  SQLLEN* indicator = nullptr;
  parameterElement(number, paramSet_, &data, &lengthPointer, &indicator);
  if (indicator != nullptr && *indicator == SQL_NULL_DATA) return kQeSuccess;
  SQLLEN length = lengthPointer != nullptr ? *lengthPointer : SQL_NTS;
  if (length == SQL_DEFAULT_PARAM) {
    addOdbcError(kStateHYC00, kMessageDefaultParameter);
    return kQeFailure;
  }
  if (data == nullptr) {
    addOdbcError(kState07001, kMessageParameterNotSpecified) << number32;
    return kQeFailure;
  }
  SQLLEN fixed = baseFixedCTypeSize(value->cType);
  if (fixed != 0) {
    // Fixed-size values are as long as their type, whatever the length says.
    length = fixed;
  } else if (length == SQL_NTS && value->cType == SQL_C_CHAR) {
    // A text without its terminator within the buffer ends at the buffer.
    SQLLEN limit = application.octetLength > 0 ? application.octetLength : -1;
    const char* text = static_cast<const char*>(data);
    if (limit < 0) {
      length = static_cast<SQLLEN>(std::strlen(text));
    } else {
      const void* end = std::memchr(text, '\0', static_cast<size_t>(limit));
      length = end != nullptr ? static_cast<const char*>(end) - text : limit;
    }
  } else if (length == SQL_NTS && value->cType == SQL_C_WCHAR) {
    // Wide text ends at its two-byte terminator, or at the buffer's end.
    SQLLEN limit = application.octetLength > 0 ? application.octetLength / 2 : -1;
    const auto* text = static_cast<const uint16_t*>(data);
    SQLLEN characters = 0;
    while ((limit < 0 || characters < limit) && text[characters] != 0) ++characters;
    length = characters * 2;
  } else if (length < 0) {
    addOdbcError(kStateHY090, kMessageNegativeLength) << number32;
    return kQeFailure;
  }
  value->isNull = false;
  value->data = data;
  value->length = length;
  return kQeSuccess;
}

QeStatus BaseStatement::runParameterSets() {
  needData_ = false;
  SQLULEN sets = numParams_ == 0 || apd_->arraySize == 0 ? 1 : apd_->arraySize;
  for (; paramSet_ < sets; ++paramSet_) {
    if (putData_.size() < numParams_ + 1u) putData_.resize(numParams_ + 1u);
    for (uint16_t parameter = 1; parameter <= numParams_; ++parameter) {
      if (parameter >= apd_->recordCount()) {
        addOdbcError(kState07001, kMessageParameterNotSpecified) << static_cast<int32_t>(parameter);
        return kQeFailure;
      }
      if (sets > 1 && apd_->record(parameter).octetLength < 0 && apd_->record(parameter).dataPointer != nullptr) {
        addOdbcError(kState07001, kMessageArrayWithoutLength) << static_cast<int32_t>(parameter);
        return kQeFailure;
      }
      if (checkParamBinding(parameter) != kQeSuccess) return kQeFailure;
      if (isDataAtExec(parameter, paramSet_) && !putData_[parameter].complete) {
        needDataParameter_ = parameter;
        needData_ = true;
        state_ = STMT_NEED_DATA;
        return kQeSuccess;
      }
    }
    if (checkParameterTypes() != kQeSuccess) return kQeFailure;
    rowCount_ = 0;
    QeStatus status = executePreparedStmt();
    if (ipd_->arrayStatusPointer != nullptr)
      ipd_->arrayStatusPointer[paramSet_] = status == kQeSuccess ? SQL_PARAM_SUCCESS : SQL_PARAM_ERROR;
    if (ipd_->rowsProcessedPointer != nullptr) *ipd_->rowsProcessedPointer = paramSet_ + 1;
    if (status != kQeSuccess) return kQeFailure;
    if (numResultCols_ == 0) {
      SQLLEN count = -1;
      if (rowCount(count) != kQeSuccess) return kQeFailure;
      rowCountTotal_ = count < 0 || rowCountTotal_ < 0 ? -1 : rowCountTotal_ + count;
    }
    putData_.clear();
    if (numResultCols_ != 0) break;
  }
  paramSet_ = 0;
  executeFinalize();
  if (numResultCols_ != 0) {
    makeCursorName();
    return kQeSuccess;
  }
  rowCount_ = rowCountTotal_;
  errors_.setRowCount(rowCount_);
  return kQeSuccess;
}

namespace {

// The engine reads a value as text, as binary data or as a number, whatever
// the length or kind of number declared; 0 for the types it reads as they
// are declared (dates, times, intervals).
int engineValueKind(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR:
    case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR:
      return 1;
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY:
      return 2;
    case SQL_BIT: case SQL_TINYINT: case SQL_SMALLINT: case SQL_INTEGER: case SQL_BIGINT:
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: case SQL_NUMERIC: case SQL_DECIMAL:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

// A later execution that binds a parameter as another type than the first
// execution after preparation did is refused. The type compared is the one
// the engine reads the value as: a text of any declared length is a text
// (applications declare each value with its own length), every kind of
// number a number; and a NULL has no type to change.
QeStatus BaseStatement::checkParameterTypes() {
  if ((connection_->workArounds() & kWaNoParameterTypeCheck) != 0) return kQeSuccess;
  if (firstExecution_.size() < numParams_ + 1u) firstExecution_.resize(numParams_ + 1u);
  for (uint16_t parameter = 1; parameter <= numParams_; ++parameter) {
    bool isNull = false;
    if (parameter < putData_.size() && putData_[parameter].complete) {
      isNull = putData_[parameter].isNull;
    } else {
      void* data = nullptr;
      SQLLEN* length = nullptr;
      SQLLEN* indicator = nullptr;
      parameterElement(parameter, paramSet_, &data, &length, &indicator);
      isNull = indicator != nullptr && *indicator == SQL_NULL_DATA;
    }
    if (isNull) continue;
    const BaseDescRecord& bound = ipd_->recordAt(parameter);
    FirstExecutionType& first = firstExecution_[parameter];
    if (!first.saved) {
      first = FirstExecutionType{bound.conciseType, bound.precision, bound.scale, bound.parameterType, true};
      continue;
    }
    int kind = engineValueKind(bound.conciseType);
    bool sameType = kind != 0 ? kind == engineValueKind(first.conciseType)
                              : first.conciseType == bound.conciseType && first.precision == bound.precision &&
                                    first.scale == bound.scale;
    if (!sameType || first.parameterType != bound.parameterType) {
      addOdbcError(kStateHY000, kMessageTypeChanged) << static_cast<int32_t>(parameter);
      return kQeFailure;
    }
  }
  return kQeSuccess;
}

SQLRETURN BaseStatement::finishExecution() {
  if (needData_) return SQL_NEED_DATA;
  changeCursorConcurrency();
  // An ODBC 3 searched UPDATE or DELETE that touched nothing has no data; a
  // positioned one says so with a warning.
  if (numResultCols_ == 0 && rowCount_ == 0 && isOdbc3() && currentOfCursor_ == nullptr) return SQL_NO_DATA;
  return SQL_SUCCESS;
}

SQLRETURN BaseStatement::SQLParamData(SQLPOINTER* token) {
  standardEntrance(SQL_API_SQLPARAMDATA);
  if (state_ != STMT_NEED_DATA && state_ != STMT_CAN_PUT_DATA) {
    addOdbcError(kStateHY010);
    return standardExit(SQL_ERROR);
  }
  if (rowOperationChild_ == nullptr) return standardExit(paramDataWork(token));
  // A positioned operation's change collects the values of its columns.
  SQLRETURN code = rowOperationChild_->paramDataWork(token);
  if (code == SQL_NEED_DATA) {
    state_ = rowOperationChild_->state_;
    return standardExit(code);
  }
  if (finishRowOperation(code != SQL_ERROR) != kQeSuccess) {
    leaveBookmarkRow();
    return standardExit(SQL_ERROR);
  }
  bool needData = false;
  if (bookmarkOperation_) {
    if (runBookmarkOperation(rowOperationRow_ + 1, rowOperation_, needData) != kQeSuccess)
      return standardExit(SQL_ERROR);
  } else if (rowOperationRow_ < rowOperationLast_ &&
             runRowOperation(rowOperationRow_ + 1, rowOperationLast_, rowOperation_, needData) != kQeSuccess) {
    return standardExit(SQL_ERROR);
  }
  return standardExit(needData ? SQL_NEED_DATA : SQL_SUCCESS);
}

SQLRETURN BaseStatement::paramDataWork(SQLPOINTER* token) {
  if (state_ == STMT_CAN_PUT_DATA) {
    // The value just supplied is finished; the execution goes on.
    putData_[needDataParameter_].complete = true;
    if (runParameterSets() != kQeSuccess) return abandonExecution();
    if (!needData_) {
      checkCurrentOfRowCount();
      return finishExecution();
    }
  }
  // The token is the buffer the application bound for the parameter.
  if (token != nullptr) *token = apd_->record(needDataParameter_).dataPointer;
  putData_[needDataParameter_] = BasePutDataValue();
  state_ = STMT_MUST_PUT_DATA;
  return SQL_NEED_DATA;
}

SQLRETURN BaseStatement::abandonExecution() {
  paramSet_ = 0;
  if (prepareKind_ == kPrepareByPrepare) resetToPrepared();
  else resetToAllocated(0);
  return SQL_ERROR;
}

// A refused piece ends the execution, as the driver manager expects: the
// statement goes back to where it was before executing.
SQLRETURN BaseStatement::SQLPutData(SQLPOINTER data, SQLLEN length) {
  standardEntrance(SQL_API_SQLPUTDATA);
  if (state_ != STMT_MUST_PUT_DATA && state_ != STMT_CAN_PUT_DATA) {
    addOdbcError(kStateHY010);
    return standardExit(SQL_ERROR);
  }
  if (rowOperationChild_ == nullptr) return standardExit(putDataWork(data, length));
  SQLRETURN code = rowOperationChild_->putDataWork(data, length);
  if (code == SQL_ERROR) {
    finishRowOperation(false);
    leaveBookmarkRow();
    return standardExit(SQL_ERROR);
  }
  state_ = rowOperationChild_->state_;
  return standardExit(code);
}

SQLRETURN BaseStatement::putDataWork(SQLPOINTER data, SQLLEN length) {
  uint16_t number = needDataParameter_;
  const BaseDescRecord& application = apd_->record(number);
  const BaseDescRecord& implementation = ipd_->recordAt(number);
  SQLSMALLINT cType = effectiveCType(application, implementation);
  BasePutDataValue& collected = putData_[number];
  bool nullPiece = length == SQL_NULL_DATA;
  if (state_ == STMT_CAN_PUT_DATA && nullPiece != collected.isNull) {
    addOdbcError(kStateHY020);
    return abandonExecution();
  }
  SQLLEN fixed = baseFixedCTypeSize(cType);
  if (!nullPiece) {
    if (fixed != 0) {
      length = fixed;
    } else if (length == SQL_NTS && cType == SQL_C_CHAR && data != nullptr) {
      length = static_cast<SQLLEN>(std::strlen(static_cast<const char*>(data)));
    } else if (length < 0) {
      addOdbcError(kStateHY090, kMessageNegativeLength) << static_cast<int32_t>(number);
      return abandonExecution();
    }
    if (data == nullptr && length > 0) {
      addOdbcError(kStateHY009);
      return abandonExecution();
    }
  }
  // Fixed-size values come whole.
  if (fixed != 0 && collected.started) {
    addOdbcError(kState22003);
    return abandonExecution();
  }
  if (nullPiece) {
    collected.isNull = true;
  } else {
    // How much the parameter may collect: its column size, the length
    // announced with SQL_LEN_DATA_AT_EXEC for a long value (at most the
    // connection's long data buffer), else a fixed amount.
    SQLSMALLINT sqlType = implementation.conciseType;
    SQLLEN capacity = kOtherTypeCapacity;
    SQLLEN size = static_cast<SQLLEN>(columnSizeOf(implementation));
    bool hexText = cType == SQL_C_CHAR;
    if (sqlType == SQL_CHAR || sqlType == SQL_VARCHAR) {
      capacity = size;
    } else if (sqlType == SQL_BINARY || sqlType == SQL_VARBINARY) {
      capacity = hexText ? 2 * size : size;
    } else if (isLongType(sqlType)) {
      void* element = nullptr;
      SQLLEN* lengthPointer = nullptr;
      SQLLEN* indicator = nullptr;
      parameterElement(number, paramSet_, &element, &lengthPointer, &indicator);
      SQLLEN announced = lengthPointer != nullptr && *lengthPointer < SQL_LEN_DATA_AT_EXEC_OFFSET
                             ? SQL_LEN_DATA_AT_EXEC_OFFSET - *lengthPointer
                             : 0;
      SQLLEN limit = static_cast<SQLLEN>(connection_->longDataBufferSize());
      capacity = announced > 0 && announced < limit ? announced : limit;
      if (sqlType == SQL_LONGVARBINARY && hexText) capacity *= 2;
    }
    SQLLEN room = capacity - static_cast<SQLLEN>(collected.bytes.size());
    if (room < 0) room = 0;
    bool warned = false;
    if (length > room) {
      if (isOdbc3()) {
        addOdbcError(kState22001);
        return abandonExecution();
      }
      addOdbcWarning(kState01004);
      length = room;
      warned = true;
    }
    collected.bytes.append(static_cast<const char*>(data), static_cast<size_t>(length));
    collected.started = true;
    state_ = STMT_CAN_PUT_DATA;
    return warned ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
  }
  collected.started = true;
  state_ = STMT_CAN_PUT_DATA;
  return SQL_SUCCESS;
}
