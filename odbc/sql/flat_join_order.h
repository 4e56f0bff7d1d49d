// The order in which a block's inner-joined tables are read. Tables are
// joined left-deep, each inner table read once per row of the tables
// before it, so the order decides how much is read: the order chosen is
// the cheapest by an estimate made from each table's statistics (its
// estimated row count and the leading key column of each index) and from
// the WHERE terms at the top level:
// - a term's reduction factor (about 1/f of the rows pass): = 20 for each
//   column operand, so 400 for col = col; <, <=, >, >= 3; LIKE 10;
//   BETWEEN 5; IN 2; any other 1;
// - the first table costs a scan (0.6 a record) or, when a term on its
//   leading key column bounds an index, the records in that range;
// - an inner table that an equality ties to a key column of an index is
//   looked up per outer row (one record for a unique index, else 1/20 of
//   the table); one tied by an equality of columns without such an index
//   is read once into memory and then looked up; any other is read again
//   for every outer row (a cross product or a join by another comparison);
// - each step keeps the rows of the step before times its table's rows,
//   divided by the factors of the terms it can test.
// Every order is weighed for up to seven tables, one table at a time (the
// cheapest next step) beyond; of orders that cost the same the written
// one, or the one nearest it, wins. The written order gives way only to
// one at most half as dear that saves at least 1,000 records' reading.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FlatTableSource;

// One table of the FROM list as the planner sees it.
struct FlatJoinTable {
  std::string name, alias;
  uint32_t rows = 1001;
  std::vector<std::string> columns;
  // Per index: its first key column and whether its keys are unique.
  std::vector<std::pair<std::string, bool>> leadingKeys;
};

// The planner's view of an opened table.
FlatJoinTable flatJoinTableOf(const std::string& name, const std::string& alias, const FlatTableSource& source);

// tables: as written; where: the WHERE text. The answer lists the written
// positions in the order to read them.
std::vector<size_t> flatJoinOrder(const std::vector<FlatJoinTable>& tables, const std::string& where);
