// Compiling, running and reading a SELECT through the engine's operators.
#include "driver_sql_statement.h"

#include <cstring>
#include <vector>

#include "base_error.h"
#include "base_logon_connection.h"
#include "base_type_matrix.h"
#include "base_wide_text.h"
#include "qe_text.h"
#include "flat_dates.h"
#include "flat_parse_table.h"
#include "flat_statement_kind.h"
#include "qe_unicode.h"

namespace {

// The driver's statement attributes for changing the current row: insert
// (1040) to abandoning a started change (1050).
constexpr SQLINTEGER kAttrInsertRow = 1040;
constexpr SQLINTEGER kAttrAbortRowModification = 1050;

const char* typeNameOf(int16_t sqlType) {
  switch (sqlType) {
    case SQL_CHAR: return "CHAR";
    case SQL_INTEGER: return "INTEGER";
    case SQL_SMALLINT: return "SMALLINT";
    case SQL_TINYINT: return "TINYINT";
    case SQL_BIGINT: return "BIGINT";
    case SQL_BIT: return "BIT";
    case SQL_DECIMAL: return "DECIMAL";
    case SQL_NUMERIC: return "NUMERIC";
    case SQL_REAL: return "REAL";
    case SQL_FLOAT: return "FLOAT";
    case SQL_DOUBLE: return "DOUBLE";
    case SQL_TYPE_DATE: return "DATE";
    case SQL_TYPE_TIME: return "TIME";
    case SQL_TYPE_TIMESTAMP: return "TIMESTAMP";
    case SQL_BINARY: return "BINARY";
    case SQL_VARBINARY: return "VARBINARY";
    case SQL_LONGVARCHAR: return "LONGVARCHAR";
    case SQL_LONGVARBINARY: return "LONGVARBINARY";
    default: return "VARCHAR";
  }
}

}  // namespace

const char* driverSqlTypeName(int16_t sqlType) { return typeNameOf(sqlType); }

QeStatus DriverSqlStatement::prepareCompile(const BaseSqlString& text) {
  query_.reset();
  change_.reset();
  rowsAffected_ = -1;
  onRow_ = false;
  FlatDispatchContext dispatch;
  dispatch.noIndexDefinitionNow = (connection()->flags() & kFlagTransactionOpen) != 0;
  FlatStatementKind kind = FlatStatementKind::kQuery;
  if (flatStatementKind(text.text(), dispatch, &kind) != kQeSuccess) return kQeFailure;
  if (kind == FlatStatementKind::kInsert || kind == FlatStatementKind::kUpdate || kind == FlatStatementKind::kDelete)
    return prepareChange(text.text(), kind);
  if (kind != FlatStatementKind::kQuery) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  auto query = std::make_unique<FlatResultSetGlobalInfo>(catalog_);
  // Text compares exactly, letter case included.
  query->context.flags = kFlatExactComparison;
  query->context.spill.memoryLimit = sortMemoryLimit_;
  query->setCancelSource(&cancelRelay_);
  // A cursor that scrolls, or a result computed at once, reads rows by number.
  bool scrolls = options().cursorType != SQL_CURSOR_FORWARD_ONLY;
  readWhole_ = !deferEvaluation_ || isSelectForUpdate() || (scrolls && options().concurrency != SQL_CONCUR_READ_ONLY);
  bool byNumber = scrolls || readWhole_;
  unsigned compileOptions = byNumber ? unsigned{kCompileRowNumbers} : 0u;
  if (query->compileQuery(text.text(), compileOptions) != kQeSuccess) return kQeFailure;
  const FlatResultSet& root = *query->root();
  if (root.visibleColumns > root.columns.size() || root.visibleColumns > 0xFFFF) {
    addOdbcError(kStateHY000);
    return kQeFailure;
  }
  auto count = static_cast<uint16_t>(root.visibleColumns);
  setResultColumns(count);
  for (uint16_t i = 0; i < count; ++i) {
    const FlatColumnDesc& column = root.columns[i];
    BaseDescRecord& record = ird()->record(i + 1u);
    record.name = column.name;
    record.baseColumnName = column.baseName;
    record.tableName = column.table;
    record.conciseType = column.sqlType;
    record.intervalCode = baseIntervalCode(column.sqlType);
    record.length = column.precision;
    record.scale = 0;
    record.nullable = SQL_NULLABLE;
    record.typeName = typeNameOf(column.sqlType);
    // A column read from a table may be changed through the cursor; a
    // computed one may not.
    record.updatable = column.baseName.empty() ? SQL_ATTR_READONLY : SQL_ATTR_READWRITE_UNKNOWN;
  }
  query_ = std::move(query);
  return kQeSuccess;
}

QeStatus DriverSqlStatement::executePreparedStmt() {
  onRow_ = false;
  if (change_ != nullptr) return executeChange();
  if (query_ == nullptr) {
    addOdbcError(kStateHY010);
    return kQeFailure;
  }
  if (bindParameters(query_.get()) != kQeSuccess) return kQeFailure;
  if (query_->execute() != kQeSuccess) return kQeFailure;
  keepRecordKeys();
  FlatOrdinalResultSet* root = numberedRoot();
  if (!readWhole_ || root == nullptr) return kQeSuccess;
  // Every row is computed now: reading past the end records them all and
  // leaves the cursor before the first row.
  int found = kRowFound;
  return root->getRandomRow(UINT32_MAX, &found);
}

namespace {

bool isCharacterSqlType(int16_t type) {
  return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == kFlatTypeTextConstant;
}

// A date, time or timestamp structure as the engine reads it: its text for
// a character target, else the engine's day number of the target's kind.
QeStatus dateParameterValue(InternalType from, const void* data, int16_t target, FlatRowValue* value) {
  if (isCharacterSqlType(target)) {
    if (flatCheckDateStruct(from, data, target) != kQeSuccess) return kQeFailure;
    char text[40];
    SQLLEN written = 0;
    if (BaseConvertDateTime(from, data, 0, kInternalChar, text, &written, sizeof text, 9, kTruncateWarns,
                            kConvertOdbc3 | kConvertFromApplication) != kQeSuccess)
      return kQeFailure;
    value->isNull = false;
    value->internalType = kInternalChar;
    value->bytes.assign(text, static_cast<size_t>(written));
    return kQeSuccess;
  }
  double date = 0;
  if (flatDateFromStruct(from, data, target, &date) != kQeSuccess) return kQeFailure;
  *value = flatNumberValue(date);
  return kQeSuccess;
}

// One parameter's value in the form the engine reads: text for a
// character target, else a double.
QeStatus engineValue(const BaseParamValue& given, int16_t target, uint16_t number, FlatRowValue* value) {
  if (given.isNull) {
    value->isNull = true;
    return kQeSuccess;
  }
  SQLSMALLINT cType = given.cType;
  SQLLEN length = given.length;
  InternalType from = kInternalChar;
  std::string ansi;
  BaseParamValue narrowed = given;
  if (cType == SQL_C_WCHAR) {
    // Wide text reaches the engine in the ANSI code page, as the driver's
    // narrow entry points take it; an odd last byte is no character.
    std::vector<uint16_t> wide(static_cast<size_t>(length) / 2);
    if (!wide.empty()) std::memcpy(wide.data(), given.data, wide.size() * 2);
    ansi.assign(wide.size(), '\0');
    xwUnicodeToAnsi(ansi.data(), ansi.size(), wide.data(), static_cast<long>(wide.size()));
    // A character the code page has no place for arrives as "?": told, not hidden.
    if (baseReplacedCharacters(wide.data(), ansi.data(), wide.size()) > 0) addOdbcWarning(kState01S07);
    narrowed.cType = cType = SQL_C_CHAR;
    narrowed.data = ansi.data();
    narrowed.length = length = static_cast<SQLLEN>(ansi.size());
  }
  const BaseParamValue& text = narrowed;
  if (cType == SQL_C_CHAR) {
    if (std::memchr(text.data, '\0', static_cast<size_t>(length)) != nullptr) {
      addOdbcError(kStateHY000, 4045) << static_cast<int32_t>(number);
      return kQeFailure;
    }
  } else {
    int32_t internal = baseInternalTypeForCType(cType, false);
    if (internal < 0 || cType == SQL_C_BINARY || baseCheckParameterConversion(number, cType, target) != kQeSuccess) {
      if (internal < 0) addOdbcError(kStateHYC00);
      return kQeFailure;
    }
    from = static_cast<InternalType>(internal);
    length = 0;
    if (from == kInternalDate || from == kInternalTime || from == kInternalTimestamp)
      return dateParameterValue(from, text.data, target, value);
  }
  value->isNull = false;
  if (from == kInternalChar && isCharacterSqlType(target)) {
    value->internalType = kInternalChar;
    value->bytes.assign(static_cast<const char*>(text.data), static_cast<size_t>(length));
    return kQeSuccess;
  }
  double converted = 0;
  SQLLEN written = 0;
  if (BaseConvertNum(from, text.data, length, kInternalDouble, &converted, &written, 8, 0, kTruncateSilently,
                     kConvertFromApplication) != kQeSuccess)
    return kQeFailure;
  value->internalType = kInternalDouble;
  value->bytes.assign(reinterpret_cast<const char*>(&converted), sizeof converted);
  return kQeSuccess;
}

}  // namespace

QeStatus DriverSqlStatement::prepareChange(const std::string& text, FlatStatementKind kind) {
  auto change = std::make_unique<FlatChangeStatement>(catalog_);
  if (change->compile(text, kind) != kQeSuccess) return kQeFailure;
  setResultColumns(0);
  change_ = std::move(change);
  changeText_ = text;
  changeKind_ = kind;
  return kQeSuccess;
}

QeStatus DriverSqlStatement::executeChange() {
  rowsAffected_ = -1;
  FlatChangeStatement fresh(catalog_);
  fresh.setCancelSource(&cancelRelay_);
  // ODBC 3 refuses a value that would lose fractional digits on its way in;
  // ODBC 2 stores the whole part with a warning.
  fresh.setFractionLoss(isOdbc3() ? FlatFractionLoss::kRefuse : FlatFractionLoss::kWarn);
  uint32_t rows = 0;
  bool done = fresh.compile(changeText_, changeKind_) == kQeSuccess && bindParameters(&fresh.query()) == kQeSuccess &&
              fresh.execute(&rows) == kQeSuccess;
  // With autocommit each statement's changes are stored (or forgotten) at
  // once; otherwise they wait for the end of the transaction.
  if (connection()->autocommit() == SQL_AUTOCOMMIT_ON && catalog_->endChanges(done) != kQeSuccess) {
    // What could not be stored belongs to no later statement. Forgetting
    // sends nothing, and the failure to store is the statement's answer.
    static_cast<void>(catalog_->endChanges(false));
    return kQeFailure;
  }
  if (!done) return kQeFailure;
  rowsAffected_ = static_cast<SQLLEN>(rows);
  storedValues_ = fresh.storedValues();
  return kQeSuccess;
}

QeStatus DriverSqlStatement::bindParameters(FlatResultSetGlobalInfo* query) {
  for (size_t i = 0; i < query->parameterCount(); ++i) {
    auto number = static_cast<uint16_t>(i + 1);
    BaseParamValue given;
    if (parameterValue(number, &given) != kQeSuccess) return kQeFailure;
    if (given.isNull) {
      query->setParameterValue(i, FlatRowValue(), SQL_VARCHAR);
      continue;
    }
    int16_t used = query->parameterType(i);
    int16_t declared = number < ipd()->recordCount() ? ipd()->record(number).conciseType : 0;
    // Wide text types are the engine's text types.
    if (declared == SQL_WCHAR) declared = SQL_CHAR;
    if (declared == SQL_WVARCHAR) declared = SQL_VARCHAR;
    if (declared == SQL_WLONGVARCHAR) declared = SQL_LONGVARCHAR;
    if (declared != 0 && used != 0 && !typesCompatible(declared, used == kFlatTypeTextConstant ? SQL_CHAR : used)) {
      addOdbcError(kState07006, 4002) << static_cast<int32_t>(number);
      return kQeFailure;
    }
    // The value is read as the type the application declared, else as its
    // use in the statement asks.
    int16_t target = declared != 0 ? declared : (used != 0 ? used : SQL_VARCHAR);
    FlatRowValue value;
    if (engineValue(given, target, number, &value) != kQeSuccess) return kQeFailure;
    query->setParameterValue(i, value, value.internalType == kInternalDouble ? SQL_DOUBLE : SQL_VARCHAR);
  }
  return kQeSuccess;
}

QeStatus DriverSqlStatement::fetchRow(bool& endOfData) {
  onRow_ = false;
  endOfData = true;
  if (query_ == nullptr) return kQeSuccess;
  if (query_->root()->fetch(&endOfData) != kQeSuccess) return kQeFailure;
  onRow_ = !endOfData;
  return kQeSuccess;
}

FlatOrdinalResultSet* DriverSqlStatement::numberedRoot() const {
  return query_ == nullptr ? nullptr : dynamic_cast<FlatOrdinalResultSet*>(query_->root());
}

QeStatus DriverSqlStatement::fetchRandomRow(SQLLEN row, uint16_t& status, bool) {
  onRow_ = false;
  status = SQL_ROW_NOROW;
  FlatOrdinalResultSet* root = numberedRoot();
  if (root == nullptr) {
    // The cursor type changed after the statement was prepared.
    addOdbcError(kStateHY106);
    return kQeFailure;
  }
  if (row < 1 || static_cast<uint64_t>(row) >= UINT32_MAX) return kQeSuccess;
  int found = kRowBeyondEnd;
  if (root->getRandomRow(static_cast<uint32_t>(row), &found) != kQeSuccess) return kQeFailure;
  onRow_ = found == kRowFound;
  if (onRow_) status = SQL_ROW_SUCCESS;
  if (found == kRowDeleted) status = SQL_ROW_DELETED;
  return kQeSuccess;
}

QeStatus DriverSqlStatement::keepOwnChange(BaseStatement& changer, SQLUSMALLINT operation, SQLLEN row,
                                           SQLLEN* added) {
  *added = 0;
  FlatOrdinalResultSet* root = numberedRoot();
  auto* change = dynamic_cast<DriverSqlStatement*>(&changer);
  // An added row goes after the others wherever the cursor stands, also
  // before the first row or after the last.
  bool numbered = row >= 0 && row < static_cast<SQLLEN>(UINT32_MAX);
  if (root == nullptr || change == nullptr || (operation != SQL_ADD && !numbered)) return kQeSuccess;
  const FlatChangeStatement::NamedValues& stored = change->storedValues_;
  // The stored value of the field a result column reads, if the change gave one.
  auto storedFor = [&](const FlatColumnDesc& column) -> const FlatRowValue* {
    if (column.baseName.empty()) return nullptr;
    for (const auto& [name, value] : stored)
      if (strEqualCi(name.c_str(), column.baseName.c_str()) != 0) return &value;
    return nullptr;
  };
  switch (operation) {
    case SQL_DELETE:
      root->markDeleted(static_cast<uint32_t>(row));
      return kQeSuccess;
    case SQL_UPDATE:
      for (size_t column = 0; column < root->visibleColumns; ++column)
        if (const FlatRowValue* value = storedFor(root->columns[column]))
          root->replaceValue(static_cast<uint32_t>(row), column, *value);
      return kQeSuccess;
    case SQL_ADD: {
      if (stored.empty()) return kQeSuccess;
      FlatRow values(root->visibleColumns);
      for (size_t column = 0; column < root->visibleColumns; ++column)
        if (const FlatRowValue* value = storedFor(root->columns[column])) values[column] = *value;
      uint32_t number = 0;
      if (root->appendRow(std::move(values), &number) != kQeSuccess) return kQeFailure;
      *added = static_cast<SQLLEN>(number);
      return kQeSuccess;
    }
    default:
      return kQeSuccess;
  }
}

QeStatus DriverSqlStatement::getNumRows(SQLLEN& count) {
  FlatOrdinalResultSet* root = numberedRoot();
  if (root == nullptr) return BaseStatement::getNumRows(count);
  // Reading past the end records every row and leaves the current one.
  int found = kRowFound;
  if (root->getRandomRow(UINT32_MAX, &found) != kQeSuccess) return kQeFailure;
  count = static_cast<SQLLEN>(root->numRecorded());
  return kQeSuccess;
}

QeStatus DriverSqlStatement::setStmtOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) {
  bool rowOperation = attribute >= kAttrInsertRow && attribute <= kAttrAbortRowModification;
  if (attribute == SQL_ATTR_QUERY_TIMEOUT || attribute == SQL_ATTR_ASYNC_ENABLE || rowOperation) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  return BaseStatement::setStmtOption(attribute, value, stringLength);
}

QeStatus DriverSqlStatement::getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) {
  if (!onRow_ || query_ == nullptr) {
    addOdbcError(kState24000);
    return kQeFailure;
  }
  const FlatResultSet& root = *query_->root();
  if (column < 1 || column > root.visibleColumns || column > root.row().size()) {
    addOdbcError(kState07009);
    return kQeFailure;
  }
  const FlatRowValue& value = root.row()[column - 1];
  SQLSMALLINT sqlType = root.columns[column - 1].sqlType;
  // The warning comes with the reading of the column: at the fetch for a
  // bound column, at SQLGetData for another, never for a column not read.
  if (value.isNull && value.unreadable != nullptr) addNativeWarning(kState01000, 0, value.unreadable->c_str());
  // A NULL goes out as a null pointer, which the conversion reports as such.
  const void* data = value.isNull ? nullptr : value.bytes.data();
  auto length = static_cast<SQLLEN>(value.isNull ? 0 : value.bytes.size());
  InternalType internalType = value.internalType;
  // The engine holds dates and times as day numbers; the application
  // receives them as dates (also as text).
  std::string structure;
  double day = 0;
  if (!value.isNull && internalType == kInternalDouble && value.bytes.size() == sizeof day) {
    std::memcpy(&day, data, sizeof day);
    if (flatDateToStruct(day, sqlType, &internalType, &structure)) {
      data = structure.data();
      length = static_cast<SQLLEN>(structure.size());
    }
  }
  return baseValueToApplication(internalType, data, length, sqlType, cType, out, pieceOffset(), isOdbc3());
}

QeStatus DriverSqlStatement::describeParam(uint16_t number, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                          SQLSMALLINT* digits, SQLSMALLINT* nullable, bool* described) {
  *described = false;
  FlatResultSetGlobalInfo* query = markers();
  if (query == nullptr || number == 0 || number > query->parameterCount()) return kQeSuccess;
  int16_t used = query->parameterType(number - 1u);
  bool text = used == 0 || isCharacterSqlType(used);
  *sqlType = text ? SQL_VARCHAR : used;
  *columnSize = text ? 254 : (used == SQL_INTEGER ? 10 : 15);
  *digits = 0;
  *nullable = SQL_NULLABLE;
  *described = true;
  return kQeSuccess;
}

QeStatus DriverSqlStatement::rowCount(SQLLEN& count) {
  count = change_ != nullptr ? rowsAffected_ : -1;
  return kQeSuccess;
}

QeStatus DriverSqlStatement::getStmtOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                           SQLINTEGER* stringLength) {
  if (attribute != kAttrPlanReport) return BaseStatement::getStmtOption(attribute, value, bufferLength, stringLength);
  // The text is cut to the application's buffer (with its terminator); the
  // length is the whole text's, and a cut text is reported with 01004.
  std::string plan = query_ != nullptr ? query_->dump() : std::string();
  SQLLEN length = 0;
  BaseOutString out(value, bufferLength < 0 ? 0 : bufferLength, nullptr, &length);
  QeStatus status = out.setStrValue(plan);
  if (stringLength != nullptr) *stringLength = static_cast<SQLINTEGER>(length);
  return status;
}
