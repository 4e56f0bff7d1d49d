// The last passes over a compiled query's tree. Duplicate removal that
// cannot change the answer is dropped: inside a subquery the rows' number
// does not matter to EXISTS, IN, ANY and ALL, so a DISTINCT there (at the
// top, below the final ORDER BY or on a SELECT of a union) goes. A
// subquery read as values must have one column; unless it depends on the
// enclosing row it delivers each value once, in order. A query fetched by
// row number gets an ordinal node on top.
#include "base_error.h"
#include "flat_operators.h"
#include "flat_ordinal_result_set.h"
#include "flat_select_compiler.h"
#include "flat_union_types.h"

namespace {

void dropRedundantBranches(FlatUnionAll* unionAll) {
  for (size_t i = 0; i < unionAll->branchCount(); ++i) {
    FlatResultSetPtr* link = unionAll->branchLink(i);
    if (auto* distinct = dynamic_cast<FlatDistinct*>(link->get())) *link = std::move(*distinct->inputLink());
  }
}

void dropRedundantDistinct(FlatResultSetPtr* link) {
  FlatResultSet* node = link->get();
  if (auto* order = dynamic_cast<FlatOrderBy*>(node)) {
    dropRedundantDistinct(order->inputLink());
    return;
  }
  if (auto* unionAll = dynamic_cast<FlatUnionAll*>(node)) {
    dropRedundantBranches(unionAll);
    return;
  }
  if (auto* distinct = dynamic_cast<FlatDistinct*>(node)) {
    if (auto* unionAll = dynamic_cast<FlatUnionAll*>(distinct->inputLink()->get())) dropRedundantBranches(unionAll);
    *link = std::move(*distinct->inputLink());
  }
}

}  // namespace

QeStatus FlatResultSetGlobalInfo::finishPlan(FlatResultSetPtr* result) {
  bool valueList = (options_ & kCompileOneColumn) != 0;
  // A correlated subquery read as one value keeps its DISTINCT: without it
  // equal rows would count as several and fail the single-row test.
  if (isSubquery() && !(valueList && correlated_)) dropRedundantDistinct(result);
  if (valueList) {
    if ((*result)->visibleColumns != 1) {
      addOdbcError(kState42000, 3995);
      return kQeFailure;
    }
    if (!correlated_) {
      auto distinct = std::make_unique<FlatDistinct>(std::move(*result), context.spill);
      *result = std::make_unique<FlatOrderBy>(std::move(distinct), std::vector<FlatSortKey>{{0, false}}, context.spill);
    }
  }
  if (!isSubquery()) {
    if ((options_ & kCompileValueParameters) == 0 && checkResultParameters(**result) != kQeSuccess)
      return kQeFailure;
    for (size_t i = 0; i < (*result)->visibleColumns && i < (*result)->columns.size(); ++i)
      flatResolveColumnType(&(*result)->columns[i]);
  }
  // A subquery's values are kept as they are read, never fetched by number.
  if (((options_ & kCompileRowNumbers) != 0 || forUpdate_) && !isSubquery() &&
      dynamic_cast<FlatOrdinalResultSet*>(result->get()) == nullptr)
    *result = std::make_unique<FlatOrdinalResultSet>(std::move(*result));
  return kQeSuccess;
}
