// Preparing and executing statements: the escape expansion and the scan of
// the text, the engine's compilation, the execution with its row count, the
// generated cursor name of an opened cursor, SQLRowCount and SQLMoreResults.
#include <cstdio>
#include <cstring>

#include "base_logon_connection.h"
#include "base_statement.h"

namespace {

// Copies the application's text. A null pointer gives an empty string, SQL_NTS reads up to the
// terminating NUL, and a length of 0 or any other negative length gives an empty string. Callers
// that must refuse bad lengths check them beforehand, as beginPreparation does.
std::string inputText(const SQLCHAR* text, SQLINTEGER length) {
  if (text == nullptr) return std::string();
  const char* chars = reinterpret_cast<const char*>(text);
  if (length == SQL_NTS) return std::string(chars);
  return length > 0 ? std::string(chars, static_cast<size_t>(length)) : std::string();
}

}  // namespace

// Turns the text into a prepared statement in steps that each work on the result of the one
// before: quote replacement, escape expansion, scan, FOR UPDATE handling, then compilation. state_
// becomes STMT_PREPARED only at the end, and SQLPrepareA and SQLExecDirectA reset the statement
// when any step fails.
QeStatus BaseStatement::prepareInternal(const std::string& text) {
  // Keeps the text as the application gave it, before any rewriting, because SQLPrepareA compares
  // a repeated text with it.
  if (savedText_ == nullptr) savedText_ = std::make_unique<std::string>(text);
  std::string source = text;
  if ((connection_->workArounds() & kWaDoubleQuoteToGrave) != 0) {
    // Applications that quote names in double quotes, for an engine that
    // quotes them in grave accents.
    for (char& c : source) {
      if (c == '"') c = '`';
    }
  }
  std::string expanded = source;
  // The no-scan option skips only the escape expansion. The scan further down still runs, since
  // markers, verb and clauses are needed either way.
  if ((options_.flags & BaseStmtOptions::kOptionNoScan) == 0) {
    BaseEscapeResult escapes;
    if (baseExpandEscapes(source, expanded, escapes, connection_) != kQeSuccess) return kQeFailure;
  }
  BaseSqlString sql(expanded);
  char quote = '`';
  connection_->getInfoChar(SQL_IDENTIFIER_QUOTE_CHAR, quote);
  // A blank quote character is ODBC's way of saying that identifiers cannot be quoted; the scanner
  // then takes the double quote instead.
  sql.setQuoteChars('\'', quote == ' ' ? '"' : quote, '`');
  if (sql.scanSql() != kQeSuccess) return kQeFailure;
  numParams_ = static_cast<uint16_t>(sql.markerOffsets().size());
  // Kept for changeCursorConcurrency, which makes the cursor read-only for such queries.
  unsuitableForUpdate_ = sql.hasGroupBy() || sql.hasUnion() || sql.hasIntersect();
  multipleTables_ = sql.getVerb() == kVerbSelect && sql.hasMultipleTables();
  if (connection_->startTransactionIfNecessary() != kQeSuccess) return kQeFailure;
  // FOR UPDATE goes to the engine only when the data source locks rows and
  // cursors survive the commit of autocommitted work.
  if (sql.forUpdatePosition() != 0 &&
      (!connection_->hasFlag(kFlagSelectForUpdate) ||
       (connection_->autocommit() == SQL_AUTOCOMMIT_ON && connection_->hasFlag(kFlagCursorsCloseOnAutocommit))))
    sql.stripForUpdate();
  // Has to come after the stripping above, so that it reflects the text the engine will really
  // get.
  selectForUpdate_ = sql.getVerb() == kVerbSelect && sql.forUpdatePosition() != 0;
  // Drops what an earlier preparation left. executeStatement refreshes cursor values whenever
  // currentOfCursor_ is set, so a stale pointer would tie this statement to a cursor it no longer
  // names. This must precede resolveCurrentOfCursor.
  currentOfCursor_ = nullptr;
  currentOfColumns_.clear();
  firstExecution_.clear();
  executedSincePrepare_ = false;
  QeSqlVerb verb = sql.getVerb();
  if (sql.currentOfPosition() != 0 && (verb == kVerbUpdate || verb == kVerbDelete)) {
    // The engine does not compile WHERE CURRENT OF: the clause becomes a
    // search condition, compiled at each execution with the cursor's row.
    std::string rewritten;
    if (resolveCurrentOfCursor(sql, rewritten) != kQeSuccess) return kQeFailure;
    state_ = STMT_PREPARED;
    return kQeSuccess;
  }
  if (prepareCompile(sql) != kQeSuccess) return kQeFailure;
  state_ = STMT_PREPARED;
  return kQeSuccess;
}

// Common start of SQLPrepare and SQLExecDirect. The state and argument checks come before the
// reset, so a refused call leaves an earlier prepared statement as it was. An open cursor gives
// 24000, a statement still waiting for parameter data HY010, a null text HY009 and a bad length
// HY090.
QeStatus BaseStatement::beginPreparation(SQLCHAR* text, SQLINTEGER length, BasePrepareKind kind, std::string& sql) {
  if (state_ == STMT_CURSOR_OPEN) {
    addOdbcError(kState24000);
    return kQeFailure;
  }
  if (state_ == STMT_NEED_DATA || state_ == STMT_MUST_PUT_DATA || state_ == STMT_CAN_PUT_DATA) {
    addOdbcError(kStateHY010);
    return kQeFailure;
  }
  if (text == nullptr || (length < 0 && length != SQL_NTS)) {
    addOdbcError(text == nullptr ? kStateHY009 : kStateHY090);
    return kQeFailure;
  }
  sql = inputText(text, length);
  if (state_ != STMT_ALLOCATED && resetToAllocated(0) != kQeSuccess) return kQeFailure;
  // SQLExecute accepts only a statement prepared by SQLPrepare, and SQLMoreResults picks its reset
  // by this kind.
  prepareKind_ = kind;
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLPrepareA(SQLCHAR* text, SQLINTEGER length) {
  standardEntrance(SQL_API_SQLPREPARE);
  // The length test keeps a bad length out of the comparison; it goes on to beginPreparation,
  // which reports it.
  if (state_ != STMT_CURSOR_OPEN && savedText_ != nullptr && prepareKind_ == kPrepareByPrepare && text != nullptr &&
      (length >= 0 || length == SQL_NTS) && *savedText_ == inputText(text, length)) {
    // The same text again: unless cursors are deleted at commit, the
    // statement stays as it is.
    BaseInfoValue behaviour;
    if (connection_->getInfo(SQL_CURSOR_COMMIT_BEHAVIOR, behaviour) == kQeSuccess && behaviour.number != SQL_CB_DELETE)
      return standardExit(SQL_SUCCESS);
    // Removes whatever the getInfo call posted, so that only the diagnostics of the real
    // preparation remain.
    errors_.clear();
  }
  std::string sql;
  if (beginPreparation(text, length, kPrepareByPrepare, sql) != kQeSuccess) return standardExit(SQL_ERROR);
  if (prepareInternal(sql) != kQeSuccess) {
    resetToAllocated(0);
    return standardExit(SQL_ERROR);
  }
  return standardExit(SQL_SUCCESS);
}

// One execution of the prepared statement, shared by SQLExecute and SQLExecDirect. Success does
// not yet mean finished: with needData_ set, a parameter still waits for its data. The counters
// and collected data are cleared first, so nothing of an earlier execution is added to this one.
QeStatus BaseStatement::executeStatement() {
  rowCount_ = 0;
  rowCountTotal_ = 0;
  paramSet_ = 0;
  putData_.clear();
  // The cursor may have moved since the last execution, so the row it stands on is read again each
  // time.
  if (currentOfCursor_ != nullptr && refreshCurrentOfValues() != kQeSuccess) return kQeFailure;
  QeStatus status = runParameterSets();
  // While data is still awaited the row count is not final, so its check is left out here.
  if (status == kQeSuccess && !needData_) checkCurrentOfRowCount();
  if (status != kQeSuccess) paramSet_ = 0;
  return status;
}

// Puts the statement into its state after an execution. Position 0 means before the first row, so
// the next fetch starts at row 1. With result columns the cursor counts as open and the
// diagnostics carry row count -1; otherwise they carry rowCount_, which must be set before this
// call.
void BaseStatement::executeFinalize() {
  closeCursor();
  rowsetPosition_ = 0;
  lastRowsetSize_ = 0;
  state_ = numResultCols_ != 0 ? STMT_CURSOR_OPEN : STMT_EXECUTED;
  errors_.setRowCount(numResultCols_ != 0 ? -1 : rowCount_);
}

// Lowers an updatable cursor to read-only when the query cannot be updated through it, and says so
// with 01S02. A GROUP BY query, for example, loses its concurrency here whatever its columns
// report. ODBC 2 applications, statements without a result and cursors that are already read-only
// are left alone.
void BaseStatement::changeCursorConcurrency() {
  if (!isOdbc3() || numResultCols_ == 0 || options_.concurrency == SQL_CONCUR_READ_ONLY) return;
  bool keep = !unsuitableForUpdate_ && (!multipleTables_ || (connection_->flags2() & 0x2) != 0);
  if (keep) {
    keep = false;
    // One column that is writable, or may be, is enough to keep the requested concurrency.
    for (uint16_t column = 1; column <= numResultCols_; ++column) {
      SQLSMALLINT updatable = ird_->record(column).updatable;
      if (updatable == SQL_ATTR_WRITE || updatable == SQL_ATTR_READWRITE_UNKNOWN) keep = true;
    }
  }
  if (keep) return;
  // The application's own setting is saved before it is overwritten; afterwards it could not be
  // recovered.
  options_.savedConcurrency = options_.concurrency;
  options_.concurrency = SQL_CONCUR_READ_ONLY;
  addOdbcWarning(kState01S02);
}

// Generates a name only when the statement has none, so an existing name stays the same over
// repeated executions.
void BaseStatement::makeCursorName() {
  if (cursorName_ != nullptr) return;
  // The four lowest-addressed bytes of the handle, in memory order.
  const BaseStatement* self = this;
  unsigned char bytes[sizeof(self)];
  memcpy(bytes, &self, sizeof(self));
  char name[32];
  // Bytes 10 A2 03 00 give SQL_CUR10A20300: 15 characters, well inside the buffer.
  snprintf(name, sizeof(name), "SQL_CUR%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3]);
  cursorName_ = std::make_unique<std::string>(name);
}

SQLRETURN BaseStatement::SQLExecute() {
  standardEntrance(SQL_API_SQLEXECUTE);
  if (prepareKind_ != kPrepareByPrepare || state_ == STMT_NEED_DATA || state_ == STMT_MUST_PUT_DATA ||
      state_ == STMT_CAN_PUT_DATA) {
    addOdbcError(kStateHY010);
    return standardExit(SQL_ERROR);
  }
  if (state_ == STMT_CURSOR_OPEN) {
    addOdbcError(kState24000);
    return standardExit(SQL_ERROR);
  }
  // A failed execution keeps the preparation, so the application can correct its parameters and
  // call SQLExecute again.
  if (executeStatement() != kQeSuccess) {
    state_ = STMT_PREPARED;
    return standardExit(SQL_ERROR);
  }
  return standardExit(finishExecution());
}

SQLRETURN BaseStatement::SQLExecDirectA(SQLCHAR* text, SQLINTEGER length) {
  standardEntrance(SQL_API_SQLEXECDIRECT);
  std::string sql;
  if (beginPreparation(text, length, kPrepareByExecDirect, sql) != kQeSuccess) return standardExit(SQL_ERROR);
  // Unlike SQLExecute, a failure in either step goes back to allocated, because no separately
  // prepared statement exists to return to.
  if (prepareInternal(sql) != kQeSuccess || executeStatement() != kQeSuccess) {
    resetToAllocated(0);
    return standardExit(SQL_ERROR);
  }
  return standardExit(finishExecution());
}

SQLRETURN BaseStatement::SQLRowCount(SQLLEN* count) {
  standardEntrance(SQL_API_SQLROWCOUNT);
  if (state_ != STMT_EXECUTED && state_ != STMT_CURSOR_OPEN) {
    addOdbcError(kStateHY010);
    return standardExit(SQL_ERROR);
  }
  if (count != nullptr) {
    // For a result set the count is -1, unknown, unless the data source is flagged to ask the
    // engine; a failure there also turns into -1 and the call still succeeds. Without a result, a
    // workaround bit reports an unknown count of -1 as 1.
    if (numResultCols_ != 0) {
      SQLLEN rows = -1;
      if (connection_->hasFlag(kFlagRowCountFromEngine) && rowCount(rows) != kQeSuccess) rows = -1;
      *count = rows;
    } else {
      *count = rowCount_ == -1 && (connection_->workArounds() & 0x8) != 0 ? 1 : rowCount_;
    }
  }
  return standardExit(SQL_SUCCESS);
}

// This implementation knows of no second result, so when it answers, SQLMoreResults ends the
// statement.
QeStatus BaseStatement::moreResults(bool& noneLeft) {
  noneLeft = true;
  return kQeSuccess;
}

SQLRETURN BaseStatement::SQLMoreResults() {
  standardEntrance(SQL_API_SQLMORERESULTS);
  // Without an execution there is nothing to go on to, which is answered as no data and not as an
  // error.
  if (state_ != STMT_EXECUTED && state_ != STMT_CURSOR_OPEN) return standardExit(SQL_NO_DATA);
  bool noneLeft = true;
  if (moreResults(noneLeft) != kQeSuccess) return standardExit(SQL_ERROR);
  if (noneLeft) {
    rowCount_ = 0;
    // A text from SQLPrepare stays prepared for another SQLExecute; one from SQLExecDirect is
    // given up.
    QeStatus status = prepareKind_ == kPrepareByPrepare ? resetToPrepared() : resetToAllocated(0);
    return standardExit(status == kQeSuccess ? SQL_NO_DATA : SQL_ERROR);
  }
  SQLLEN count = -1;
  if (rowCount(count) != kQeSuccess) return standardExit(SQL_ERROR);
  // Stored before executeFinalize, which copies it into the diagnostics.
  rowCount_ = count;
  executeFinalize();
  return standardExit(SQL_SUCCESS);
}

// Answers from the scan made at preparation, so it works before the first execution.
SQLRETURN BaseStatement::SQLNumParams(SQLSMALLINT* count) {
  standardEntrance(SQL_API_SQLNUMPARAMS);
  if (state_ == STMT_ALLOCATED) {
    addOdbcError(kStateHY010);
    return standardExit(SQL_ERROR);
  }
  if (count != nullptr) *count = static_cast<SQLSMALLINT>(numParams_);
  return standardExit(SQL_SUCCESS);
}
