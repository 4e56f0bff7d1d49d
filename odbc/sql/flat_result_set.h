// The result-set operators a query is built from. Each operator delivers
// rows one at a time: open() (re)starts it, fetch() moves to the next row
// and row() shows it. Rows are vectors of owned values so that operators
// which must hold rows (sorting, duplicate removal) keep them safely.
//
// Tables are reached through FlatTableSource, the narrow reading side of a
// table cursor: column descriptions, a rewind and the next row.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base_convert.h"
#include "flat_data_value.h"
#include "qe_status.h"

struct FlatRowValue {
  bool isNull = true;
  InternalType internalType = kInternalChar;
  std::string bytes;  // the value in its internal form (a double for numbers)
  // A NULL that stands for a stored value the source could not hold: the
  // warning the application gets when it reads this column of the row
  // (not when a row is merely passed over or another column read).
  std::shared_ptr<const std::string> unreadable;
};
using FlatRow = std::vector<FlatRowValue>;

// Points a value at a row value's bytes (not owned) for the evaluator.
void flatBorrowRowValue(const FlatRowValue& entry, FlatDataValue* value);

// A number as a row value.
FlatRowValue flatNumberValue(double number);

// Copies a value (which may point into the evaluation stack) into a row value.
FlatRowValue flatRowValueOf(const FlatDataValue& value);
// Orders two values: NULL first, then numbers, then text (bytewise, a
// shorter text before a longer one it starts). Index scans deliver keys in
// this order.
int flatCompareRowValues(const FlatRowValue& left, const FlatRowValue& right);

struct FlatColumnDesc {
  // The parts in their order; those left out at the end keep their
  // defaults (a computed VARCHAR(254) column of no table).
  FlatColumnDesc(std::string tableName = {}, std::string columnName = {}, int16_t type = SQL_VARCHAR,
                 SQLULEN size = 254, std::string base = {})
      : table(std::move(tableName)), name(std::move(columnName)), sqlType(type), precision(size),
        baseName(std::move(base)) {}

  std::string table;  // the alias (or name) of the table it comes from
  std::string name;
  int16_t sqlType = SQL_VARCHAR;
  SQLULEN precision = 254;
  // A query's result column that reads a table's column as it stands names
  // that column here; empty for a computed value.
  std::string baseName;
};

// One index of a table source. Its key parts are fields in ascending order;
// NULL keys are in the index and come first.
struct FlatIndexInfo {
  std::string name;
  std::vector<uint16_t> keyFields;
  uint16_t kind = 3;   // 1 clustered, 2 hashed, 3 other
  uint16_t flags = 0;  // bit 0 primary key, bit 1 unique, bit 2 the row id
  // An index that finds equal keys but keeps its keys in an order of its
  // own: it bounds a scan only by "=" and IS NULL and never delivers the
  // order of an ORDER BY.
  bool equalityOnly = false;
};

struct FlatIndexRange;
class FlatRecordChanges;

class FlatTableSource {
 public:
  virtual ~FlatTableSource() = default;
  virtual const std::vector<FlatColumnDesc>& columns() const = 0;
  virtual QeStatus rewind() = 0;
  // Fills row with the next record; *end is true after the last.
  virtual QeStatus nextRow(FlatRow* row, bool* end) = 0;
  // The same without a copy where the source keeps its rows: *row stays
  // valid until the next call. By default a copy into a buffer of the source.
  virtual QeStatus nextRowInPlace(const FlatRow** row, bool* end);
  // The optimizer's estimate of the number of records.
  virtual uint32_t estimatedRowCount() const { return 1001; }
  // The indexes, numbered from 0.
  virtual size_t indexCount() const { return 0; }
  virtual const FlatIndexInfo* indexInfo(size_t) const { return nullptr; }
  // Starts an index scan: the following nextRow calls deliver the records
  // in the index's key order (flatCompareRowValues part by part, records
  // with equal keys in table order), from the first record whose leading
  // key parts are not below startKey (an empty key starts at the first
  // record). rewind returns to the whole table in table order.
  virtual QeStatus seekIndex(size_t index, const FlatRow& startKey);
  // Starts the scan of one index range; the following nextRow calls deliver
  // at least the records inside its limits, in the index's key order. By
  // default seekIndex at the range's start key; a source that can narrow
  // the scan by the limits themselves (a remote find) overrides it.
  virtual QeStatus seekIndexRange(const FlatIndexRange& range);
  // What starting one index range costs beyond the records it reads, in
  // records: nothing for a source at hand; a source that sends a request
  // for each range answers the records one request could have brought.
  virtual float seekCost() const { return 0; }
  // The source's side of INSERT, UPDATE and DELETE; none for a read-only one.
  virtual FlatRecordChanges* recordChanges() { return nullptr; }
  // A key of the record the last nextRow delivered that a later opening of
  // the same table knows it by, so that a cursor can read it again as it is
  // then; false when the source has none (the rows are shown as read).
  virtual bool recordKey(uint64_t* key) const { return false; }
  // The record of that key as the table holds it now; *found is false when
  // it is gone.
  virtual QeStatus readRecord(uint64_t key, FlatRow* row, bool* found) {
    *found = false;
    return kQeSuccess;
  }

 private:
  FlatRow fetched_;
};

// Opens a table by name for a query; a null result has queued a diagnostic.
class FlatTableCatalog {
 public:
  virtual ~FlatTableCatalog() = default;
  virtual std::unique_ptr<FlatTableSource> openTable(const std::string& name) = 0;
  // The names of the tables it can open, for the catalog functions; a
  // failure has queued its diagnostic. None by default.
  virtual QeStatus listTables(std::vector<std::string>* names) {
    names->clear();
    return kQeSuccess;
  }
  // Ends the changes made through the catalog's tables since the last end:
  // keeps them (commit) or forgets them (rollback). A catalog whose tables
  // take changes at once has nothing to end.
  [[nodiscard]] virtual QeStatus endChanges(bool keep) { return kQeSuccess; }
};

class FlatResultSet {
 public:
  virtual ~FlatResultSet() = default;
  virtual QeStatus open() = 0;
  virtual QeStatus fetch(bool* end) = 0;
  const FlatRow& row() const { return *current_; }
  // The plan report: this operator's lines at the indentation, its
  // children's at five more; every line ends in CR LF.
  virtual void dump(std::string* out, int indent) const = 0;

  std::vector<FlatColumnDesc> columns;
  // Columns beyond this count are carried for sorting only.
  size_t visibleColumns = 0;

 protected:
  FlatRow row_;
  // The row that row() shows: row_ unless the operator passes on a row
  // that another operator or the table source holds.
  const FlatRow* current_ = &row_;
};

// One plan line; the result columns with the closing dashes.
void flatPlanLine(std::string* out, int indent, const std::string& text);
void flatPlanColumns(std::string* out, int indent, const FlatResultSet& set);

using FlatResultSetPtr = std::unique_ptr<FlatResultSet>;
