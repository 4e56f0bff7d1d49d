// Moving an open cursor and delivering its data. One rowset fetch serves
// SQLFetch, SQLFetchScroll and SQLExtendedFetch over two engine hooks: the
// next row (forward-only cursors) and the row by number (scrollable ones).
// Bound columns are filled row by row, row-wise or column-wise; SQLGetData
// returns one column, long values in consecutive pieces.
#include "base_logon_connection.h"
#include "base_statement.h"
#include "base_type_matrix.h"

namespace {

// Native codes that go with 07009, when a column beyond the result is bound, and with HY106, when
// a forward-only cursor is asked to scroll.
constexpr uint16_t kTooManyBoundColumns = 6033;
constexpr uint16_t kForwardOnlyScroll = 6064;

// Where row `row` of a bound array lies: row-wise binding steps every
// pointer by the bind type (the row size), column-wise binding steps the
// buffer by its length and the length and indicator by one SQLLEN.
template <typename T>
T* elementAt(T* base, SQLULEN row, SQLULEN bindType, SQLLEN elementSize, SQLLEN offset) {
  // Length and indicator pointers are optional. Null must stay null, because adding an offset
  // would turn it into an address that looks valid.
  if (base == nullptr) return nullptr;
  char* address = reinterpret_cast<char*>(base) + offset;
  // Row 2 with a row size of 40 lies 80 bytes on for every pointer. Bound by column with a buffer
  // length of 10, the data lies 20 bytes on and an eight-byte length 16 bytes on.
  address += bindType != SQL_BIND_BY_COLUMN ? static_cast<SQLLEN>(row * bindType) : static_cast<SQLLEN>(row) * elementSize;
  return reinterpret_cast<T*>(address);
}

}  // namespace

// Refuses every row. fetchRowNumber ends up here for results that are not a catalog's, so this
// version supports no access by number.
QeStatus BaseStatement::fetchRandomRow(SQLLEN, uint16_t& status, bool) {
  status = SQL_ROW_ERROR;
  return kQeFailure;
}

// Only records the binding. Whether the column exists and its type converts is checked by
// fetchPreamble at the next fetch, since a column may be bound before the statement has a result.
// A null buffer unbinds the column.
SQLRETURN BaseStatement::SQLBindCol(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,
                                    SQLLEN* lengthOrIndicator) {
  standardEntrance(SQL_API_SQLBINDCOL);
  // Column 0 is the bookmark, a row number, which is of use only where the data source has some
  // scrollable cursor.
  if (column == 0 && connection_->capabilityWord(kCursorStatic) == 0 &&
      connection_->capabilityWord(kCursorDynamic) == 0 && connection_->capabilityWord(kCursorKeyset) == 0) {
    addOdbcError(kStateHYC00);
    return standardExit(SQL_ERROR);
  }
  if (buffer != nullptr && bufferLength < 0) {
    addOdbcError(kStateHY090);
    return standardExit(SQL_ERROR);
  }
  BaseDescRecord& record = ard_->recordAt(column);
  // The descriptor forgets its validations and this statement is flagged, so the next fetch checks
  // all bindings again.
  ard_->bindingsChanged();
  flags_ |= kStmtBindingsChanged;
  if (buffer == nullptr) {
    record.dataPointer = nullptr;
    // The column just unbound may have been the highest one, so the maximum is searched anew; a
    // new binding can only raise it.
    highestBoundColumn_ = static_cast<uint16_t>(ard_->highestBoundRecord());
    return standardExit(SQL_SUCCESS);
  }
  // ODBC 2 date, time and timestamp codes 9 to 11 become the ODBC 3 codes 91 to 93.
  if (!isOdbc3() && cType >= SQL_DATE && cType <= SQL_TIMESTAMP) cType = static_cast<SQLSMALLINT>(cType + 82);
  SQLLEN fixed = baseFixedCTypeSize(cType);
  record.cType = cType;
  record.conciseType = cType;
  record.intervalCode = baseIntervalCode(cType);
  record.dataPointer = buffer;
  record.octetLengthPointer = lengthOrIndicator;
  record.indicatorPointer = lengthOrIndicator;
  // For a fixed-size type the application's buffer length is ignored. This value is also the step
  // from row to row in column-wise binding, so a four-byte integer bound with length 0 still
  // advances by four.
  record.octetLength = fixed != 0 ? fixed : bufferLength;
  record.bindingChanged = true;
  if (column > highestBoundColumn_) highestBoundColumn_ = column;
  return standardExit(SQL_SUCCESS);
}

// Runs before each rowset fetch and bulk operation. Checking bindings is costly, so it is done
// only after a change; the reset of the SQLGetData position happens every time.
QeStatus BaseStatement::fetchPreamble() {
  if (numResultCols_ == 0) {
    addOdbcError(kState24000);
    return kQeFailure;
  }
  // The descriptor may have been changed or exchanged without this statement's own flag being set,
  // so its list of validated statements is asked as well.
  if (!ard_->isBindingValidatedFor(this)) flags_ |= kStmtBindingsChanged;
  if ((flags_ & kStmtBindingsChanged) != 0) {
    QeStatus status = kQeSuccess;
    if (ard_->recordCount() > 0 && ard_->record(0).dataPointer != nullptr && options_.useBookmarks == SQL_UB_OFF) {
      addOdbcError(kState07009);
      status = kQeFailure;
    }
    highestBoundColumn_ = static_cast<uint16_t>(ard_->highestBoundRecord());
    // Record 0 is the bookmark and is included in both counts, so the loop runs from 1 to below
    // the smaller count. Bindings beyond the result are caught by the test on highestBoundColumn_.
    size_t last = std::min(ard_->recordCount(), ird_->recordCount());
    for (size_t column = 1; column < last; ++column) {
      BaseDescRecord& bound = ard_->record(column);
      if (bound.dataPointer == nullptr) continue;
      SQLSMALLINT sqlType = ird_->record(column).conciseType;
      // SQL_C_DEFAULT needs no check, as transferBoundColumns derives its type from the column. A
      // failure does not stop the loop, so one call examines all bindings.
      if (bound.cType != SQL_C_DEFAULT &&
          baseCheckFetchConversion(static_cast<SQLUSMALLINT>(column), sqlType, baseNarrowCType(bound.cType)) !=
              kQeSuccess)
        status = kQeFailure;
      bound.bindingChanged = false;
    }
    // On failure the changed flag stays set, so the next fetch checks again instead of trusting a
    // bad binding.
    if (status != kQeSuccess) return status;
    ard_->addValidatedStatement(this);
    flags_ &= ~kStmtBindingsChanged;
  }
  if (highestBoundColumn_ > numResultCols_) {
    addOdbcError(kState07009, kTooManyBoundColumns);
    return kQeFailure;
  }
  // SQLGetData starts afresh after every move. Without this, reading the same column of the next
  // row would continue the old value or answer no data.
  lastGetDataColumn_ = 0;
  pieceOffset_ = 0;
  return kQeSuccess;
}

// Works out where the next rowset starts, without moving the cursor. Positions count from 1; 0 is
// before the first row and -1 after the end. The caller must pass noData as false, since it is
// only ever set here. Cases that return are final, while those that break still go through the
// clipping at the end.
QeStatus BaseStatement::newRowsetPosition(SQLSMALLINT orientation, SQLLEN offset, SQLLEN rowsetSize,
                                          BaseFetchCaller caller, SQLLEN& position, bool& noData) {
  SQLLEN current = rowsetPosition_;
  SQLLEN rows = 0;
  // Counting may probe the result many times, so only the cases that are measured from the end ask
  // for it.
  auto numberOfRows = [&]() -> QeStatus { return getCachedNumRows(rows); };
  bool beforeFirst = false;  // a move before the first row: no data, not row 1
  switch (orientation) {
    case SQL_FETCH_NEXT:
      if (current == 0) {
        position = 1;
        return kQeSuccess;
      }
      if (current == -1) {
        position = -1;  // stays after the end
        noData = true;
        return kQeSuccess;
      }
      // Steps over the previous rowset by its own size, even if the size has changed since: from
      // row 11 with 10 rows the next start is 21.
      position = current + static_cast<SQLLEN>(lastRowsetSize_);
      return kQeSuccess;
    case SQL_FETCH_FIRST:
      position = 1;
      return kQeSuccess;
    case SQL_FETCH_LAST:
      if (numberOfRows() != kQeSuccess) return kQeFailure;
      // With 95 rows and a rowset of 10 the last rowset starts at 86; with only 4 rows the result
      // -5 is raised to 1.
      position = rows + 1 - rowsetSize;
      if (position < 1) position = 1;
      if (rows == 0) noData = true;
      return kQeSuccess;
    case SQL_FETCH_PRIOR:
      // From after the end, the prior rowset is the last one.
      if (current == -1) return newRowsetPosition(SQL_FETCH_LAST, 0, rowsetSize, caller, position, noData);
      if (current <= 1) {
        position = 0;
        noData = true;
        return kQeSuccess;
      }
      // From row 4 with a rowset of 10 this gives -6, which the clipping below turns into row 1
      // with warning 01S06.
      position = current - rowsetSize;
      break;
    case SQL_FETCH_ABSOLUTE:
      if (offset == 0) {
        position = 0;
        noData = true;
        return kQeSuccess;
      }
      if (offset > 0) {
        // Not compared with the row count: a start beyond the end finds no row in fetchRowset,
        // which then answers no data.
        position = offset;
        return kQeSuccess;
      }
      if (numberOfRows() != kQeSuccess) return kQeFailure;
      // With 5 rows, offset -5 is row 1, while -7 lies before the first row and gives no data.
      // With 100 rows, offset -3 is row 98.
      if (-offset > rows) beforeFirst = true;
      position = rows + 1 + offset;
      break;
    case SQL_FETCH_RELATIVE:
      if (current == 0) {
        // Before the first row there is nothing to go back to. position keeps the caller's 0, so
        // the cursor stays where it is.
        if (offset < 1) {
          noData = true;
          return kQeSuccess;
        }
        position = offset;
        return kQeSuccess;
      }
      if (current == -1) {
        if (offset >= 0) {
          position = -1;  // stays after the end
          noData = true;
          return kQeSuccess;
        }
        if (numberOfRows() != kQeSuccess) return kQeFailure;
        position = rows + 1 + offset;
        break;
      }
      // From row 3 with offset -5, a rowset of 2 ends before the first row with no data. A rowset
      // of 10 would still have overlapped the start, so it is clipped to row 1 with 01S06.
      if (-offset > rowsetSize && current + offset < 1) beforeFirst = true;
      position = current + offset;
      break;
    case SQL_FETCH_BOOKMARK: {
      if (options_.useBookmarks == SQL_UB_OFF) {
        addOdbcError(kStateHY106);
        return kQeFailure;
      }
      SQLLEN bookmark = 0;
      // SQLFetchScroll takes the bookmark from the statement attribute and adds the offset:
      // bookmark 20 with offset -3 starts at row 17. For the other callers the bookmark stays 0,
      // so the offset is itself the row number.
      if (caller == kCallerFetchScroll) {
        if (options_.fetchBookmarkPointer == nullptr) {
          addOdbcError(kStateHY111);
          return kQeFailure;
        }
        bookmark = *static_cast<SQLINTEGER*>(options_.fetchBookmarkPointer);
      }
      position = bookmark + offset;
      if (position <= 0) noData = true;
      return kQeSuccess;
    }
    default:
      position = current;
      return kQeSuccess;
  }
  if (position < 1) {
    if (beforeFirst) {
      position = 0;
      noData = true;
      return kQeSuccess;
    }
    position = 1;
    addOdbcWarning(kState01S06);
  }
  return kQeSuccess;
}

// The one path behind all three fetch calls: check bindings, find the start, then position and
// transfer row by row. A failing row is marked and the loop goes on, so one bad value does not
// cost the rest of the rowset. On return the cursor state describes the new rowset, or position 0
// or -1 when there was no data.
QeStatus BaseStatement::fetchRowset(SQLSMALLINT orientation, SQLLEN offset, SQLULEN rowsetSize,
                                    BaseFetchCaller caller, SQLULEN* rowsFetched, bool& noData) {
  noData = false;
  if (fetchPreamble() != kQeSuccess) return kQeFailure;
  if (caller == kCallerFetch && rowsetPosition_ == -1) {
    noData = true;
    return kQeSuccess;
  }
  bool forwardOnly = options_.cursorType == SQL_CURSOR_FORWARD_ONLY;
  if (forwardOnly && orientation != SQL_FETCH_NEXT) {
    addOdbcError(kStateHY106, kForwardOnlyScroll);
    return kQeFailure;
  }
  if (rowsetSize == 0) rowsetSize = 1;
  // Rows the loop does not reach keep SQL_ROW_NOROW, which is how a short last rowset shows in the
  // status array.
  rowStatuses_.assign(rowsetSize, SQL_ROW_NOROW);
  SQLLEN position = 0;
  if (forwardOnly) {
    // A forward-only cursor cannot be placed; the number is kept for bookmarks and for the row
    // limit in fetchNextRow.
    position = rowsetPosition_ == 0 ? 1 : rowsetPosition_ + static_cast<SQLLEN>(lastRowsetSize_);
  } else if (newRowsetPosition(orientation, offset, static_cast<SQLLEN>(rowsetSize), caller, position, noData) !=
             kQeSuccess) {
    return kQeFailure;
  }
  if (rowsFetched != nullptr) *rowsFetched = 0;
  if (noData) {
    // Position 0 leaves the cursor before the first row; anything else without data leaves it
    // after the end.
    rowsetPosition_ = position == 0 ? 0 : -1;
    return kQeSuccess;
  }
  // Set only after the new position is known, because a move to the next rowset needs the size of
  // the old one.
  lastRowsetSize_ = rowsetSize;
  rowsetPosition_ = position;
  diagnosticRow_ = 0;
  // Gives the diagnostics access to the current row and column, which change as the loop goes on.
  // They are unlinked after the loop so that later records do not carry these numbers.
  errors_.setRowColumnLinks(&diagnosticRow_, &diagnosticColumn_);
  SQLULEN reached = 0;
  size_t failed = 0;
  for (SQLULEN row = 0; row < rowsetSize; ++row) {
    // Must be set before the row is fetched: fetchNextRow uses it for the row limit and
    // transferBoundColumns for the bookmark.
    currentRow_ = static_cast<uint16_t>(row);
    uint16_t status = SQL_ROW_SUCCESS;
    QeStatus result = kQeSuccess;
    if (forwardOnly) {
      bool end = false;
      result = fetchNextRow(end);
      if (result == kQeSuccess && end) break;
    } else {
      result = fetchRowNumber(position + static_cast<SQLLEN>(row), status, false);
      if (result == kQeSuccess && status == SQL_ROW_NOROW) break;
    }
    // A deleted row has no values to deliver. With data retrieval switched off the cursor moves,
    // but the application's buffers stay as they are.
    if (result == kQeSuccess && (options_.flags & BaseStmtOptions::kOptionRetrieveData) != 0 &&
        status != SQL_ROW_DELETED)
      result = transferBoundColumns(row);
    if (result != kQeSuccess) {
      status = SQL_ROW_ERROR;
      ++failed;
      // SQLExtendedFetch marks each failed row with 01S01 beside its own records.
      if (caller == kCallerExtendedFetch) addOdbcWarning(kState01S01);
    }
    rowStatuses_[row] = status;
    // Failed rows count as reached: they occupy a place in the rowset and appear in the reported
    // number of rows.
    ++reached;
    ++diagnosticRow_;
  }
  errors_.setRowColumnLinks(nullptr, nullptr);
  if (rowsFetched != nullptr) *rowsFetched = reached;
  // No row at all means the start lay beyond the end. The application's status array is not
  // written in this case.
  if (reached == 0) {
    rowsetPosition_ = -1;
    noData = true;
    return kQeSuccess;
  }
  if (ird_->arrayStatusPointer != nullptr) {
    for (SQLULEN row = 0; row < rowsetSize; ++row) ird_->arrayStatusPointer[row] = rowStatuses_[row];
  }
  currentRow_ = 0;
  // The loop left a scrollable cursor on the last row it tried. It goes back to the first row,
  // where currentRow_ now says it stands, so that SQLGetData reads the right one. A rowset of one
  // row needs no move.
  if (!forwardOnly && rowsetSize > 1) {
    uint16_t status = SQL_ROW_SUCCESS;
    if (fetchRowNumber(position, status, false) != kQeSuccess) return kQeFailure;
  }
  // Row errors are reported with the rows that worked as warnings; only a
  // rowset where every row failed fails the call.
  if (failed == reached && caller != kCallerExtendedFetch) return kQeFailure;
  if (failed != 0) {
    for (size_t i = 0; i < errors_.count(); ++i) errors_.at(i)->makeWarning();
  }
  return kQeSuccess;
}

// Delivers the following row of a forward-only cursor. Reaching the end is a success with
// endOfData set; failure is kept for real errors.
QeStatus BaseStatement::fetchNextRow(bool& endOfData) {
  endOfData = false;
  // fetchRowset has already set the new position. With a limit of 25 and a rowset starting at row
  // 21, index 4 is row 25 and still fetched, while index 5 ends the data.
  if (options_.maxRows != 0 && rowsetPosition_ != 0 &&
      static_cast<SQLULEN>(rowsetPosition_ + currentRow_) > options_.maxRows) {
    endOfData = true;
    return kQeSuccess;
  }
  // Once the end was reported the source is not asked again.
  if ((flags_ & kStmtEndOfData) != 0) {
    endOfData = true;
    return kQeSuccess;
  }
  QeStatus fetched = catalog_ != nullptr ? catalog_->nextRow(endOfData) : fetchRow(endOfData);
  if (fetched != kQeSuccess) return kQeFailure;
  if (endOfData) flags_ |= kStmtEndOfData;
  return kQeSuccess;
}

// Every access by number comes through here, so the row limit holds for scrolling, counting and
// bookmarks alike. A row past the limit looks like a missing one: success with SQL_ROW_NOROW, not
// an error.
QeStatus BaseStatement::fetchRowNumber(SQLLEN row, uint16_t& status, bool lock) {
  if (options_.maxRows != 0 && row > static_cast<SQLLEN>(options_.maxRows)) {
    status = SQL_ROW_NOROW;
    return kQeSuccess;
  }
  if (catalog_ != nullptr) return catalog_->setRow(row, status);
  return fetchRandomRow(row, status, lock);
}

QeStatus BaseStatement::getNumRows(SQLLEN& count) {
  // Probes rows at growing powers of two, then halves the gap between the
  // last row found and the first one missing.
  auto exists = [this](SQLLEN row, bool& found) -> QeStatus {
    uint16_t status = SQL_ROW_NOROW;
    if (fetchRowNumber(row, status, false) != kQeSuccess) return kQeFailure;
    found = status != SQL_ROW_NOROW;
    return kQeSuccess;
  };
  // With 10 rows, the probes 1, 2 and 4 exist and 16 does not. Halving then finds 10, misses 13
  // and 11, and stops at 10. A deleted row counts as existing, so holes do not end the search. The
  // probing moves the cursor, so the caller has to position it afterwards.
  bool found = false;
  if (exists(1, found) != kQeSuccess) return kQeFailure;
  if (!found) {
    count = 0;
    return kQeSuccess;
  }
  const SQLLEN probes[] = {2, 4, 16, 256, 65536, 2147483647};
  SQLLEN low = 1;
  SQLLEN high = 0;
  for (SQLLEN probe : probes) {
    if (exists(probe, found) != kQeSuccess) return kQeFailure;
    if (!found) {
      high = probe;
      break;
    }
    low = probe;
  }
  // Even the largest probe was found, so that probe is returned as the count.
  if (high == 0) {
    count = low;
    return kQeSuccess;
  }
  // On each pass low is a row that exists and high one that does not, so when they are neighbours
  // low is the last row.
  while (high - low > 1) {
    SQLLEN middle = low + (high - low) / 2;
    if (exists(middle, found) != kQeSuccess) return kQeFailure;
    if (found) low = middle;
    else high = middle;
  }
  count = low;
  return kQeSuccess;
}

QeStatus BaseStatement::getCachedNumRows(SQLLEN& count) {
  // -1 means not counted yet. A failed count puts it back, so that a later call tries again and
  // does not use a half-made value.
  if (numRows_ == -1) {
    if (getNumRows(numRows_) != kQeSuccess) {
      numRows_ = -1;
      return kQeFailure;
    }
    if (options_.maxRows != 0 && numRows_ > static_cast<SQLLEN>(options_.maxRows))
      numRows_ = static_cast<SQLLEN>(options_.maxRows);
  }
  count = numRows_;
  return kQeSuccess;
}

void BaseStatement::boundElement(size_t column, SQLULEN row, void** data, SQLLEN** length, SQLLEN** indicator) {
  const BaseDescRecord& bound = ard_->record(column);
  // Read on every call, so an application can move all its bindings by changing one number between
  // fetches, without binding again.
  SQLLEN offset = ard_->bindOffsetPointer != nullptr ? *ard_->bindOffsetPointer : 0;
  *length = elementAt(bound.octetLengthPointer, row, ard_->bindType, sizeof(SQLLEN), offset);
  *indicator = elementAt(bound.indicatorPointer, row, ard_->bindType, sizeof(SQLLEN), offset);
  *data = elementAt(static_cast<char*>(bound.dataPointer), row, ard_->bindType, bound.octetLength, offset);
}

// Bookmarks are the rows' numbers in the result.
QeStatus BaseStatement::writeBookmark(SQLULEN row, SQLLEN number) {
  const BaseDescRecord& bound = ard_->record(0);
  void* data = nullptr;
  SQLLEN* length = nullptr;
  SQLLEN* indicator = nullptr;
  boundElement(0, row, &data, &length, &indicator);
  BaseOutString out(data, bound.octetLength, nullptr, length, indicator);
  // Four bytes, the size readBookmark insists on when the application hands the bookmark back.
  auto bookmark = static_cast<int32_t>(number);
  return baseValueToApplication(kInternalSLong, &bookmark, sizeof(bookmark), SQL_INTEGER,
                                bound.cType == SQL_C_DEFAULT ? SQL_C_SLONG : bound.cType, out, 0, isOdbc3());
}

// Copies the row the cursor stands on into element `row` of the bound arrays. A column that fails
// does not stop the others; the row as a whole is then reported as failed.
QeStatus BaseStatement::transferBoundColumns(SQLULEN row) {
  QeStatus result = kQeSuccess;
  // Without any records the unsigned subtraction wraps to the largest value, so the minimum is
  // highestBoundColumn_; the count test in the loop then stops it before a record is read.
  size_t last = std::min<size_t>(highestBoundColumn_, ard_->recordCount() - 1);
  for (size_t column = 0; column <= last && ard_->recordCount() > 0; ++column) {
    const BaseDescRecord& bound = ard_->record(column);
    if (bound.dataPointer == nullptr) continue;
    void* data = nullptr;
    SQLLEN* length = nullptr;
    SQLLEN* indicator = nullptr;
    boundElement(column, row, &data, &length, &indicator);
    BaseOutString out(data, bound.octetLength, nullptr, length, indicator);
    // Set before the conversion, so that a diagnostic posted by it names this column.
    diagnosticColumn_ = static_cast<int32_t>(column);
    // For column 0 the default type is passed on as it is, because it has no described column to
    // derive it from; writeBookmark settles it.
    SQLSMALLINT cType = bound.cType == SQL_C_DEFAULT && column != 0
                            ? BaseMapSqlTypeToCType(ird_->record(column).conciseType)
                            : bound.cType;
    // Bound columns are delivered from their first byte. The offset is shared with SQLGetData and
    // reaches the engine through columnData, so a leftover would cut off the beginning.
    pieceOffset_ = 0;
    if (column == 0) {
      // In a rowset starting at row 21 the third row has currentRow_ 2 and so bookmark 23.
      if (writeBookmark(row, rowsetPosition_ + currentRow_) != kQeSuccess) result = kQeFailure;
      continue;
    }
    if (baseGetData(static_cast<uint16_t>(column), cType, out) != kQeSuccess) result = kQeFailure;
  }
  diagnosticColumn_ = 0;
  pieceOffset_ = 0;
  return result;
}

SQLRETURN BaseStatement::fetchResult(QeStatus status, bool noData) {
  if (status != kQeSuccess) return standardExit(SQL_ERROR);
  if (noData) return standardExit(SQL_NO_DATA);
  return standardExit(SQL_SUCCESS);
}

// Always moves to the next rowset, for scrollable cursors too. A statement executed without a
// result answers 24000, one not executed HY010.
SQLRETURN BaseStatement::SQLFetch() {
  standardEntrance(SQL_API_SQLFETCH);
  if (state_ != STMT_CURSOR_OPEN) {
    addOdbcError(state_ == STMT_EXECUTED ? kState24000 : kStateHY010);
    return standardExit(SQL_ERROR);
  }
  bool noData = false;
  QeStatus status = fetchRowset(SQL_FETCH_NEXT, 0, ard_->arraySize, kCallerFetch, ird_->rowsProcessedPointer, noData);
  return fetchResult(status, noData);
}

// Takes its rowset size and outputs from the descriptors, as SQLFetch does, but lets the caller
// choose the direction.
SQLRETURN BaseStatement::SQLFetchScroll(SQLSMALLINT orientation, SQLLEN offset) {
  standardEntrance(SQL_API_SQLFETCHSCROLL);
  if (state_ != STMT_CURSOR_OPEN) {
    addOdbcError(state_ == STMT_EXECUTED ? kState24000 : kStateHY010);
    return standardExit(SQL_ERROR);
  }
  bool noData = false;
  QeStatus status =
      fetchRowset(orientation, offset, ard_->arraySize, kCallerFetchScroll, ird_->rowsProcessedPointer, noData);
  return fetchResult(status, noData);
}

// The ODBC 2 call has its own rowset size in the statement options, and takes the row count and
// status array as arguments and not from the descriptor.
SQLRETURN BaseStatement::SQLExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowsFetched,
                                          SQLUSMALLINT* rowStatus) {
  standardEntrance(SQL_API_SQLEXTENDEDFETCH);
  if (state_ != STMT_CURSOR_OPEN) {
    addOdbcError(state_ == STMT_EXECUTED ? kState24000 : kStateHY010);
    return standardExit(SQL_ERROR);
  }
  extendedFetchStatus_ = rowStatus;
  // fetchRowset writes the statuses through this field. It is not restored afterwards, so it goes
  // on pointing at the application's array.
  ird_->arrayStatusPointer = rowStatus;
  flags_ |= kStmtExtendedFetchRowset;
  bool noData = false;
  QeStatus status = fetchRowset(static_cast<SQLSMALLINT>(orientation), offset, options_.rowsetSize,
                                kCallerExtendedFetch, rowsFetched, noData);
  return fetchResult(status, noData);
}

// Reads one column of the current row and may be called repeatedly for a long value. The state
// between calls is the last column, its C type, the offset reached and the exhausted flag;
// fetchPreamble starts it over at the next fetch.
SQLRETURN BaseStatement::SQLGetData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,
                                    SQLLEN* lengthOrIndicator) {
  standardEntrance(SQL_API_SQLGETDATA);
  if (state_ != STMT_CURSOR_OPEN || rowsetPosition_ == 0 || rowsetPosition_ == -1) {
    addOdbcError(state_ == STMT_CURSOR_OPEN ? kState24000 : kStateHY010);
    return standardExit(SQL_ERROR);
  }
  // A forward-only cursor that has read several rows stands past the first of them and cannot go
  // back to deliver it.
  if (options_.cursorType == SQL_CURSOR_FORWARD_ONLY && lastRowsetSize_ > 1) {
    addOdbcError(kStateHY109);
    return standardExit(SQL_ERROR);
  }
  // A bookmark is a single number, so it takes no part in the tracking of pieces and can be read
  // any number of times.
  if (column == 0) {
    if (options_.useBookmarks == SQL_UB_OFF) {
      addOdbcError(kState07009);
      return standardExit(SQL_ERROR);
    }
    int32_t bookmark = static_cast<int32_t>(rowsetPosition_ + currentRow_);
    BaseOutString out(buffer, bufferLength, nullptr, lengthOrIndicator);
    QeStatus status = baseValueToApplication(kInternalSLong, &bookmark, sizeof(bookmark), SQL_INTEGER,
                                             cType == SQL_C_DEFAULT ? SQL_C_SLONG : cType, out, 0);
    return standardExit(status == kQeSuccess ? SQL_SUCCESS : SQL_ERROR);
  }
  if (column > numResultCols_) {
    addOdbcError(kState07009);
    return standardExit(SQL_ERROR);
  }
  // What the data source's SQL_GETDATA_EXTENSIONS allow, asked only for a
  // column that is bound or comes before the last one read.
  if (column <= highestBoundColumn_ || column < lastGetDataColumn_) {
    BaseInfoValue extensions;
    if (connection_->getInfo(SQL_GETDATA_EXTENSIONS, extensions) != kQeSuccess) return standardExit(SQL_ERROR);
    bool bound = column < ard_->recordCount() && ard_->record(column).dataPointer != nullptr;
    // With columns 1 and 4 bound, column 2 needs SQL_GD_ANY_COLUMN, and column 4 needs
    // SQL_GD_BOUND as well. Returning to a column before the last one read needs SQL_GD_ANY_ORDER.
    // Columns above 4 read in ascending order need none of them.
    if ((column <= highestBoundColumn_ && ((extensions.number & SQL_GD_ANY_COLUMN) == 0 ||
                                           (bound && (extensions.number & SQL_GD_BOUND) == 0))) ||
        (column < lastGetDataColumn_ && (extensions.number & SQL_GD_ANY_ORDER) == 0)) {
      addOdbcError(kState07009);
      return standardExit(SQL_ERROR);
    }
  }
  // Only a row that was fetched has values: a deleted or failed one gives HY109, a place past the
  // end of the data 24000.
  if (currentRow_ < rowStatuses_.size()) {
    uint16_t status = rowStatuses_[currentRow_];
    if (status == SQL_ROW_DELETED || status == SQL_ROW_ERROR) {
      addOdbcError(kStateHY109);
      return standardExit(SQL_ERROR);
    }
    if (status == SQL_ROW_NOROW) {
      addOdbcError(kState24000);
      return standardExit(SQL_ERROR);
    }
  }
  if (bufferLength < 0) {
    addOdbcError(kStateHY090);
    return standardExit(SQL_ERROR);
  }
  if (!isOdbc3() && cType >= SQL_DATE && cType <= SQL_TIMESTAMP) cType = static_cast<SQLSMALLINT>(cType + 82);
  SQLSMALLINT sqlType = ird_->record(column).conciseType;
  if (cType == SQL_C_DEFAULT) cType = BaseMapSqlTypeToCType(sqlType);
  if (column == lastGetDataColumn_) {
    // The whole value was delivered before. This answer ends the loop of an application that reads
    // until no data is left.
    if ((flags_ & kStmtGetDataExhausted) != 0) return standardExit(SQL_NO_DATA);
    // The offset was advanced by the rules of the earlier C type, so a value begun in one type
    // cannot be continued in another.
    if (pieceOffset_ != 0 && cType != lastGetDataCType_) {
      addOdbcError(kStateHY003);
      return standardExit(SQL_ERROR);
    }
  } else {
    // Any other column starts from its beginning, including one that was partly read earlier.
    lastGetDataColumn_ = column;
    pieceOffset_ = 0;
    flags_ &= ~kStmtGetDataExhausted;
  }
  if (baseCheckFetchConversion(column, sqlType, baseNarrowCType(cType)) != kQeSuccess) return standardExit(SQL_ERROR);
  BaseOutString out(buffer, bufferLength, nullptr, lengthOrIndicator);
  // Only a record posted by this read may decide whether the value was cut.
  size_t before = errors_.count();
  if (baseGetData(column, cType, out) != kQeSuccess) return standardExit(SQL_ERROR);
  BaseError* last = errors_.count() > before ? static_cast<BaseError*>(errors_.last()) : nullptr;
  if (last != nullptr && last->sqlState() == "01004") {
    // The next call goes on where this piece ended.
    SQLLEN piece = bufferLength - (cType == SQL_C_CHAR ? 1 : 0);
    // Leaves out the two-byte terminator and any odd byte: a buffer of 11 bytes holds a piece of
    // 8.
    if (cType == SQL_C_WCHAR) piece = (bufferLength - 2) & ~static_cast<SQLLEN>(1);
    // Binary data read as characters takes two hex digits per byte. A buffer of 101 holds 100
    // digits, so the offset advances by 50 bytes.
    if (cType == SQL_C_CHAR && (sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY))
      piece /= 2;
    pieceOffset_ += piece;
    lastGetDataCType_ = cType;
  } else {
    // Nothing was cut, so the value is complete and the next call for this column answers no data.
    flags_ |= kStmtGetDataExhausted;
  }
  return standardExit(SQL_SUCCESS);
}

// Catalog results are produced by catalog_ and get the offset as an argument; other results come
// from the engine's getData.
QeStatus BaseStatement::columnData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) {
  if (catalog_ != nullptr) return catalog_->getData(column, cType, out, pieceOffset_, isOdbc3());
  return getData(column, cType, out);
}

// Reads a column for both bound transfer and SQLGetData, adding the maximum length and the
// workaround for empty values to what columnData delivers.
QeStatus BaseStatement::baseGetData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) {
  SQLSMALLINT sqlType = ird_->record(column).conciseType;
  if (options_.maxLength != 0 && (sqlType == SQL_LONGVARCHAR || sqlType == SQL_LONGVARBINARY)) {
    // The value is cut silently at the maximum length.
    SQLLEN allowance = static_cast<SQLLEN>(options_.maxLength) - pieceOffset_;
    // What is left of the maximum, in buffer bytes. With a maximum of 100 and 60 bytes already
    // read, binary data as characters may still take 40 * 2 digits and the terminator, 81 in all.
    if (cType == SQL_C_CHAR) allowance = (sqlType == SQL_LONGVARBINARY ? allowance * 2 : allowance) + 1;
    if (allowance < 0) allowance = 0;
    // The limit matters only when it is tighter than the application's buffer; otherwise the
    // ordinary read below does the work.
    if (allowance < out.bufferLength()) {
      out.setBufferLength(allowance);
      // Marks where this read's records begin. They are removed afterwards, so SQLGetData finds no
      // 01004 and takes the value as complete, and no further piece is offered past the maximum.
      size_t before = errors_.count();
      if (columnData(column, cType, out) != kQeSuccess) return kQeFailure;
      while (errors_.count() > before) errors_.removeLast();
      if (out.lengthPointer() != nullptr && *out.lengthPointer() != SQL_NULL_DATA)
        *out.lengthPointer() = cType == SQL_C_CHAR ? allowance - 1 : allowance;
      return kQeSuccess;
    }
  }
  if (columnData(column, cType, out) != kQeSuccess) return kQeFailure;
  // Applications that cannot tell an empty value from NULL get NULL.
  if ((connection_->workArounds() & kWaEmptyIsNull) != 0 && out.lengthPointer() != nullptr &&
      *out.lengthPointer() == 0)
    return out.setNull();
  return kQeSuccess;
}
