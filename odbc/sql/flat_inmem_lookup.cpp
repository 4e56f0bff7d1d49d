// The in-memory lookup and its placement on the inner sides of joins.
#include "flat_inmem_lookup.h"

#include <algorithm>
#include <cstring>

#include "flat_index_range.h"
#include "flat_op_stream.h"
#include "flat_operators.h"
#include "flat_optimizer.h"
#include "flat_table_access.h"

namespace {

// The index key of a value: numbers by value (so that 0 and -0 meet),
// text by its bytes. NULL has no key: it equals nothing.
std::string keyOf(const FlatRowValue& value) {
  if (value.internalType != kInternalDouble || value.bytes.size() != sizeof(double)) return value.bytes;
  double number;
  std::memcpy(&number, value.bytes.data(), sizeof number);
  if (number == 0) number = 0;
  return std::string(reinterpret_cast<const char*>(&number), sizeof number);
}

}  // namespace

FlatInMemLookUp::FlatInMemLookUp(FlatResultSetPtr child, uint16_t innerColumn, const FlatResultSet* outer,
                                 uint16_t outerColumn, const uint32_t* executions)
    : child_(std::move(child)), innerColumn_(innerColumn), outer_(outer), outerColumn_(outerColumn),
      executions_(executions) {
  columns = child_->columns;
  visibleColumns = child_->visibleColumns;
}

QeStatus FlatInMemLookUp::build() {
  rows_.clear();
  index_.clear();
  if (child_->open() != kQeSuccess) return kQeFailure;
  for (;;) {
    bool end = false;
    if (child_->fetch(&end) != kQeSuccess) return kQeFailure;
    if (end) break;
    const FlatRow& row = child_->row();
    if (!row[innerColumn_].isNull) index_[keyOf(row[innerColumn_])].push_back(rows_.size());
    rows_.push_back(row);
  }
  built_ = true;
  builtFor_ = *executions_;
  ++builds_;
  return kQeSuccess;
}

void FlatInMemLookUp::findFirst(FlatTableAccess* access, uint32_t limit) {
  findsAccess_ = access;
  findLimit_ = limit;
}

bool FlatInMemLookUp::findsNow() {
  if (findsAccess_ == nullptr) return false;
  if (findingFor_ != *executions_) {
    // A new execution finds first again, through the access's own lookup.
    findingFor_ = *executions_;
    findsMade_ = 0;
    if (finds_ != nullptr) findsAccess_->setIndexLookUp(std::move(finds_));
  }
  if (findsMade_ < findLimit_) {
    ++findsMade_;
    return true;
  }
  // Enough finds: from now on the table is read whole, without its lookup.
  if (finds_ == nullptr) finds_ = findsAccess_->takeIndexLookUp();
  return false;
}

QeStatus FlatInMemLookUp::open() {
  passing_ = findsNow();
  if (passing_) return child_->open();
  current_ = &row_;
  if ((!built_ || builtFor_ != *executions_) && build() != kQeSuccess) return kQeFailure;
  matches_ = nullptr;
  next_ = 0;
  const FlatRow& outerRow = outer_->row();
  if (outerColumn_ >= outerRow.size() || outerRow[outerColumn_].isNull) return kQeSuccess;
  auto found = index_.find(keyOf(outerRow[outerColumn_]));
  if (found != index_.end()) matches_ = &found->second;
  return kQeSuccess;
}

QeStatus FlatInMemLookUp::fetch(bool* end) {
  if (passing_) {
    if (child_->fetch(end) != kQeSuccess) return kQeFailure;
    current_ = &child_->row();
    return kQeSuccess;
  }
  *end = matches_ == nullptr || next_ >= matches_->size();
  if (!*end) row_ = rows_[(*matches_)[next_++]];
  return kQeSuccess;
}

void FlatInMemLookUp::dump(std::string* out, int indent) const {
  // One range: the key equals the outer row's value. The lookup tests
  // nothing else itself (the join above it tests the join conditions).
  const FlatColumnDesc& inner = columns[innerColumn_];
  const FlatColumnDesc& outer = outer_->columns[outerColumn_];
  flatPlanLine(out, indent, "In Mem Index:");
  if (findsAccess_ != nullptr)
    flatPlanLine(out, indent + 3, "Finds first for " + std::to_string(findLimit_) + " outer rows");
  flatPlanLine(out, indent, "IndexRangeDesc:");
  flatPlanLine(out, indent + 3, "Range 1:");
  flatPlanLine(out, indent + 6, "IndexDesc:");
  flatPlanLine(out, indent + 6, "Bounds:");
  flatPlanLine(out, indent + 6, "Lower IndexLimit: Operator: = OpStream: ");
  flatPlanLine(out, indent + 9, outer.table + "." + outer.name + " ");
  flatPlanLine(out, indent + 6, "Upper IndexLimit: None");
  flatPlanLine(out, indent, "Index Expressions :");
  flatPlanLine(out, indent + 3, inner.table + "." + inner.name + " ");
  flatPlanLine(out, indent, "Filter:");
  flatPlanColumns(out, indent, *this);
  child_->dump(out, indent + 5);
}

namespace {

bool isNumberType(int16_t type) {
  switch (type) {
    case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT: case SQL_BIGINT: case SQL_DOUBLE: case SQL_FLOAT:
    case SQL_REAL: case SQL_DECIMAL: case SQL_NUMERIC:
      return true;
    default:
      return false;
  }
}

// Two columns whose equality the index answers as the evaluator does.
bool comparableExactly(const FlatColumnDesc& a, const FlatColumnDesc& b) {
  return (isNumberType(a.sqlType) && isNumberType(b.sqlType)) || (a.sqlType == SQL_VARCHAR && b.sqlType == SQL_VARCHAR);
}

// An equality of two columns of the query's own rows among the terms, as
// a pair of column numbers.
void equalities(const FlatPredicate& terms, std::vector<std::pair<uint16_t, uint16_t>>* found) {
  for (const auto& term : terms.children) {
    if (!term->isLeaf()) continue;
    const unsigned char* node = term->leafNode();
    if (node[2] != kOpEqual) continue;
    const unsigned char* left = operandOf(node, 1);
    const unsigned char* right = operandOf(node, 2);
    if (left == nullptr || right == nullptr || left[2] != kOpGetField || right[2] != kOpGetField) continue;
    // Source 1 is the query's own row; others belong to enclosing queries.
    if (flatColumnSource(left) != 1 || flatColumnSource(right) != 1) continue;
    found->push_back({flatColumnNumber(left), flatColumnNumber(right)});
  }
}

// An inner table looked up by the outer row's values starts one index range
// per outer row; where each start is a request to a server, the in-memory
// lookup lets it find first and reads the table once only for joins with
// more outer rows than the table has pages.
bool findsAreRequests(const FlatTableAccess& access) {
  return access.usesIndex() && access.indexLookUp()->readsOuterRows() && access.source().seekCost() > 0;
}

}  // namespace

void flatConsiderInMemLookUps(FlatResultSet* from, FlatOpStreamGlobalInfo* context, const uint32_t* executions) {
  // Text compared by the language's collation may be equal without equal bytes.
  if ((context->flags & kFlatInternationalSort) != 0) return;
  while (auto* filter = dynamic_cast<FlatFilter*>(from)) from = filter->input();
  // The joins are left-deep: each join's columns are its left input's,
  // then its inner table's.
  for (auto* join = dynamic_cast<FlatJoin*>(from); join != nullptr; join = dynamic_cast<FlatJoin*>(join->left())) {
    auto* access = dynamic_cast<FlatTableAccess*>(join->right());
    // A table whose index range takes its limits from the outer row is
    // already looked up, unless each lookup is a request (then it finds
    // first, below); one read through a range of its own is read once
    // (that range kept) instead of once per outer row.
    // Nor is one whose records change with the enclosing query's row: they
    // are kept for the whole execution.
    if (access == nullptr || access->outerRows() == nullptr || access->readsEnclosingRow()) continue;
    bool finding = findsAreRequests(*access);
    if (access->usesIndex() && access->indexLookUp()->readsOuterRows() && !finding) continue;
    // The outer conditions number the outer row's columns, then the inner
    // table's, as the join does.
    const FlatOuterRows& outer = *access->outerRows();
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    equalities(*outer.condition, &pairs);
    size_t innerStart = outer.columnCount;
    const std::vector<FlatColumnDesc>& all = join->columns;
    for (auto [a, b] : pairs) {
      if (a >= innerStart) std::swap(a, b);
      if (!(a < innerStart && b >= innerStart && b < all.size()) || !comparableExactly(all[a], all[b])) continue;
      // The inner table is read once for all outer rows, so the join tests
      // the conditions that need the outer row. An outer join's come from
      // its ON condition, which it tests whole already. A lookup that finds
      // first goes on reading the outer row for its ranges meanwhile.
      if (join->isOuter()) access->takeOuterFilter(finding);
      else if (!flatLiftOuterFilter(join, context, finding)) break;
      FlatResultSetPtr* inner = join->rightLink();
      auto lookUp = std::make_unique<FlatInMemLookUp>(std::move(*inner), static_cast<uint16_t>(b - innerStart),
                                                      join->left(), a, executions);
      if (finding) {
        float pages = static_cast<float>(access->source().estimatedRowCount()) / access->source().seekCost();
        lookUp->findFirst(access, static_cast<uint32_t>(std::max(1.0f, pages)));
      }
      *inner = std::move(lookUp);
      break;
    }
  }
}
