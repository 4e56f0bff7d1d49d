// SQLSetPos: positioning on a row of the current rowset, refreshing it,
// updating or deleting it and adding rows. The data source changes rows
// through statements only, so the changes are emulated: each becomes an
// UPDATE or DELETE ... WHERE CURRENT OF this cursor, or an INSERT, run on a
// child statement of the connection whose parameters are the bound
// columns' buffers of the row. A bound column whose length says
// SQL_DATA_AT_EXEC is collected through SQLParamData and SQLPutData as the
// child's parameter.
#include <cstring>

#include "base_logon_connection.h"
#include "base_statement.h"
#include "base_type_matrix.h"
#include "qe_scanner.h"
#include "qe_text.h"

namespace {

// Reported when an update or an add has no column to write: nothing is bound, or each bound column
// was skipped.
constexpr uint16_t kState21S02 = 31;

// An operation outside the five yields 0, which checkRowOperation treats as unsupported rather
// than testing it against the capability word.
uint32_t operationBit(SQLUSMALLINT operation) {
  switch (operation) {
    case SQL_POSITION: return kCapPosition;
    case SQL_REFRESH: return kCapRefresh;
    case SQL_UPDATE: return kCapPosUpdate;
    case SQL_DELETE: return kCapPosDelete;
    case SQL_ADD: return kCapBulkAdd;
    default: return 0;
  }
}

// Leaving the lock unchanged counts as supported whether the cursor does it natively or by
// emulation. Exclusive lock and unlock need the native bit, and an unknown lock value is refused.
bool supportsLock(uint32_t word, SQLUSMALLINT lock) {
  switch (lock) {
    case SQL_LOCK_NO_CHANGE: return (word & (kCapLockNoChange | (kCapLockNoChange << kEmulatedShift))) != 0;
    case SQL_LOCK_EXCLUSIVE: return (word & kCapLockExclusive) != 0;
    case SQL_LOCK_UNLOCK: return (word & kCapUnlock) != 0;
    default: return false;
  }
}

// The type test comes first, so a token that is not a plain word never matches a keyword, whatever
// its spelling.
bool isWordToken(const QeToken& token, const char* word) {
  return token.type == kTokenWord && strEqualCi(token.copy().c_str(), word) != 0;
}

}  // namespace

// The status is kept twice: the internal copy decides which rows later operations skip, the other
// goes to the application. Only the internal copy is checked for size, so row must lie within the
// application's status array.
void BaseStatement::setRowStatus(SQLULEN row, uint16_t status) {
  if (row < rowStatuses_.size()) rowStatuses_[row] = status;
  if (ird_->arrayStatusPointer != nullptr) ird_->arrayStatusPointer[row] = status;
}

// The table of the cursor's query: the name after its first FROM, a
// qualified name whole, up to the first blank or clause word.
std::string BaseStatement::cursorTableName() const {
  // An empty name makes emulateRowChange refuse the change with HYC00.
  if (savedText_ == nullptr) return std::string();
  const std::string& text = *savedText_;
  QeScanner scanner(text.c_str(), text.size(), '\'', '"', '`');
  for (QeToken token = scanner.next(); token.type != kTokenEnd; token = scanner.next()) {
    if (!isWordToken(token, "FROM")) continue;
    std::string table;
    for (QeToken part = scanner.next(); part.type != kTokenEnd; part = scanner.next()) {
      if (isWordToken(part, "WHERE") || isWordToken(part, "ORDER") || isWordToken(part, "FOR") ||
          isWordToken(part, "GROUP") || isWordToken(part, "INTERSECT") || isWordToken(part, "MINUS") ||
          isWordToken(part, "HAVING"))
        break;
      // Pieces are copied from the original text, so a name keeps its quotes and dots. In "SELECT
      // a FROM s.t WHERE x=1" the name begins at offset 14 and its last piece ends at 17, where a
      // blank stops the loop with "s.t".
      table += text.substr(part.offset, part.length);
      size_t end = part.offset + part.length;
      if (end >= text.size() || text[end] == ' ' || text[end] == '\t' || text[end] == '\r' || text[end] == '\n')
        break;
    }
    // A name over 255 characters is given up as if no table had been found. The return sits inside
    // the outer loop, so a later FROM is never looked at.
    return table.size() > 255 ? std::string() : table;
  }
  return std::string();
}

// Decides from the cursor type, the concurrency and the bindings whether the operation can run at
// all. It runs before any fetch or transaction, so a refusal here leaves the cursor where it was.
QeStatus BaseStatement::checkRowOperation(SQLUSMALLINT operation, SQLUSMALLINT lock) {
  BaseCursorKind kind = options_.cursorType == SQL_CURSOR_DYNAMIC         ? kCursorDynamic
                        : options_.cursorType == SQL_CURSOR_STATIC        ? kCursorStatic
                        : options_.cursorType == SQL_CURSOR_KEYSET_DRIVEN ? kCursorKeyset
                                                                          : kCursorForwardOnly;
  uint32_t word = connection_->capabilityWord(kind);
  uint32_t bit = operationBit(operation);
  // The shifted bit stands for the emulated form of the same operation, so either form is enough.
  // An unsupported lock gives the same HYC00.
  if (bit == 0 || (word & (bit | (bit << kEmulatedShift))) == 0 || !supportsLock(word, lock)) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  bool changes = operation == SQL_UPDATE || operation == SQL_DELETE || operation == SQL_ADD;
  if (changes && options_.concurrency == SQL_CONCUR_READ_ONLY) {
    addOdbcError(kStateHY092);
    return kQeFailure;
  }
  if (changes && catalog_ != nullptr) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  // Early test for no binding at all. emulateRowChange repeats it per row, once read-only, ignored
  // and unnamed columns are left out.
  if ((operation == SQL_UPDATE || operation == SQL_ADD) && ard_->highestBoundRecord() == 0) {
    addOdbcError(kState21S02);
    return kQeFailure;
  }
  return kQeSuccess;
}

// Checks the request, turns the row number into a zero-based range and hands it to
// runRowOperation. Each return goes through standardExit, because standardEntrance may have taken
// the connection's lock and only standardExit gives it back.
SQLRETURN BaseStatement::SQLSetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lock) {
  standardEntrance(SQL_API_SQLSETPOS);
  if (state_ != STMT_CURSOR_OPEN) {
    addOdbcError(state_ == STMT_EXECUTED ? kState24000 : kStateHY010);
    return standardExit(SQL_ERROR);
  }
  // A position of 0, which closeCursor also sets, or -1 means there is no current rowset. Adding
  // needs none, since its values come from the bound buffers.
  if (operation != SQL_ADD && (rowsetPosition_ == 0 || rowsetPosition_ == -1)) {
    addOdbcError(kState24000);
    return standardExit(SQL_ERROR);
  }
  if (operation != SQL_ADD && options_.cursorType == SQL_CURSOR_FORWARD_ONLY) {
    addOdbcError(kStateHY109);
    return standardExit(SQL_ERROR);
  }
  if (checkRowOperation(operation, lock) != kQeSuccess) return standardExit(SQL_ERROR);
  bool changes = operation == SQL_UPDATE || operation == SQL_DELETE || operation == SQL_ADD;
  // Row 0 means the whole rowset, but a cursor can be positioned on one row only.
  if (row == 0 && operation == SQL_POSITION) {
    addOdbcError(kStateHY109);
    return standardExit(SQL_ERROR);
  }
  SQLULEN rowsetSize = (flags_ & kStmtExtendedFetchRowset) != 0 ? options_.rowsetSize : ard_->arraySize;
  if (operation != SQL_ADD && row > lastRowsetSize_) {
    addOdbcError(kStateHY107);
    return standardExit(SQL_ERROR);
  }
  // Updating or deleting the whole rowset is accepted only if it holds a single row, where row 0
  // and row 1 mean the same.
  if (row == 0 && (operation == SQL_UPDATE || operation == SQL_DELETE) && lastRowsetSize_ > 1) {
    addOdbcError(kStateHYC00);
    return standardExit(SQL_ERROR);
  }
  SQLULEN first = row == 0 ? 0 : row - 1;
  // Row 3 gives the range 2 to 2. Row 0 with ten fetched rows gives 0 to 9. An add takes the bound
  // rowset size instead, because its rows need not match those last fetched.
  SQLULEN last = row != 0 ? row - 1 : (operation == SQL_ADD ? rowsetSize : lastRowsetSize_) - 1;
  if (fetchPreamble() != kQeSuccess) return standardExit(SQL_ERROR);
  // New entries start as SQL_ROW_NOROW, so runRowOperation passes over rows that no fetch has
  // filled.
  if (rowStatuses_.size() < rowsetSize) rowStatuses_.resize(rowsetSize, SQL_ROW_NOROW);
  if (changes && connection_->startTransactionIfNecessary() != kQeSuccess) return standardExit(SQL_ERROR);
  bool needData = false;
  if (runRowOperation(first, last, operation, needData) != kQeSuccess) return standardExit(SQL_ERROR);
  return standardExit(needData ? SQL_NEED_DATA : SQL_SUCCESS);
}

// Runs the operation on rows first to last, both included. A single row's failure fails the call.
// Over several rows a failure becomes warnings and the loop goes on.
QeStatus BaseStatement::runRowOperation(SQLULEN first, SQLULEN last, SQLUSMALLINT operation, bool& needData) {
  needData = false;
  bool single = first == last;
  size_t failed = 0;
  for (SQLULEN row = first; row <= last; ++row) {
    // Remembers how many errors stood before this row, so that only the ones it adds are turned
    // into warnings below.
    size_t before = errors_.count();
    bool rowFailed = false;
    if (operation == SQL_ADD && !single && ard_->arrayStatusPointer != nullptr &&
        ard_->arrayStatusPointer[row] == SQL_ROW_IGNORE)
      continue;
    if (operation != SQL_ADD) {
      uint16_t status = row < rowStatuses_.size() ? rowStatuses_[row] : SQL_ROW_NOROW;
      // There is no usable row here. A single update or delete is an error, while a refresh or
      // positioning leaves the row alone and counts as success.
      if (status == SQL_ROW_DELETED || status == SQL_ROW_NOROW || status == SQL_ROW_ERROR) {
        currentRow_ = static_cast<uint16_t>(row);
        if (single && (operation == SQL_UPDATE || operation == SQL_DELETE)) {
          addOdbcError(kStateHY109);
          return kQeFailure;
        }
        continue;
      }
      currentRow_ = static_cast<uint16_t>(row);
      uint16_t fetched = SQL_ROW_SUCCESS;
      // The range is zero-based and the rowset position is the number of its first row: position
      // 21 and row 2 give row 23.
      SQLLEN number = rowsetPosition_ + static_cast<SQLLEN>(row);
      // A refresh rereads the row before it is fetched, and if that fails the fetch is not tried.
      if ((operation == SQL_REFRESH && rereadRow(number) != kQeSuccess) ||
          fetchRowNumber(number, fetched, false) != kQeSuccess || fetched == SQL_ROW_NOROW) {
        setRowStatus(row, SQL_ROW_ERROR);
        rowFailed = true;
      } else if (fetched == SQL_ROW_DELETED) {
        setRowStatus(row, SQL_ROW_DELETED);
        addOdbcError(kStateHY109);
        rowFailed = true;
      }
    }
    if (!rowFailed) {
      switch (operation) {
        case SQL_POSITION:
          break;
        case SQL_REFRESH:
          lastGetDataColumn_ = 0;
          rowFailed = transferBoundColumns(row) != kQeSuccess;
          setRowStatus(row, rowFailed ? SQL_ROW_ERROR : SQL_ROW_SUCCESS);
          break;
        default:
          rowOperationLast_ = last;
          // Set before the change runs, because finishRowOperation passes it to keepOwnChange,
          // possibly in a later call once the data has arrived.
          rowOperationNumber_ = rowsetPosition_ + static_cast<SQLLEN>(row);
          if (emulateRowChange(row, operation, needData) != kQeSuccess) rowFailed = true;
          else if (needData) return kQeSuccess;
          break;
      }
    }
    if (!rowFailed) continue;
    if (single) return kQeFailure;
    // A failed row of the whole rowset is reported as a warning with its row.
    ++failed;
    for (size_t i = before; i < errors_.count(); ++i) errors_.at(i)->makeWarning();
  }
  if (!single) currentRow_ = 0;
  // The cursor stands on the current row again.
  if (!single && operation != SQL_ADD && currentRow_ < rowStatuses_.size() &&
      rowStatuses_[currentRow_] == SQL_ROW_SUCCESS) {
    // The loop left the cursor on the last row it fetched. With position 21 and ten rows that is
    // row 30, so row 21 is fetched again.
    uint16_t fetched = SQL_ROW_SUCCESS;
    if (fetchRowNumber(rowsetPosition_, fetched, false) != kQeSuccess) setRowStatus(0, SQL_ROW_ERROR);
  }
  // Skipped rows count in the total but not as failed: of ten rows, nine failed and one skipped
  // still gives success.
  return failed != 0 && failed == last - first + 1 ? kQeFailure : kQeSuccess;
}

// Builds the statement's text, ties the row's buffers to a child statement and executes it. The
// child is then either finished at once or left waiting for data, with needData set.
QeStatus BaseStatement::emulateRowChange(SQLULEN row, SQLUSMALLINT operation, bool& needData) {
  needData = false;
  std::string table = cursorTableName();
  if (table.empty() || cursorName_ == nullptr) {
    addOdbcError(kStateHYC00);
    return kQeFailure;
  }
  char quote = '`';
  connection_->getInfoChar(SQL_IDENTIFIER_QUOTE_CHAR, quote);
  // The columns that go into the statement: bound, not ignored, naming a
  // column of the table.
  std::vector<size_t> columns;
  if (operation != SQL_DELETE) {
    // Bindings beyond the last result column have no described column to write to. The loop starts
    // at 1 because record 0 is the bookmark's.
    size_t last = std::min<size_t>(ard_->highestBoundRecord(), numResultCols_);
    for (size_t column = 1; column <= last && column < ard_->recordCount(); ++column) {
      const BaseDescRecord& bound = ard_->record(column);
      const BaseDescRecord& described = ird_->record(column);
      if (bound.dataPointer == nullptr || described.updatable == SQL_ATTR_READONLY) continue;
      void* data = nullptr;
      SQLLEN* length = nullptr;
      SQLLEN* indicator = nullptr;
      boundElement(column, row, &data, &length, &indicator);
      // Without a length buffer the value is taken as null-terminated.
      SQLLEN value = length != nullptr ? *length : SQL_NTS;
      if (value == SQL_COLUMN_IGNORE) continue;
      // Negative lengths pass only with a known meaning. The offset is -100, so -120, which
      // announces 20 bytes at execution, passes, while -50 is refused with HY090.
      if (value < 0 && value > SQL_LEN_DATA_AT_EXEC_OFFSET && value != SQL_NULL_DATA && value != SQL_DATA_AT_EXEC &&
          value != SQL_NTS) {
        addOdbcError(kStateHY090);
        return kQeFailure;
      }
      if (described.baseColumnName.empty() && described.name.empty()) continue;
      columns.push_back(column);
    }
    if (columns.empty()) {
      addOdbcError(kState21S02);
      return kQeFailure;
    }
  }
  // The base column's name is preferred, since the result column may carry an alias the table does
  // not know.
  auto columnName = [&](size_t column) {
    const BaseDescRecord& described = ird_->record(column);
    return baseQuotedIdentifier(described.baseColumnName.empty() ? described.name : described.baseColumnName, quote);
  };
  std::string text;
  if (operation == SQL_ADD) {
    std::string names, markers;
    for (size_t i = 0; i < columns.size(); ++i) {
      names += (i == 0 ? "" : ",") + columnName(columns[i]);
      markers += i == 0 ? "?" : ",?";
    }
    // Names and markers are built in the same order, and the parameters below follow it: bound
    // columns 1 and 3 become parameters 1 and 2.
    text = "INSERT INTO " + table + "(" + names + ")values(" + markers + ")";
  } else if (operation == SQL_UPDATE) {
    text = "UPDATE " + table + " SET ";
    for (size_t i = 0; i < columns.size(); ++i) text += (i == 0 ? "" : ",") + columnName(columns[i]) + "=?";
    text += " WHERE CURRENT OF " + *cursorName_;
  } else {
    text = "DELETE FROM " + table + " WHERE CURRENT OF " + *cursorName_;
  }
  BaseStatement* child = nullptr;
  if (connection_->allocStatement(child) != kQeSuccess || child == nullptr) return kQeFailure;
  // From here this statement owns the child. finishRowOperation, SQLCancel, resetToAllocated and
  // the destructor each delete it through this member. Row and operation are kept beside it
  // because finishing may happen in a later call.
  rowOperationChild_ = child;
  rowOperationRow_ = row;
  rowOperation_ = operation;
  // The child's parameters are the row's bound buffers.
  for (size_t i = 0; i < columns.size(); ++i) {
    auto number = static_cast<uint16_t>(i + 1);
    const BaseDescRecord& bound = ard_->record(columns[i]);
    const BaseDescRecord& described = ird_->record(columns[i]);
    void* data = nullptr;
    SQLLEN* length = nullptr;
    SQLLEN* indicator = nullptr;
    boundElement(columns[i], row, &data, &length, &indicator);
    BaseDescRecord& application = child->apd_->recordAt(number);
    // A default C type is resolved from the result column's SQL type, so the child gets a definite
    // type.
    application.cType = bound.cType == SQL_C_DEFAULT ? BaseMapSqlTypeToCType(described.conciseType) : bound.cType;
    application.conciseType = application.cType;
    // The child points straight at the application's buffers, so these must stay valid until it
    // has executed.
    application.dataPointer = data;
    application.octetLengthPointer = length;
    application.indicatorPointer = indicator;
    application.octetLength = bound.octetLength;
    BaseDescRecord& implementation = child->ipd_->recordAt(number);
    implementation.conciseType = described.conciseType;
    implementation.intervalCode = described.intervalCode;
    implementation.length = described.length != 0 ? described.length : 254;
    implementation.precision = described.precision;
    implementation.scale = described.scale;
    implementation.parameterType = SQL_PARAM_INPUT;
  }
  child->prepareKind_ = kPrepareByPrepare;
  // On failure finishRowOperation deletes the child, reopens the cursor state and marks the row,
  // except for an add.
  if (child->prepareInternal(text) != kQeSuccess || child->executeStatement() != kQeSuccess) {
    finishRowOperation(false);
    return kQeFailure;
  }
  if (child->needData_) {
    needData = true;
    // In this state SQLSetPos refuses another operation with HY010. SQLCancel deletes the child
    // and returns to the open cursor.
    state_ = STMT_NEED_DATA;
    return kQeSuccess;
  }
  return finishRowOperation(true);
}

// Keeps nothing and reports no added row, so with this implementation finishRowOperation writes no
// bookmark.
QeStatus BaseStatement::keepOwnChange(BaseStatement&, SQLUSMALLINT, SQLLEN, SQLLEN* added) {
  *added = 0;
  return kQeSuccess;
}

// Ends the operation begun by emulateRowChange: records the change, deletes the child, reopens the
// cursor state and sets the row's status. Without a child it merely passes the outcome on.
QeStatus BaseStatement::finishRowOperation(bool succeeded) {
  BaseStatement* child = rowOperationChild_;
  if (child == nullptr) return succeeded ? kQeSuccess : kQeFailure;
  // Read now, because the child is deleted before the row status is set.
  SQLLEN rows = child->rowCount_;
  if (succeeded && rows == 1) {
    // The cursor shows what it changed; an added row gets its bookmark.
    SQLLEN added = 0;
    size_t before = errors_.count();
    bool bookmarkBound = ard_->recordCount() > 0 && ard_->record(0).dataPointer != nullptr &&
                         options_.useBookmarks != SQL_UB_OFF;
    // The change is made: what the cursor cannot show of it is a warning.
    if (keepOwnChange(*child, rowOperation_, rowOperationNumber_, &added) != kQeSuccess ||
        (added > 0 && bookmarkBound && writeBookmark(rowOperationRow_, added) != kQeSuccess)) {
      for (size_t i = before; i < errors_.count(); ++i) errors_.at(i)->makeWarning();
    }
  }
  // Cleared before the delete, so no other path can delete the child a second time.
  rowOperationChild_ = nullptr;
  delete child;
  state_ = STMT_CURSOR_OPEN;
  if (!succeeded) {
    if (rowOperation_ != SQL_ADD) setRowStatus(rowOperationRow_, SQL_ROW_ERROR);
    return kQeFailure;
  }
  // The status changes only if the child reports at least one affected row; with 0 or -1 it stays
  // as it was and the call still succeeds.
  if (rows > 0 && rowOperation_ == SQL_UPDATE) setRowStatus(rowOperationRow_, SQL_ROW_UPDATED);
  if (rows > 0 && rowOperation_ == SQL_DELETE) setRowStatus(rowOperationRow_, SQL_ROW_DELETED);
  if (rows > 0 && rowOperation_ == SQL_ADD) setRowStatus(rowOperationRow_, SQL_ROW_ADDED);
  return kQeSuccess;
}
