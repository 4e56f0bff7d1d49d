// The table access operator: the leaf of every plan. It reads one table of
// the FROM clause through its table source, either in table order (a table
// scan) or through index ranges (an index lookup), and delivers only the
// records that pass its filter: the conditions of the WHERE clause that the
// optimizer moves down to it. On the inner side of a join these include the
// conditions that also read the tables before it; they are tested with the
// outer input's current row, and an index lookup takes its limits from it,
// so that each outer row looks its partners up instead of scanning.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flat_index_range.h"
#include "flat_predicate.h"
#include "flat_result_set.h"

class FlatTableAccess : public FlatResultSet {
 public:
  FlatTableAccess(std::unique_ptr<FlatTableSource> source, const std::string& name, const std::string& alias);
  QeStatus open() override;
  QeStatus fetch(bool* end) override;
  void dump(std::string* out, int indent) const override;

  FlatTableSource& source() const { return *source_; }
  const std::string& name() const { return name_; }
  // The query whose cancel requests the conditions notice as they read
  // records (they are part of its WHERE clause), and the scope of the
  // enclosing query's row for a subquery's conditions that read it.
  void setQuery(FlatResultSetGlobalInfo* query, const FlatColumnScope* enclosing = nullptr);
  // Whether a condition of its own reads the enclosing query's row, so
  // that its records change with that row.
  bool readsEnclosingRow() const { return readsEnclosingRow_; }
  // Takes over a condition over this table's columns.
  void addFilter(std::unique_ptr<FlatPredicate> condition, FlatOpStreamGlobalInfo* context);
  const FlatPredicate& whereFilter() const { return whereFilter_; }
  // Takes over a condition that also reads the outer input's row: its column
  // items number the outer row's columns, then this table's.
  void addOuterFilter(std::unique_ptr<FlatPredicate> condition, FlatOpStreamGlobalInfo* context,
                      const FlatResultSet* outer);
  // The outer conditions for index ranges, or none.
  const FlatOuterRows* outerRows() const { return outerRows_.condition != nullptr ? &outerRows_ : nullptr; }
  // Hands the outer conditions back (for an operator that reads this table
  // once for all outer rows and must test them itself); the access then
  // tests only its own. Nothing is handed back while an index lookup takes
  // limits from the outer rows, unless keepOuterRow: then the access keeps
  // reading the outer row for those limits.
  std::vector<std::unique_ptr<FlatPredicate>> takeOuterFilter(bool keepOuterRow = false);
  // Replaces the table scan by an index lookup.
  void setIndexLookUp(std::unique_ptr<FlatIndexLookUp> lookUp) { lookUp_ = std::move(lookUp); }
  std::unique_ptr<FlatIndexLookUp> takeIndexLookUp() { return std::move(lookUp_); }
  const FlatIndexLookUp* indexLookUp() const { return lookUp_.get(); }
  bool usesIndex() const { return lookUp_ != nullptr; }
  // The cost of reading every record in table order.
  float scanCost() const;

 private:
  std::unique_ptr<FlatTableSource> source_;
  std::string name_, alias_;
  FlatColumnScope scope_;
  FlatPredicate whereFilter_;  // an AND node
  // The conditions over the outer row and this record, their columns and
  // the joined row they are tested on; the scope of limit values.
  const FlatResultSet* outer_ = nullptr;
  FlatPredicate outerFilter_;  // an AND node
  std::vector<FlatColumnDesc> joinedColumns_;
  FlatRow joined_;
  FlatColumnScope joinedScope_;
  FlatColumnScope outerScope_;
  FlatOuterRows outerRows_;
  std::unique_ptr<FlatIndexLookUp> lookUp_;
  bool started_ = false;
  bool readsEnclosingRow_ = false;
};
