// INSERT, UPDATE and DELETE. Each is rewritten into a query and compiled by
// the SELECT compiler: DELETE FROM t WHERE c becomes SELECT 1 FROM t WHERE c,
// UPDATE t SET a = x, b = y WHERE c becomes SELECT x, y FROM t WHERE c, and
// the values of INSERT ... VALUES (x, y) become a query of one row. Running
// the statement reads every row of the query first (each with the record of
// the target table it came from), then changes the records through the
// table source's changing side. Values are converted to their column's type
// and fitted to it before they are stored; a marker standing alone as a
// value takes its column's type.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flat_column_fit.h"
#include "flat_record_changes.h"
#include "flat_select_compiler.h"
#include "flat_statement_kind.h"

class FlatChangeStatement {
 public:
  explicit FlatChangeStatement(FlatTableCatalog* catalog);
  ~FlatChangeStatement();

  // Parses and compiles the statement of this kind (kInsert, kUpdate or
  // kDelete); a failure has queued its diagnostic.
  [[nodiscard]] QeStatus compile(const std::string& text, FlatStatementKind kind);
  // The query that carries the statement's markers and values.
  FlatResultSetGlobalInfo& query() { return *query_; }
  void setCancelSource(const FlatCancelSource* source) { query_->setCancelSource(source); }
  // A fraction an integer column would drop warns (the default) or refuses
  // the value.
  void setFractionLoss(FlatFractionLoss loss) { fractionLoss_ = loss; }
  // Runs the statement once with the markers' current values; rows are the
  // records changed.
  [[nodiscard]] QeStatus execute(uint32_t* rows);
  // After an UPDATE or INSERT that changed one record: the values stored in
  // it, by field name (an INSERT's fields not named are NULL); else empty.
  using NamedValues = std::vector<std::pair<std::string, FlatRowValue>>;
  const NamedValues& storedValues() const { return storedValues_; }

 private:
  class TargetCatalog;
  [[nodiscard]] QeStatus compileDelete(const std::string& text);
  [[nodiscard]] QeStatus compileUpdate(const std::string& text);
  [[nodiscard]] QeStatus compileInsert(const std::string& text);
  // Points the targets at the fields of the table by name (42S22 3903 for a
  // missing one); an empty list names every field in order.
  [[nodiscard]] QeStatus resolveTargets(const std::vector<FlatColumnDesc>& fields,
                                        const std::vector<std::string>& names);
  // Gives each value that is a marker alone its target column's type.
  void typeValueMarkers();
  // Converts a value to its target column's kind and fits it to the column
  // (22003 out of range, 22001 too long, a fraction an integer drops as
  // setFractionLoss says).
  [[nodiscard]] QeStatus convertValue(const FlatRowValue& value, size_t target, FlatRowValue* stored) const;
  [[nodiscard]] QeStatus convertKind(const FlatRowValue& value, size_t target, FlatRowValue* stored) const;

  FlatTableCatalog* catalog_;
  std::unique_ptr<TargetCatalog> targetCatalog_;
  std::unique_ptr<FlatResultSetGlobalInfo> query_;
  FlatStatementKind kind_ = FlatStatementKind::kDelete;
  std::string tableName_;
  // INSERT: the table the rows go into (UPDATE and DELETE change the table
  // their query reads).
  std::unique_ptr<FlatTableSource> insertTarget_;
  std::vector<uint16_t> targets_;         // field numbers
  std::vector<int16_t> targetTypes_;      // their SQL types
  std::vector<FlatColumnDesc> targetColumns_;
  NamedValues storedValues_;
  std::vector<long> valueMarkers_;        // per value: the marker it is alone, or -1
  bool insertFromQuery_ = false;
  FlatFractionLoss fractionLoss_ = FlatFractionLoss::kWarn;
};
