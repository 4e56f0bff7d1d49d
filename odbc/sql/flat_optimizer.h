// The query optimizer: small, local rewrites of a block's operators once
// the SELECT compiler has built them.
// - The WHERE condition is split into its AND terms; each term moves down to
//   the lowest operator that can test it: a table access when it names one
//   table (or none), else the inner table of the first join of the FROM
//   chain that holds all the tables it names, which tests it with the outer
//   row. The joins keep the order the compiler built (the cheapest by the
//   tables' statistics: flat_join_order.h). A term that
//   reads the inner table of an outer join stays at that join, which tests
//   it after null extension; the ON terms of an outer join that read its
//   inner table move into that table.
// - Every table access with conditions chooses between its table scan and
//   an index lookup over index ranges by the estimated cost.
// - An ORDER BY whose keys are ascending columns of the first table is left
//   out when an index of that table delivers the rows in that order.
#pragma once
#include <memory>
#include <vector>

#include "flat_operators.h"

// Moves the terms of the compiled WHERE filter down into the FROM chain
// below it. When every term moved, the filter loses its condition and
// passes rows on; a condition with items that only the whole statement can
// evaluate stays whole in the filter.
QeStatus flatPlaceWhereFilter(FlatOpStreamGlobalInfo* context, FlatFilter* filter);
// Moves the terms of each outer join's ON condition that read its inner
// table down into that table's access, where they narrow its rows (and may
// give index ranges) before the join decides whether a left row matched.
// Terms on the outer side alone, and those that only the whole statement
// can evaluate, stay in the ON condition.
QeStatus flatPlaceJoinConditions(FlatOpStreamGlobalInfo* context, FlatResultSet* from);
// Lets every table access below the node choose its access path.
void flatChooseAccessPaths(FlatResultSet* node, uint32_t contextFlags);
// Moves the conditions that the join's inner table access tests with the
// outer row up to the join, for a pass that puts an operator reading the
// inner table once (for all outer rows) above that access. False when the
// inner input is no table access or its index lookup needs the outer row
// (unless keepOuterRow: the lookup goes on reading it).
bool flatLiftOuterFilter(FlatJoin* join, FlatOpStreamGlobalInfo* context, bool keepOuterRow = false);
// True when the rows of the projection's input already come in the order
// of the keys (the ORDER BY operator can be left out); the table access
// may switch to reading an index for it, and the projection loses the
// columns that were computed only for sorting.
bool flatPushOrderBy(FlatProjection* projection, const std::vector<FlatSortKey>& keys, uint32_t contextFlags);
