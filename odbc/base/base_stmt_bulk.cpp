// SQLBulkOperations: adding the rows of the bound arrays, and fetching,
// updating or deleting the rows that the arrays' bookmarks (column 0) name.
// Bookmarks are the rows' numbers in the result, so a bookmarked row is
// reached by number; while it is changed the cursor stands on it, and the
// change runs as SQLSetPos's does, as an UPDATE or DELETE ... WHERE CURRENT
// OF this cursor on a child statement. That statement compares every column
// with the row as this cursor read it, so a row that another statement
// changed since is not overwritten: no row is affected and the call says so
// with 01001 (01S03 for an ODBC 2 application).
#include <cstring>
#include <utility>
#include <vector>

#include "base_logon_connection.h"
#include "base_statement.h"

SQLRETURN BaseStatement::SQLBulkOperations(SQLUSMALLINT operation) {
  standardEntrance(SQL_API_SQLBULKOPERATIONS);
  if (state_ != STMT_CURSOR_OPEN) {
    addOdbcError(state_ == STMT_EXECUTED ? kState24000 : kStateHY010);
    return standardExit(SQL_ERROR);
  }
  SQLUSMALLINT rowOperation = 0;
  switch (operation) {
    case SQL_ADD: rowOperation = SQL_ADD; break;
    case SQL_UPDATE_BY_BOOKMARK: rowOperation = SQL_UPDATE; break;
    case SQL_DELETE_BY_BOOKMARK: rowOperation = SQL_DELETE; break;
    case SQL_FETCH_BY_BOOKMARK: rowOperation = SQL_REFRESH; break;
    default:
      addOdbcError(kStateHYC00);
      return standardExit(SQL_ERROR);
  }
  if (operation != SQL_ADD) {
    if (options_.cursorType == SQL_CURSOR_FORWARD_ONLY) {
      addOdbcError(kStateHY109);
      return standardExit(SQL_ERROR);
    }
    if (options_.useBookmarks == SQL_UB_OFF) {
      addOdbcError(kStateHY092);
      return standardExit(SQL_ERROR);
    }
    if (ard_->recordCount() == 0 || ard_->record(0).dataPointer == nullptr) {
      addOdbcError(kState07009);
      return standardExit(SQL_ERROR);
    }
  }
  bool changes = rowOperation != SQL_REFRESH;
  if (checkRowOperation(rowOperation, SQL_LOCK_NO_CHANGE) != kQeSuccess || fetchPreamble() != kQeSuccess ||
      (changes && connection_->startTransactionIfNecessary() != kQeSuccess))
    return standardExit(SQL_ERROR);
  bool needData = false;
  QeStatus done = kQeSuccess;
  if (operation == SQL_ADD) {
    SQLULEN rows = ard_->arraySize == 0 ? 1 : ard_->arraySize;
    done = runRowOperation(0, rows - 1, SQL_ADD, needData);
  } else {
    savedRowsetPosition_ = rowsetPosition_;
    savedCurrentRow_ = currentRow_;
    savedRowStatuses_ = rowStatuses_;
    bookmarkOperation_ = true;
    done = runBookmarkOperation(0, rowOperation, needData);
  }
  if (done != kQeSuccess) return standardExit(SQL_ERROR);
  return standardExit(needData ? SQL_NEED_DATA : SQL_SUCCESS);
}

QeStatus BaseStatement::readBookmark(SQLULEN row, SQLLEN* number) {
  const BaseDescRecord& bound = ard_->record(0);
  void* data = nullptr;
  SQLLEN* length = nullptr;
  SQLLEN* indicator = nullptr;
  boundElement(0, row, &data, &length, &indicator);
  int32_t bookmark = 0;
  // A variable-length bookmark carries its length; ours are four bytes.
  bool variable = bound.cType == SQL_C_VARBOOKMARK;
  SQLLEN given = variable ? (length != nullptr ? *length : bound.octetLength) : static_cast<SQLLEN>(sizeof bookmark);
  if (data == nullptr || given != static_cast<SQLLEN>(sizeof bookmark)) {
    addOdbcError(kStateHY111);
    return kQeFailure;
  }
  std::memcpy(&bookmark, data, sizeof bookmark);
  if (bookmark < 1) {
    addOdbcError(kStateHY111);
    return kQeFailure;
  }
  *number = bookmark;
  return kQeSuccess;
}

QeStatus BaseStatement::runBookmarkOperation(SQLULEN first, SQLUSMALLINT operation, bool& needData) {
  needData = false;
  SQLULEN rows = ard_->arraySize == 0 ? 1 : ard_->arraySize;
  size_t visited = 0;
  // The diagnostics of each failed row: warnings when another row worked.
  std::vector<std::pair<size_t, size_t>> failedRows;
  for (SQLULEN row = first; row < rows; ++row) {
    if (ard_->arrayStatusPointer != nullptr && ard_->arrayStatusPointer[row] == SQL_ROW_IGNORE) continue;
    ++visited;
    size_t before = errors_.count();
    bool rowFailed = false;
    SQLLEN number = 0;
    uint16_t fetched = SQL_ROW_NOROW;
    if (readBookmark(row, &number) != kQeSuccess || (operation == SQL_REFRESH && rereadRow(number) != kQeSuccess) ||
        fetchRowNumber(number, fetched, false) != kQeSuccess) {
      rowFailed = true;
    } else if (fetched == SQL_ROW_NOROW || fetched == SQL_ROW_ERROR) {
      addOdbcError(kStateHY111);
      rowFailed = true;
    }
    if (rowFailed) {
      setRowStatus(row, SQL_ROW_ERROR);
    } else if (fetched == SQL_ROW_DELETED) {
      // A row this cursor deleted: a hole to fetch, nothing to change.
      setRowStatus(row, SQL_ROW_DELETED);
      if (operation != SQL_REFRESH) {
        addOdbcError(kStateHY109);
        rowFailed = true;
      }
    } else {
      // The cursor stands on the bookmarked row as row 1 of a rowset.
      rowsetPosition_ = number;
      currentRow_ = 0;
      rowStatuses_.assign(1, SQL_ROW_SUCCESS);
      if (operation == SQL_REFRESH) {
        lastGetDataColumn_ = 0;
        rowFailed = transferBoundColumns(row) != kQeSuccess;
        setRowStatus(row, rowFailed ? SQL_ROW_ERROR : SQL_ROW_SUCCESS);
      } else {
        rowOperationNumber_ = number;
        if (emulateRowChange(row, operation, needData) != kQeSuccess) rowFailed = true;
        else if (needData) return kQeSuccess;
      }
    }
    if (rowFailed) failedRows.emplace_back(before, errors_.count());
  }
  leaveBookmarkRow();
  if (visited != 0 && failedRows.size() == visited) return kQeFailure;
  for (const auto& [from, to] : failedRows)
    for (size_t i = from; i < to && i < errors_.count(); ++i) errors_.at(i)->makeWarning();
  return kQeSuccess;
}

void BaseStatement::leaveBookmarkRow() {
  if (!bookmarkOperation_) return;
  bookmarkOperation_ = false;
  rowsetPosition_ = savedRowsetPosition_;
  currentRow_ = savedCurrentRow_;
  rowStatuses_ = savedRowStatuses_;
  if (rowsetPosition_ > 0) {
    uint16_t status = SQL_ROW_SUCCESS;
    if (fetchRowNumber(rowsetPosition_ + currentRow_, status, false) != kQeSuccess)
      setRowStatus(currentRow_, SQL_ROW_ERROR);
  }
}
