// Reading a table by scan or index lookup and testing its filter.
#include "flat_table_access.h"

namespace {

// The cost of one record of a scan, relative to one record reached
// through an index.
constexpr float kScanCostPerRecord = 0.6f;

}  // namespace

// The scopes keep pointers to this object's own columns and row, so the object must stay at one
// address once built.
FlatTableAccess::FlatTableAccess(std::unique_ptr<FlatTableSource> source, const std::string& name,
                                 const std::string& alias)
    : source_(std::move(source)), name_(name), alias_(alias) {
  // Reads the member, since the parameter was emptied by the move above.
  columns = source_->columns();
  for (FlatColumnDesc& column : columns) column.table = alias.empty() ? name : alias;
  visibleColumns = columns.size();
  scope_.columns = &columns;
  scope_.current = &row_;
}

void FlatTableAccess::setQuery(FlatResultSetGlobalInfo* query, const FlatColumnScope* enclosing) {
  for (FlatColumnScope* scope : {&scope_, &joinedScope_, &outerScope_}) {
    scope->query = query;
    scope->outer = enclosing;
  }
}

// Asks the condition about enclosing columns before it is moved into the filter, where the pointer
// is no longer usable.
void FlatTableAccess::addFilter(std::unique_ptr<FlatPredicate> condition, FlatOpStreamGlobalInfo* context) {
  readsEnclosingRow_ = readsEnclosingRow_ || condition->readsEnclosingColumns();
  condition->bind(context, &scope_);
  whereFilter_.children.push_back(std::move(condition));
}

void FlatTableAccess::addOuterFilter(std::unique_ptr<FlatPredicate> condition, FlatOpStreamGlobalInfo* context,
                                     const FlatResultSet* outer) {
  // Only the first call sets up the outer side; later calls must name the same outer input, as
  // theirs is not looked at.
  if (outer_ == nullptr) {
    outer_ = outer;
    joinedColumns_ = outer->columns;
    // With 3 outer columns and 2 here, the outer ones take places 0 to 2 and this table's 3 and 4;
    // fetch joins the rows in the same order.
    joinedColumns_.insert(joinedColumns_.end(), columns.begin(), columns.end());
    joinedScope_.columns = &joinedColumns_;
    joinedScope_.current = &joined_;
    outerScope_.columns = &joinedColumns_;
    outerRows_ = {&outerFilter_, static_cast<uint16_t>(outer->columns.size()), context, &outerScope_};
  }
  condition->bind(context, &joinedScope_);
  outerFilter_.children.push_back(std::move(condition));
}

std::vector<std::unique_ptr<FlatPredicate>> FlatTableAccess::takeOuterFilter(bool keepOuterRow) {
  std::vector<std::unique_ptr<FlatPredicate>> terms;
  if (keepOuterRow) {
    terms = std::move(outerFilter_.children);
    outerFilter_.children.clear();
    return terms;
  }
  if (lookUp_ != nullptr && lookUp_->readsOuterRows()) return {};
  terms = std::move(outerFilter_.children);
  outerFilter_.children.clear();
  // Without an outer input fetch no longer touches its row, and a later addOuterFilter sets
  // everything up again.
  outer_ = nullptr;
  outerRows_ = FlatOuterRows();
  return terms;
}

float FlatTableAccess::scanCost() const {
  float cost = static_cast<float>(source_->estimatedRowCount()) * kScanCostPerRecord;
  // An estimate of 1000 records costs 600; an empty or one-record table is raised to 1.
  return cost < 1 ? 1.0f : cost;
}

QeStatus FlatTableAccess::open() {
  // Makes the next fetch ask the look-up for its first record again, so reopening restarts an
  // index lookup as well as a scan.
  started_ = false;
  return source_->rewind();
}

QeStatus FlatTableAccess::fetch(bool* end) {
  for (;;) {
    QeStatus status = kQeSuccess;
    const FlatRow* record = nullptr;
    // Set before the look-up is asked, because its limits may be computed from this row.
    if (outer_ != nullptr) outerScope_.current = &outer_->row();
    if (lookUp_ == nullptr) status = source_->nextRowInPlace(&record, end);
    else status = started_ ? lookUp_->next(&record, end) : lookUp_->first(&record, end);
    started_ = true;
    if (status != kQeSuccess) return kQeFailure;
    if (*end) return kQeSuccess;
    // The record is shown where the source holds it, without a copy.
    current_ = record;
    // Must precede the evaluation, as the conditions read their values through this scope.
    scope_.current = record;
    bool passes = true;
    if (whereFilter_.evaluate(&passes) != kQeSuccess) return kQeFailure;
    // The joined row is copied together only for records that passed the table's own conditions,
    // which spares the copy for the rest.
    if (passes && outer_ != nullptr && !outerFilter_.children.empty()) {
      const FlatRow& outerRow = outer_->row();
      joined_.assign(outerRow.begin(), outerRow.end());
      joined_.insert(joined_.end(), record->begin(), record->end());
      if (outerFilter_.evaluate(&passes) != kQeSuccess) return kQeFailure;
    }
    if (passes) return kQeSuccess;
  }
}

void FlatTableAccess::dump(std::string* out, int indent) const {
  flatPlanLine(out, indent, "Table Access: " + name_ + (alias_.empty() ? "" : "   " + alias_));
  if (lookUp_ == nullptr) {
    flatPlanLine(out, indent, "Implementation: Table Scan ");
  } else {
    flatPlanLine(out, indent, "Implementation: Index Lookup ");
    lookUp_->ranges().dump(out, indent, name_, columns);
  }
  flatPlanLine(out, indent, "WhereFilter:");
  // Both lists are one AND of conditions.
  size_t count = whereFilter_.children.size() + outerFilter_.children.size();
  // A single condition is printed at the given indent; two or more go under an "And:" line, 5
  // columns further in.
  int at = indent;
  if (count > 1) {
    flatPlanLine(out, indent + 5, "And:");
    at = indent + 5;
  }
  for (const FlatPredicate* filter : {&whereFilter_, &outerFilter_})
    for (const auto& child : filter->children) child->dump(out, at);
  flatPlanColumns(out, indent, *this);
}
