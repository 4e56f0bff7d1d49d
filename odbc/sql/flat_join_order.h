// The order in which a block's inner-joined tables are read. Tables are
// joined left-deep, each inner table read once per row of the tables
// before it; a table that no WHERE term ties to the tables before it is
// read whole for every such row (a cross product), and the terms that tie
// it to later tables can only discard rows afterwards. Such an order is
// replaced by one that keeps the first table and then takes, at each step,
// the first table (in the written order) that a term ties to the tables
// already taken, so that each join can look its rows up by the terms (an
// index range per outer row) instead of crossing whole tables. Orders
// without such a step are kept as written.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// tables: (name, alias) as written; where: the WHERE text. The answer lists
// the written positions in the order to read them.
std::vector<size_t> flatJoinOrder(const std::vector<std::pair<std::string, std::string>>& tables,
                                  const std::string& where);
