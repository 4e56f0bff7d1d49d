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
#include <vector>

#include "base_convert.h"
#include "flat_data_value.h"
#include "qe_status.h"

struct FlatRowValue {
  bool isNull = true;
  InternalType internalType = kInternalChar;
  std::string bytes;  // the value in its internal form (a double for numbers)
};
using FlatRow = std::vector<FlatRowValue>;

// Points a value at a row value's bytes (not owned) for the evaluator.
void flatBorrowRowValue(const FlatRowValue& entry, FlatDataValue* value);

// Copies a value (which may point into the evaluation stack) into a row value.
FlatRowValue flatRowValueOf(const FlatDataValue& value);
// Orders two values: NULL first, then numbers, then text (bytewise).
int flatCompareRowValues(const FlatRowValue& left, const FlatRowValue& right);

struct FlatColumnDesc {
  std::string table;  // the alias (or name) of the table it comes from
  std::string name;
  int16_t sqlType = SQL_VARCHAR;
  SQLULEN precision = 254;
};

class FlatTableSource {
 public:
  virtual ~FlatTableSource() = default;
  virtual const std::vector<FlatColumnDesc>& columns() const = 0;
  virtual QeStatus rewind() = 0;
  // Fills row with the next record; *end is true after the last.
  virtual QeStatus nextRow(FlatRow* row, bool* end) = 0;
  // Index lookup: when the field has an index, seekEqual makes the
  // following nextRow calls deliver only the records whose field equals the
  // key (rewind returns to the whole table). The name goes into plans.
  virtual bool hasIndexOn(uint16_t) const { return false; }
  virtual std::string indexName(uint16_t) const { return ""; }
  virtual QeStatus seekEqual(uint16_t field, const FlatRowValue& key);
};

// Opens a table by name for a query; a null result has queued a diagnostic.
class FlatTableCatalog {
 public:
  virtual ~FlatTableCatalog() = default;
  virtual std::unique_ptr<FlatTableSource> openTable(const std::string& name) = 0;
};

class FlatResultSet {
 public:
  virtual ~FlatResultSet() = default;
  virtual QeStatus open() = 0;
  virtual QeStatus fetch(bool* end) = 0;
  const FlatRow& row() const { return row_; }
  // The plan report: this operator's lines at the indentation, its
  // children's at five more; every line ends in CR LF.
  virtual void dump(std::string* out, int indent) const = 0;

  std::vector<FlatColumnDesc> columns;
  // Columns beyond this count are carried for sorting only.
  size_t visibleColumns = 0;

 protected:
  FlatRow row_;
};

// One plan line; the result columns with the closing dashes.
void flatPlanLine(std::string* out, int indent, const std::string& text);
void flatPlanColumns(std::string* out, int indent, const FlatResultSet& set);

using FlatResultSetPtr = std::unique_ptr<FlatResultSet>;
