// Positioned UPDATE and DELETE (... WHERE CURRENT OF cursor): the statement
// names the current row of another statement of the connection, a SELECT
// ... FOR UPDATE. The clause becomes a search condition that compares each
// column of the cursor's result that names a table column with the value
// on the cursor's current row; the values are parameters after the
// statement's own, read again at each execution. A NULL is compared with
// IS NULL, so the text is rewritten in place (each comparison keeps seven
// characters) and compiled again whenever a NULL comes or goes.
#include <cstring>

#include "base_logon_connection.h"
#include "base_statement.h"
#include "qe_text.h"

namespace {

constexpr uint16_t kMessageMoreThanOneRow = 6034;
constexpr uint16_t kMessageValueUnreadable = 6035;
constexpr uint16_t kMessageNoCursor = 6036;
constexpr uint16_t kMessageNotForUpdate = 6037;
constexpr uint16_t kMessageNotPositioned = 6038;
constexpr uint16_t kMessageNoUsableColumn = 6039;
constexpr uint16_t kMessageNoRowAffected = 6052;
constexpr uint16_t kState01S03 = 10;
constexpr uint16_t kState01001 = 117;
// Longer values make poor search conditions.
constexpr SQLULEN kLargestComparedColumn = 4096;

const char kComparison[] = "=     ?";
const char kIsNull[] = "IS NULL";
constexpr size_t kComparisonLength = 7;

// The C type a column's current value is read in, and its buffer length;
// false for a type that is not compared.
bool currentValueType(const BaseDescRecord& record, SQLSMALLINT* cType, SQLLEN* bufferLength) {
  auto size = static_cast<SQLLEN>(record.length);
  switch (record.conciseType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_BIGINT: case SQL_LONGVARCHAR:
      *cType = SQL_C_CHAR;
      *bufferLength = size + 1;
      return true;
    case SQL_NUMERIC: case SQL_DECIMAL:
      *cType = SQL_C_CHAR;
      *bufferLength = record.precision + 3;
      return true;
    case SQL_INTEGER: *cType = SQL_C_SLONG; *bufferLength = 4; return true;
    case SQL_SMALLINT: *cType = SQL_C_SSHORT; *bufferLength = 2; return true;
    case SQL_FLOAT: case SQL_DOUBLE: *cType = SQL_C_DOUBLE; *bufferLength = 8; return true;
    case SQL_REAL: *cType = SQL_C_FLOAT; *bufferLength = 4; return true;
    case SQL_TYPE_DATE: *cType = SQL_C_TYPE_DATE; *bufferLength = 6; return true;
    case SQL_TYPE_TIME: *cType = SQL_C_TYPE_TIME; *bufferLength = 6; return true;
    case SQL_TYPE_TIMESTAMP: *cType = SQL_C_TYPE_TIMESTAMP; *bufferLength = 16; return true;
    case SQL_BIT: case SQL_TINYINT: *cType = SQL_C_STINYINT; *bufferLength = 1; return true;
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY:
      *cType = SQL_C_BINARY;
      *bufferLength = size + 1;
      return true;
    default:
      return false;
  }
}

}  // namespace

// An identifier in the quote character, a quote inside the name doubled so
// that no name can end the quoting early.
std::string baseQuotedIdentifier(const std::string& name, char quote) {
  if (quote == ' ' || quote == '\0') return name;
  std::string quoted(1, quote);
  for (char c : name) {
    quoted += c;
    if (c == quote) quoted += c;
  }
  quoted += quote;
  return quoted;
}

QeStatus BaseStatement::resolveCurrentOfCursor(BaseSqlString& sql, std::string& text) {
  BaseStatement* cursor = connection_->findStmtByCursorName(sql.currentOfCursor());
  if (cursor == nullptr || cursor == this) {
    addOdbcError(kState34000, kMessageNoCursor);
    return kQeFailure;
  }
  if (!cursor->isSelectForUpdate()) {
    addOdbcError(kState34000, kMessageNotForUpdate);
    return kQeFailure;
  }
  char quote = '`';
  connection_->getInfoChar(SQL_IDENTIFIER_QUOTE_CHAR, quote);
  const std::string& source = sql.text();
  size_t clause = sql.currentOfPosition();
  size_t nameAt = source.find(sql.currentOfCursor(), clause + std::strlen("CURRENT OF"));
  size_t after = nameAt == std::string::npos ? source.size() : nameAt + sql.currentOfCursor().size();
  text = source.substr(0, clause);
  currentOfColumns_.clear();
  for (uint16_t column = 1; column <= cursor->numResultCols_; ++column) {
    const BaseDescRecord& record = cursor->ird_->record(column);
    CurrentOfColumn compared;
    if (record.baseColumnName.empty() || record.length > kLargestComparedColumn ||
        !currentValueType(record, &compared.cType, &compared.bufferLength))
      continue;
    compared.column = column;
    if (!currentOfColumns_.empty()) text += " AND ";
    text += "(" + baseQuotedIdentifier(record.baseColumnName, quote) + " ";
    compared.comparison = text.size();
    text += kComparison;
    text += ")";
    currentOfColumns_.push_back(compared);
  }
  if (currentOfColumns_.empty()) {
    addOdbcError(kState34000, kMessageNoUsableColumn);
    return kQeFailure;
  }
  text += source.substr(after);
  currentOfCursor_ = cursor;
  currentOfName_ = sql.currentOfCursor();
  currentOfText_ = text;
  currentOfCompiled_ = false;
  return kQeSuccess;
}

QeStatus BaseStatement::refreshCurrentOfValues() {
  // The cursor must still be there, under its name, standing on a row.
  BaseStatement* cursor = connection_->findStmtByCursorName(currentOfName_);
  if (cursor != currentOfCursor_) {
    addOdbcError(kState34000, kMessageNoCursor);
    return kQeFailure;
  }
  if (cursor->state_ != STMT_CURSOR_OPEN || cursor->rowsetPosition_ == 0 || cursor->rowsetPosition_ == -1) {
    addOdbcError(kState24000, kMessageNotPositioned);
    return kQeFailure;
  }
  if (cursor->currentRow_ < cursor->rowStatuses_.size()) {
    uint16_t status = cursor->rowStatuses_[cursor->currentRow_];
    if (status == SQL_ROW_DELETED || status == SQL_ROW_NOROW || status == SQL_ROW_ERROR) {
      addOdbcError(kStateHY109);
      return kQeFailure;
    }
  }
  bool rewrite = !currentOfCompiled_;
  SQLLEN savedOffset = cursor->pieceOffset_;
  for (CurrentOfColumn& compared : currentOfColumns_) {
    compared.value.assign(static_cast<size_t>(compared.bufferLength), '\0');
    SQLLEN length = 0;
    BaseOutString out(compared.value.data(), compared.bufferLength, nullptr, &length);
    cursor->pieceOffset_ = 0;
    QeStatus read = cursor->getData(compared.column, compared.cType, out);
    cursor->pieceOffset_ = savedOffset;
    if (read != kQeSuccess) {
      addOdbcError(kStateHY000, kMessageValueUnreadable) << static_cast<int32_t>(compared.column);
      return kQeFailure;
    }
    compared.isNull = length == SQL_NULL_DATA;
    if (!compared.isNull && compared.cType == SQL_C_CHAR) {
      compared.value.resize(std::strlen(compared.value.c_str()));
    } else if (!compared.isNull && compared.cType == SQL_C_BINARY) {
      compared.value.resize(static_cast<size_t>(length < compared.bufferLength ? length : compared.bufferLength));
    }
    if (compared.isNull != compared.writtenAsNull) rewrite = true;
  }
  if (!rewrite) return kQeSuccess;
  for (CurrentOfColumn& compared : currentOfColumns_) {
    currentOfText_.replace(compared.comparison, kComparisonLength, compared.isNull ? kIsNull : kComparison);
    compared.writtenAsNull = compared.isNull;
  }
  BaseSqlString sql(currentOfText_);
  char quote = '`';
  connection_->getInfoChar(SQL_IDENTIFIER_QUOTE_CHAR, quote);
  sql.setQuoteChars('\'', quote == ' ' ? '"' : quote, '`');
  if (sql.scanSql() != kQeSuccess || prepareCompile(sql) != kQeSuccess) return kQeFailure;
  currentOfCompiled_ = true;
  return kQeSuccess;
}

bool BaseStatement::currentOfParameter(uint16_t number, BaseParamValue* value) const {
  if (currentOfCursor_ == nullptr || number <= numParams_) return false;
  size_t wanted = number - numParams_ - 1u;
  for (const CurrentOfColumn& compared : currentOfColumns_) {
    if (compared.isNull) continue;
    if (wanted-- != 0) continue;
    value->cType = compared.cType;
    value->data = compared.value.data();
    value->length = static_cast<SQLLEN>(compared.value.size());
    value->isNull = false;
    return true;
  }
  return false;
}

void BaseStatement::checkCurrentOfRowCount() {
  if (currentOfCursor_ == nullptr) return;
  if (rowCount_ > 1) addOdbcWarning(kState01000, kMessageMoreThanOneRow);
  if (rowCount_ == 0) addOdbcWarning(isOdbc3() ? kState01001 : kState01S03, kMessageNoRowAffected);
}
