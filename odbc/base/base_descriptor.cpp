// Descriptor records and fields: the descriptor functions of the
// application, and the sizes and type codes derived from a record's type.
#include "base_descriptor.h"

#include <algorithm>
#include <cstring>

#include "base_env.h"
#include "base_logon_connection.h"
#include "base_statement.h"

namespace {

// Stores the number at the width the caller's field has: 2 and 4 narrow it, and any other size
// writes a whole SQLLEN. A null target is skipped without an error, so a getter still succeeds
// when the application passes no buffer.
void putInteger(SQLPOINTER value, SQLLEN number, SQLINTEGER size) {
  if (value == nullptr) return;
  switch (size) {
    case 2: *static_cast<SQLSMALLINT*>(value) = static_cast<SQLSMALLINT>(number); break;
    case 4: *static_cast<SQLINTEGER*>(value) = static_cast<SQLINTEGER>(number); break;
    default: *static_cast<SQLLEN*>(value) = number; break;
  }
}

void putPointer(SQLPOINTER value, const void* pointer) {
  if (value != nullptr) *static_cast<const void**>(value) = pointer;
}

}  // namespace

// Folds concise types into their verbose class: 91 to 93 (date, time, timestamp) become
// SQL_DATETIME, 101 to 113 become SQL_INTERVAL. All other types are their own verbose type.
// Together with baseIntervalCode this splits a concise type into the pair that SQLSetDescRec joins
// again.
SQLSMALLINT baseVerboseType(SQLSMALLINT conciseType) {
  if (conciseType >= SQL_TYPE_DATE && conciseType <= SQL_TYPE_TIMESTAMP) return SQL_DATETIME;
  if (conciseType >= SQL_INTERVAL_YEAR && conciseType <= SQL_INTERVAL_MINUTE_TO_SECOND) return SQL_INTERVAL;
  return conciseType;
}

// The subcode is the offset inside the type's range: SQL_TYPE_TIME is 92 and gives 2,
// SQL_INTERVAL_MONTH is 102 and gives 2 as well, so the code means something only next to the
// verbose type. 0 stands for a type without a subcode.
SQLSMALLINT baseIntervalCode(SQLSMALLINT conciseType) {
  if (conciseType >= SQL_TYPE_DATE && conciseType <= SQL_TYPE_TIMESTAMP) return conciseType - 90;
  if (conciseType >= SQL_INTERVAL_YEAR && conciseType <= SQL_INTERVAL_MINUTE_TO_SECOND) return conciseType - 100;
  return 0;
}

// Sizes in bytes of the C types with a fixed layout. A date or time struct is three 2-byte fields,
// hence 6; a timestamp is six of them plus a 4-byte fraction, hence 16. Character and binary types
// fall through to 0, so a caller must take 0 as no fixed size and not as an empty value.
SQLLEN baseFixedCTypeSize(SQLSMALLINT cType) {
  switch (cType) {
    case SQL_C_LONG: case SQL_C_SLONG: case SQL_C_ULONG: case SQL_C_FLOAT: return 4;
    case SQL_C_SHORT: case SQL_C_SSHORT: case SQL_C_USHORT: return 2;
    case SQL_C_DOUBLE: case SQL_C_SBIGINT: case SQL_C_UBIGINT: return 8;
    case SQL_C_TYPE_DATE: case SQL_C_TYPE_TIME: return 6;
    case SQL_C_TYPE_TIMESTAMP: return 16;
    case SQL_C_BIT: case SQL_C_TINYINT: case SQL_C_STINYINT: case SQL_C_UTINYINT: return 1;
    default:
      if (cType >= SQL_C_INTERVAL_YEAR && cType <= SQL_C_INTERVAL_MINUTE_TO_SECOND) return 28;
      return 0;
  }
}

// Counts the characters needed to show a value, without a terminator. Binary data takes two hex
// digits per byte, and a decimal adds a sign and a point to its digits, so precision 10 gives 12.
// The integer widths include the sign: 11 is a minus and ten digits.
SQLLEN baseDisplaySize(const BaseDescRecord& record) {
  switch (record.conciseType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: return static_cast<SQLLEN>(record.length);
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: return static_cast<SQLLEN>(record.length) * 2;
    case SQL_DECIMAL: case SQL_NUMERIC: return record.precision + 2;
    case SQL_BIT: return 1;
    case SQL_TINYINT: return 4;
    case SQL_SMALLINT: return 6;
    case SQL_INTEGER: return 11;
    case SQL_BIGINT: return 20;
    case SQL_REAL: return 14;
    case SQL_FLOAT: case SQL_DOUBLE: return 24;
    case SQL_TYPE_DATE: return 10;
    case SQL_TYPE_TIME: return 8;
    // 19 is the length of yyyy-mm-dd hh:mm:ss. A fraction adds its point and its digits, so scale
    // 3 gives 23; with scale 0 the point is dropped too.
    case SQL_TYPE_TIMESTAMP: return record.scale > 0 ? 20 + record.scale : 19;
    default: return static_cast<SQLLEN>(record.length);
  }
}

BaseDescriptor::BaseDescriptor(BaseLogonConnection* connection, uint32_t kind)
    : connection_(connection), kind_(kind), errors_(connection) {
  // Record 0, the bookmark record of ODBC, exists from the start, so records_ is indexed directly
  // by record number and the count reported to the application is the size minus one.
  records_.resize(1);
  // Only descriptors the application allocates are linked to the connection; the destructor tests
  // the same flag, so linking and unlinking stay paired.
  if (!hasKind(kDescAutomatic)) connection_->linkDescriptor(this);
}

BaseDescriptor::~BaseDescriptor() {
  if (!hasKind(kDescAutomatic)) {
    // An explicit descriptor can be in use by several statements of the connection, so each one is
    // told before the object goes away and could leave a stale pointer behind.
    for (BaseStatement* statement : connection_->statements()) statement->descriptorFreed(this);
    connection_->unlinkDescriptor(this);
  }
  // The owner of the error list is held outside this object. If it is this descriptor's keeper, it
  // must be given up here, because errors_ dies with the descriptor.
  if (QeErrorKeeper::getOwnerOfList() == &errors_) QeErrorKeeper::giveUpErrorList();
}

// Grows the vector on demand: with only record 0 present, asking for 3 creates records 1 to 3 and
// makes the count 3. Growth can move the records, so a reference obtained earlier must not be used
// after another call.
BaseDescRecord& BaseDescriptor::recordAt(size_t number) {
  if (records_.size() <= number) records_.resize(number + 1);
  return records_[number];
}

size_t BaseDescriptor::highestBoundRecord() const {
  // The test reads number before the decrement, so a size of 4 visits 3, 2 and 1 and then stops.
  // Record 0 is not looked at, and the result 0 means that no data column or parameter is bound.
  for (size_t number = records_.size(); number-- > 1;) {
    if (records_[number].dataPointer != nullptr) return number;
  }
  return 0;
}

bool BaseDescriptor::isBindingValidatedFor(const BaseStatement* statement) const {
  return std::find(validated_.begin(), validated_.end(), statement) != validated_.end();
}

// Removes the statement by address without dereferencing it. A statement that is not in the list
// changes nothing.
void BaseDescriptor::forgetStatement(const BaseStatement* statement) {
  validated_.erase(std::remove(validated_.begin(), validated_.end(), statement), validated_.end());
}

// Common way out of the descriptor functions. baseFinishCall may hand back a different code than
// it was given, so callers must return this result and not their own code.
SQLRETURN BaseDescriptor::exitCall(SQLRETURN code) {
  code = baseFinishCall(errors_, code);
  return code;
}

SQLRETURN BaseDescriptor::SQLFreeDesc() {
  errors_.beginCall(SQL_API_SQLFREEHANDLE);
  // An automatic descriptor belongs to its statement and cannot be freed by the application. For
  // an explicit one this call only grants permission; the object still exists afterwards, and
  // unlinking is left to the destructor.
  if (hasKind(kDescAutomatic)) {
    addOdbcError(kStateHY017);
    return exitCall(SQL_ERROR);
  }
  return exitCall(SQL_SUCCESS);
}

SQLRETURN BaseDescriptor::SQLGetDescFieldA(SQLSMALLINT number, SQLSMALLINT field, SQLPOINTER value,
                                           SQLINTEGER bufferLength, SQLINTEGER* stringLength) {
  errors_.beginCall(SQL_API_SQLGETDESCFIELD);
  // Header fields belong to the descriptor as a whole, so for them the record number is ignored
  // and not checked.
  bool header = field == SQL_DESC_COUNT || field == SQL_DESC_ARRAY_SIZE || field == SQL_DESC_BIND_OFFSET_PTR ||
                field == SQL_DESC_BIND_TYPE || field == SQL_DESC_ARRAY_STATUS_PTR ||
                field == SQL_DESC_ROWS_PROCESSED_PTR || field == SQL_DESC_ALLOC_TYPE;
  // A row implementation descriptor describes a result, which does not exist while its statement
  // is merely allocated. The test comes before the split, so header fields are refused in that
  // state as well.
  if (hasKind(kDescRowImplementation) && describedStatement != nullptr &&
      describedStatement->state() == STMT_ALLOCATED) {
    addOdbcError(kStateHY007);
    return exitCall(SQL_ERROR);
  }
  if (header) {
    switch (field) {
      case SQL_DESC_COUNT: putInteger(value, static_cast<SQLLEN>(records_.size()) - 1, 2); break;
      case SQL_DESC_ALLOC_TYPE:
        putInteger(value, hasKind(kDescAutomatic) ? SQL_DESC_ALLOC_AUTO : SQL_DESC_ALLOC_USER, 2);
        break;
      case SQL_DESC_ARRAY_STATUS_PTR: putPointer(value, arrayStatusPointer); break;
      case SQL_DESC_ROWS_PROCESSED_PTR:
        if (isApplication()) {
          addOdbcError(kStateHY091);
          return exitCall(SQL_ERROR);
        }
        putPointer(value, rowsProcessedPointer);
        break;
      // The three header fields left here, array size, bind type and bind offset, describe
      // application buffers and are refused for implementation descriptors.
      default:
        if (!isApplication()) {
          addOdbcError(kStateHY091);
          return exitCall(SQL_ERROR);
        }
        if (field == SQL_DESC_ARRAY_SIZE) putInteger(value, static_cast<SQLLEN>(arraySize), 8);
        else if (field == SQL_DESC_BIND_TYPE) putInteger(value, static_cast<SQLLEN>(bindType), 4);
        else putPointer(value, bindOffsetPointer);
    }
    return exitCall(SQL_SUCCESS);
  }
  // Reading does not create records, unlike recordAt in the set functions. With a size of 4,
  // numbers 0 to 3 are accepted.
  if (number < 0 || static_cast<size_t>(number) >= records_.size()) {
    addOdbcError(kState07009);
    return exitCall(SQL_ERROR);
  }
  const BaseDescRecord& record = records_[number];
  std::string text;
  bool isText = false;
  switch (field) {
    // An application descriptor answers with its C type, an implementation descriptor with its SQL
    // type. A timestamp reads as 93 here and as SQL_DATETIME through SQL_DESC_TYPE.
    case SQL_DESC_CONCISE_TYPE: putInteger(value, isApplication() ? record.cType : record.conciseType, 2); break;
    case SQL_DESC_TYPE:
      putInteger(value, baseVerboseType(isApplication() ? record.cType : record.conciseType), 2);
      break;
    case SQL_DESC_LENGTH: putInteger(value, static_cast<SQLLEN>(record.length), 8); break;
    case SQL_DESC_OCTET_LENGTH: putInteger(value, record.octetLength, 8); break;
    case SQL_DESC_PRECISION: putInteger(value, record.precision, 2); break;
    case SQL_DESC_SCALE: putInteger(value, record.scale, 2); break;
    case SQL_DESC_NULLABLE: putInteger(value, record.nullable, 2); break;
    case SQL_DESC_DATETIME_INTERVAL_CODE: putInteger(value, record.intervalCode, 2); break;
    case SQL_DESC_DISPLAY_SIZE: putInteger(value, baseDisplaySize(record), 8); break;
    case SQL_DESC_UNSIGNED: putInteger(value, record.isUnsigned ? SQL_TRUE : SQL_FALSE, 2); break;
    case SQL_DESC_UPDATABLE: putInteger(value, record.updatable, 2); break;
    case SQL_DESC_SEARCHABLE: putInteger(value, record.searchable, 2); break;
    // Looks at the record's own name only. A column can therefore count as unnamed while
    // SQL_DESC_NAME still returns text, taken from the base column name.
    case SQL_DESC_UNNAMED: putInteger(value, record.name.empty() ? SQL_UNNAMED : SQL_NAMED, 2); break;
    case SQL_DESC_PARAMETER_TYPE: putInteger(value, record.parameterType, 2); break;
    case SQL_DESC_DATA_PTR:
    case SQL_DESC_INDICATOR_PTR:
    case SQL_DESC_OCTET_LENGTH_PTR:
      if (!isApplication()) {
        addOdbcError(kStateHY091);
        return exitCall(SQL_ERROR);
      }
      putPointer(value, field == SQL_DESC_DATA_PTR        ? record.dataPointer
                        : field == SQL_DESC_INDICATOR_PTR ? static_cast<void*>(record.indicatorPointer)
                                                          : static_cast<void*>(record.octetLengthPointer));
      break;
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
      text = record.name.empty() ? record.baseColumnName : record.name;
      isText = true;
      break;
    case SQL_DESC_BASE_COLUMN_NAME: text = record.baseColumnName; isText = true; break;
    case SQL_DESC_TABLE_NAME:
    case SQL_DESC_BASE_TABLE_NAME: text = record.tableName; isText = true; break;
    case SQL_DESC_TYPE_NAME:
    case SQL_DESC_LOCAL_TYPE_NAME: text = record.typeName; isText = true; break;
    // Schema and catalog are answered as empty text, so the caller gets length 0 and a terminated
    // empty string instead of an error.
    case SQL_DESC_SCHEMA_NAME:
    case SQL_DESC_CATALOG_NAME: isText = true; break;
    default:
      addOdbcError(kStateHY091);
      return exitCall(SQL_ERROR);
  }
  if (isText) {
    // Texts are cut to the buffer without a warning.
    if (stringLength != nullptr) *stringLength = static_cast<SQLINTEGER>(text.size());
    // The length reported above is that of the whole text, which lets the caller detect a cut: 10
    // characters into a 5-byte buffer copy 4 and a terminator but report 10. Requiring a positive
    // buffer keeps the subtraction from going negative and turning into a huge size_t.
    if (value != nullptr && bufferLength > 0) {
      size_t n = std::min(text.size(), static_cast<size_t>(bufferLength - 1));
      memcpy(value, text.data(), n);
      static_cast<char*>(value)[n] = '\0';
    }
  }
  return exitCall(SQL_SUCCESS);
}

SQLRETURN BaseDescriptor::SQLSetDescFieldA(SQLSMALLINT number, SQLSMALLINT field, SQLPOINTER value,
                                           SQLINTEGER length) {
  errors_.beginCall(SQL_API_SQLSETDESCFIELD);
  // ODBC passes integer fields inside the pointer argument itself. Each case uses either this
  // number or the pointer, and must not dereference value for an integer field.
  SQLLEN numeric = reinterpret_cast<SQLLEN>(value);
  // The driver fills the row implementation descriptor; the application may set only the two
  // pointers through which it receives row status and row count.
  if (hasKind(kDescRowImplementation) && field != SQL_DESC_ARRAY_STATUS_PTR && field != SQL_DESC_ROWS_PROCESSED_PTR) {
    addOdbcError(kStateHY016);
    return exitCall(SQL_ERROR);
  }
  switch (field) {
    case SQL_DESC_ARRAY_STATUS_PTR: arrayStatusPointer = static_cast<SQLUSMALLINT*>(value); return exitCall(SQL_SUCCESS);
    case SQL_DESC_ROWS_PROCESSED_PTR:
      // This break leaves the outer switch and ends in the HY091 error at the bottom, as does the
      // one for the application-only fields below. Successful header cases return directly.
      if (isApplication()) break;
      rowsProcessedPointer = static_cast<SQLULEN*>(value);
      return exitCall(SQL_SUCCESS);
    case SQL_DESC_ARRAY_SIZE:
    case SQL_DESC_BIND_TYPE:
    case SQL_DESC_BIND_OFFSET_PTR:
      if (!isApplication()) break;
      if (field == SQL_DESC_ARRAY_SIZE) arraySize = static_cast<SQLULEN>(numeric);
      else if (field == SQL_DESC_BIND_TYPE) bindType = static_cast<SQLULEN>(numeric);
      else bindOffsetPointer = static_cast<SQLLEN*>(value);
      bindingsChanged();
      return exitCall(SQL_SUCCESS);
    case SQL_DESC_COUNT:
      if (numeric < 0) {
        addOdbcError(kStateHY024);
        return exitCall(SQL_ERROR);
      }
      setCount(static_cast<size_t>(numeric));
      bindingsChanged();
      return exitCall(SQL_SUCCESS);
    default: {
      if (number < 0) {
        addOdbcError(kState07009);
        return exitCall(SQL_ERROR);
      }
      // Setting a field beyond the current count creates the record and raises the count.
      BaseDescRecord& record = recordAt(static_cast<size_t>(number));
      switch (field) {
        case SQL_DESC_TYPE:
        case SQL_DESC_CONCISE_TYPE: {
          SQLSMALLINT type = static_cast<SQLSMALLINT>(numeric);
          // SQL_DATETIME needs the subcode already stored in the record, so the application has to
          // set SQL_DESC_DATETIME_INTERVAL_CODE first: 2 yields SQL_TYPE_TIME, and an unset 0
          // yields a timestamp. Setting the code afterwards does not change the type.
          if (type == SQL_DATETIME) type = static_cast<SQLSMALLINT>(record.intervalCode == 1 ? SQL_TYPE_DATE
                                                                  : record.intervalCode == 2 ? SQL_TYPE_TIME
                                                                                             : SQL_TYPE_TIMESTAMP);
          record.conciseType = type;
          record.intervalCode = baseIntervalCode(type);
          if (isApplication()) record.cType = type;
          break;
        }
        case SQL_DESC_DATA_PTR:
          // For an implementation descriptor, setting the data pointer acts as a consistency check
          // of the record: nothing is stored, and the direct return avoids marking the binding as
          // changed.
          if (!isApplication()) {
            if (record.conciseType == SQL_C_DEFAULT) {
              addOdbcError(kStateHY021);
              return exitCall(SQL_ERROR);
            }
            return exitCall(SQL_SUCCESS);
          }
          record.dataPointer = value;
          break;
        case SQL_DESC_INDICATOR_PTR: record.indicatorPointer = static_cast<SQLLEN*>(value); break;
        case SQL_DESC_OCTET_LENGTH_PTR:
          if (!isApplication()) break;
          record.octetLengthPointer = static_cast<SQLLEN*>(value);
          break;
        case SQL_DESC_OCTET_LENGTH: record.octetLength = numeric; break;
        case SQL_DESC_LENGTH: record.length = static_cast<SQLULEN>(numeric); break;
        case SQL_DESC_PRECISION: record.precision = static_cast<SQLSMALLINT>(numeric); break;
        case SQL_DESC_SCALE: record.scale = static_cast<SQLSMALLINT>(numeric); break;
        case SQL_DESC_NULLABLE: record.nullable = static_cast<SQLSMALLINT>(numeric); break;
        case SQL_DESC_DATETIME_INTERVAL_CODE: record.intervalCode = static_cast<SQLSMALLINT>(numeric); break;
        case SQL_DESC_DATETIME_INTERVAL_PRECISION: record.intervalPrecision = static_cast<SQLINTEGER>(numeric); break;
        // Parameter direction and name belong to the implementation side. Since row implementation
        // descriptors were turned away at the top, only the parameter one can store them.
        case SQL_DESC_PARAMETER_TYPE:
          if (isApplication()) {
            addOdbcError(kStateHY091);
            return exitCall(SQL_ERROR);
          }
          record.parameterType = static_cast<SQLSMALLINT>(numeric);
          break;
        case SQL_DESC_NAME:
          if (isApplication()) {
            addOdbcError(kStateHY091);
            return exitCall(SQL_ERROR);
          }
          record.name = length == SQL_NTS ? std::string(static_cast<const char*>(value))
                                          : std::string(static_cast<const char*>(value), static_cast<size_t>(length));
          break;
        default:
          addOdbcError(kStateHY091);
          return exitCall(SQL_ERROR);
      }
      // Reached when a record case ends with break. The mark covers this one record, while
      // bindingsChanged concerns the descriptor as a whole.
      record.bindingChanged = true;
      bindingsChanged();
      return exitCall(SQL_SUCCESS);
    }
  }
  addOdbcError(kStateHY091);
  return exitCall(SQL_ERROR);
}

SQLRETURN BaseDescriptor::SQLGetDescRecA(SQLSMALLINT number, SQLCHAR* name, SQLSMALLINT bufferLength,
                                         SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLSMALLINT* subType,
                                         SQLLEN* length, SQLSMALLINT* precision, SQLSMALLINT* scale,
                                         SQLSMALLINT* nullable) {
  errors_.beginCall(SQL_API_SQLGETDESCREC);
  if (number < 0 || static_cast<size_t>(number) >= records_.size()) {
    addOdbcError(kState07009);
    return exitCall(SQL_ERROR);
  }
  const BaseDescRecord& record = records_[number];
  SQLSMALLINT concise = isApplication() ? record.cType : record.conciseType;
  baseOutString(record.name.empty() ? record.baseColumnName : record.name, name, bufferLength, nameLength);
  if (type != nullptr) *type = baseVerboseType(concise);
  if (subType != nullptr) *subType = record.intervalCode;
  // The length argument carries the octet length, not SQL_DESC_LENGTH, which matches what
  // SQLSetDescRec stores from its own length argument.
  if (length != nullptr) *length = record.octetLength;
  if (precision != nullptr) *precision = record.precision;
  if (scale != nullptr) *scale = record.scale;
  if (nullable != nullptr) *nullable = record.nullable;
  return exitCall(SQL_SUCCESS);
}

SQLRETURN BaseDescriptor::SQLSetDescRec(SQLSMALLINT number, SQLSMALLINT type, SQLSMALLINT subType, SQLLEN length,
                                        SQLSMALLINT precision, SQLSMALLINT scale, SQLPOINTER data,
                                        SQLLEN* stringLength, SQLLEN* indicator) {
  errors_.beginCall(SQL_API_SQLSETDESCREC);
  if (hasKind(kDescRowImplementation)) {
    addOdbcError(kStateHY016);
    return exitCall(SQL_ERROR);
  }
  // Record 0 is the bookmark column of a row descriptor. Parameters are numbered from 1, so
  // parameter descriptors refuse it.
  if (number < 0 || (number == 0 && hasKind(kDescParameter))) {
    addOdbcError(kState07009);
    return exitCall(SQL_ERROR);
  }
  BaseDescRecord& record = recordAt(static_cast<size_t>(number));
  SQLSMALLINT concise = type;
  // Rebuilds the concise type from class and subcode: SQL_DATETIME with 2 gives 91 + 1 = 92,
  // SQL_INTERVAL with 3 gives 103. A subcode out of range falls back to timestamp (93) or year
  // interval (101).
  if (type == SQL_DATETIME) concise = static_cast<SQLSMALLINT>(SQL_TYPE_DATE + (subType >= 1 && subType <= 3 ? subType - 1 : 2));
  else if (type == SQL_INTERVAL) concise = static_cast<SQLSMALLINT>(100 + (subType >= 1 && subType <= 13 ? subType : 1));
  record.conciseType = concise;
  record.intervalCode = baseIntervalCode(concise);
  // An implementation descriptor keeps its cType untouched; the getters read only conciseType
  // there.
  if (isApplication()) record.cType = concise;
  record.octetLength = length;
  record.precision = precision;
  record.scale = scale;
  record.dataPointer = data;
  record.octetLengthPointer = stringLength;
  record.indicatorPointer = indicator;
  record.bindingChanged = true;
  bindingsChanged();
  return exitCall(SQL_SUCCESS);
}

SQLRETURN BaseDescriptor::SQLCopyDesc(BaseDescriptor& source) {
  errors_.beginCall(SQL_API_SQLCOPYDESC);
  if (hasKind(kDescRowImplementation)) {
    addOdbcError(kStateHY016);
    return exitCall(SQL_ERROR);
  }
  // A source whose statement has no result yet has nothing to copy. The error is recorded on the
  // target, the handle this call reports through, and the target is still unchanged.
  if (source.hasKind(kDescRowImplementation) && source.describedStatement != nullptr &&
      source.describedStatement->state() == STMT_ALLOCATED) {
    addOdbcError(kStateHY007);
    return exitCall(SQL_ERROR);
  }
  arrayStatusPointer = source.arrayStatusPointer;
  // Array size, bind offset and bind type exist only on application descriptors, so they are
  // copied only when both sides are of that kind; otherwise the target keeps its own.
  if (isApplication() && source.isApplication()) {
    arraySize = source.arraySize;
    bindOffsetPointer = source.bindOffsetPointer;
    bindType = source.bindType;
  }
  if (!isApplication() && !source.isApplication()) rowsProcessedPointer = source.rowsProcessedPointer;
  bool pointers = isApplication() && source.isApplication();
  // The target takes over the exact record count of the source: surplus records are dropped with
  // their bindings, missing ones start with defaults.
  records_.resize(source.records_.size());
  for (size_t i = 0; i < records_.size(); ++i) {
    BaseDescRecord& to = records_[i];
    const BaseDescRecord& from = source.records_[i];
    // The source record is copied whole and the target's own buffer pointers are put back before
    // it is assigned. Unless both sides are application descriptors, the target's bindings thus
    // survive while the description changes.
    BaseDescRecord copy = from;
    if (!pointers) {
      copy.dataPointer = to.dataPointer;
      copy.indicatorPointer = to.indicatorPointer;
      copy.octetLengthPointer = to.octetLengthPointer;
    }
    // An application target takes the C type, an implementation target the SQL type.
    SQLSMALLINT type = source.isApplication() ? from.cType : from.conciseType;
    // Both type fields receive the one value chosen by the kind of the source, so the target gives
    // the same answer whichever of the two its getters read.
    copy.conciseType = type;
    copy.cType = type;
    // A negative scale is no usable count of fraction digits, so a timestamp gets 0 instead; other
    // types keep their scale.
    if (copy.scale < 0 && type == SQL_TYPE_TIMESTAMP) copy.scale = 0;
    copy.bindingChanged = true;
    to = copy;
  }
  bindingsChanged();
  return exitCall(SQL_SUCCESS);
}
