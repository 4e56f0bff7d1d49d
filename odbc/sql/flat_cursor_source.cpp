// Table sources over table cursors.
#include "flat_cursor_source.h"

// Presents a table cursor to queries as a source of rows. The catalog opens a cursor by table name
// and hands it to a source, which reads the column descriptions once, at construction, and keeps
// them. Rows are then pulled one at a time: the first pull after opening or rewinding asks for the
// first record, later pulls step on from it, and the fields of a record become one row in column
// order.
FlatCursorTableSource::FlatCursorTableSource(FlatCursor* cursor) : cursor_(cursor) {
  uint16_t count = cursor_->getNumFields();
  for (uint16_t field = 0; field < count; ++field) {
    FlatColumnDesc column;
    const char* name = cursor_->getFieldName(field);
    column.name = name != nullptr ? name : "";
    column.sqlType = cursor_->getFieldSqlType(field);
    column.precision = cursor_->getFieldPrecision(field);
    columns_.push_back(column);
  }
}

QeStatus FlatCursorTableSource::rewind() {
  started_ = false;
  return cursor_->resetCursor();
}

QeStatus FlatCursorTableSource::nextRow(FlatRow* row, bool* end) {
  unsigned endFlag = 0;
  QeStatus status = started_ ? cursor_->getNextRecord(&endFlag) : cursor_->getNewFirstRecord(&endFlag, nullptr);
  started_ = true;
  if (status != kQeSuccess) return kQeFailure;
  *end = endFlag != 0;
  if (*end) return kQeSuccess;
  // Cleared only once a record is there: at the end of the table, or when the read fails, the
  // caller's row keeps its old contents.
  row->clear();
  for (uint16_t field = 0; field < columns_.size(); ++field) {
    FlatDataValue value;
    if (cursor_->getFieldData(field, &value) != kQeSuccess) return kQeFailure;
    row->push_back(flatRowValueOf(value));
  }
  return kQeSuccess;
}

std::unique_ptr<FlatTableSource> FlatConnectionCatalog::openTable(const std::string& name) {
  FlatCursor* cursor = nullptr;
  if (connection_->openCursor(&cursor, nullptr, nullptr, name.c_str(), nullptr, 0) != kQeSuccess) return nullptr;
  return std::make_unique<FlatCursorTableSource>(cursor);
}
