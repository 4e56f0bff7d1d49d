// Queries over the engine connection's tables: a table source that reads
// through a table cursor (scan protocol: getNewFirstRecord, getFieldData,
// getNextRecord until the end flag) and a catalog that opens such cursors
// with the connection's openCursor.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flat_connection.h"
#include "flat_cursor.h"
#include "flat_result_set.h"

class FlatCursorTableSource : public FlatTableSource {
 public:
  // Takes ownership of the opened cursor.
  explicit FlatCursorTableSource(FlatCursor* cursor);

  const std::vector<FlatColumnDesc>& columns() const override { return columns_; }
  QeStatus rewind() override;
  QeStatus nextRow(FlatRow* row, bool* end) override;

 private:
  std::unique_ptr<FlatCursor> cursor_;
  std::vector<FlatColumnDesc> columns_;
  bool started_ = false;
};

class FlatConnectionCatalog : public FlatTableCatalog {
 public:
  explicit FlatConnectionCatalog(FlatConnection* connection) : connection_(connection) {}
  std::unique_ptr<FlatTableSource> openTable(const std::string& name) override;

 private:
  FlatConnection* connection_;
};
