// Choosing the order of inner-joined tables by estimated cost. The terms
// are the AND parts at the top level of the WHERE text (the whole condition
// when an OR stands there); a term names a table by a qualified column
// (alias.column, or name.column for a table without alias) or by a column
// name that only that table has. Subqueries are their own and name nothing
// here.
#include "flat_join_order.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <set>

#include "flat_result_set.h"
#include "qe_scanner.h"
#include "qe_text.h"

namespace {

constexpr double kMostFactor = 10000000.0;
constexpr double kColumnFactor = 20.0;
constexpr double kScanCostPerRecord = 0.6;
constexpr size_t kMostTablesWeighedWhole = 7;

bool wordIs(const QeToken& token, const char* word) {
  return token.type == kTokenWord && strCompareCi(token.text, token.length, word, std::strlen(word)) == 0;
}

std::string nameOf(const QeToken& token) {
  std::string name = token.copy();
  if (name.size() >= 2 && (name.front() == '`' || name.front() == '"') && name.back() == name.front())
    name = name.substr(1, name.size() - 2);
  return name;
}

bool sameName(const std::string& a, const std::string& b) { return strEqualCi(a.c_str(), b.c_str()) != 0; }

// A column a term reads: the table's written position and the column's name.
struct ColumnRef {
  size_t table = 0;
  std::string column;
};

// One side of a comparison: its column references and whether it is
// exactly one column.
struct Side {
  std::vector<ColumnRef> columns;
  bool singleColumn = false;
  bool empty = true;
};

struct Term {
  std::set<size_t> tables;
  double factor = 1;
  // For col = col of two tables: the two columns.
  bool joinEquality = false;
  ColumnRef left, right;
  // For a comparison of one column with constants: that column, which an
  // index range can bound.
  bool bounds = false;
  ColumnRef bounded;
};

class TermReader {
 public:
  explicit TermReader(const std::vector<FlatJoinTable>& tables) : tables_(tables) {}

  // The columns among tokens [from, to): qualified ones, and bare names
  // that exactly one table has.
  Side side(const std::vector<QeToken>& tokens, size_t from, size_t to) const {
    Side result;
    result.empty = from >= to;
    for (size_t i = from; i < to; ++i) {
      const QeToken& token = tokens[i];
      if (token.type != kTokenWord && !(token.type == kTokenQuoted && token.quote != '\'')) continue;
      if (i + 2 < to && tokens[i + 1].is('.')) {
        std::string qualifier = nameOf(token), column = nameOf(tokens[i + 2]);
        for (size_t t = 0; t < tables_.size(); ++t) {
          const std::string& known = tables_[t].alias.empty() ? tables_[t].name : tables_[t].alias;
          if (sameName(known, qualifier)) result.columns.push_back({t, column});
        }
        i += 2;
        continue;
      }
      if ((i + 1 < to && tokens[i + 1].is('(')) || (i > from && tokens[i - 1].is('.'))) continue;
      std::string column = nameOf(token);
      size_t found = tables_.size(), count = 0;
      for (size_t t = 0; t < tables_.size(); ++t)
        if (std::any_of(tables_[t].columns.begin(), tables_[t].columns.end(),
                        [&](const std::string& name) { return sameName(name, column); })) {
          found = t;
          ++count;
        }
      if (count == 1) result.columns.push_back({found, column});
    }
    result.singleColumn = result.columns.size() == 1 && (to - from == 1 || (to - from == 3 && tokens[from + 1].is('.')));
    return result;
  }

  Term read(const std::vector<QeToken>& tokens, size_t from, size_t to, bool orAtTop) const {
    Term term;
    Side all = side(tokens, from, to);
    for (const ColumnRef& ref : all.columns) term.tables.insert(ref.table);
    if (orAtTop) {
      term.factor = 2;
      return term;
    }
    bool negated = from < to && wordIs(tokens[from], "NOT");
    if (negated) ++from;
    // The comparison at the top of the term.
    size_t op = to;
    for (size_t i = from, depth = 0; i < to && op == to; ++i) {
      if (tokens[i].is('(')) ++depth;
      if (tokens[i].is(')') && depth > 0) --depth;
      if (depth > 0) continue;
      if (tokens[i].is('=') || tokens[i].is('<') || tokens[i].is('>') || tokens[i].is('!') || wordIs(tokens[i], "LIKE") ||
          wordIs(tokens[i], "BETWEEN") || wordIs(tokens[i], "IN") || wordIs(tokens[i], "IS") ||
          wordIs(tokens[i], "NOT"))
        op = i;
    }
    if (op == to) return term;
    std::string symbol;
    size_t rightStart = op;
    while (rightStart < to && tokens[rightStart].type == kTokenPunctuation &&
           std::strchr("=<>!", tokens[rightStart].text[0]) != nullptr)
      symbol += tokens[rightStart++].text[0];
    if (symbol.empty()) {
      if (wordIs(tokens[op], "NOT")) return term;
      symbol = tokens[op].copy();
      std::transform(symbol.begin(), symbol.end(), symbol.begin(), ::toupper);
      rightStart = op + 1;
    }
    Side left = side(tokens, from, op), right = side(tokens, rightStart, to);
    bool subquery = false;
    for (size_t i = rightStart; i + 1 < to; ++i) subquery = subquery || (tokens[i].is('(') && wordIs(tokens[i + 1], "SELECT"));
    if (symbol == "=") {
      term.factor = 1;
      for (const Side* operand : {&left, &right})
        for (size_t n = 0; n < operand->columns.size() && term.factor < kMostFactor; ++n) term.factor *= kColumnFactor;
    } else if (symbol == "<" || symbol == ">" || symbol == "<=" || symbol == ">=") {
      term.factor = 3;
    } else if (symbol == "LIKE") {
      term.factor = 10;
    } else if (symbol == "BETWEEN") {
      term.factor = 5;
    } else if (symbol == "IN") {
      term.factor = 2;
    } else if (symbol == "IS") {
      term.factor = left.columns.empty() ? 1 : kColumnFactor;
    }
    if (negated && symbol != "=") term.factor = left.columns.empty() ? 1 : kColumnFactor;
    if (subquery || negated) return term;
    if (symbol == "=" && left.singleColumn && right.singleColumn && left.columns[0].table != right.columns[0].table) {
      term.joinEquality = true;
      term.left = left.columns[0];
      term.right = right.columns[0];
    }
    bool rangeOperator = symbol == "=" || symbol == "<" || symbol == ">" || symbol == "<=" || symbol == ">=" ||
                         symbol == "BETWEEN";
    if (rangeOperator && term.tables.size() == 1) {
      if (left.singleColumn && right.columns.empty() && !right.empty) {
        term.bounds = true;
        term.bounded = left.columns[0];
      } else if (right.singleColumn && left.columns.empty() && !left.empty && symbol != "BETWEEN") {
        term.bounds = true;
        term.bounded = right.columns[0];
      }
    }
    return term;
  }

 private:
  const std::vector<FlatJoinTable>& tables_;
};

std::vector<Term> termsOf(const std::vector<FlatJoinTable>& tables, const std::string& where) {
  std::vector<QeToken> tokens;
  QeScanner scanner(where.c_str(), where.size());
  // Subqueries are left out whole: what they name is their own.
  int depth = 0, subqueryDepth = -1;
  std::vector<QeToken> all;
  for (QeToken token = scanner.next(); token.type != kTokenEnd; token = scanner.next()) all.push_back(token);
  for (size_t i = 0; i < all.size(); ++i) {
    const QeToken& token = all[i];
    if (token.is('(')) {
      ++depth;
      if (subqueryDepth < 0 && i + 1 < all.size() && wordIs(all[i + 1], "SELECT")) {
        subqueryDepth = depth;
        tokens.push_back(token);
        tokens.push_back(all[i + 1]);  // keeps the mark of a subquery
        continue;
      }
    }
    if (token.is(')')) {
      bool closes = depth == subqueryDepth;
      --depth;
      if (closes) {
        subqueryDepth = -1;
        tokens.push_back(token);
        continue;
      }
    }
    if (subqueryDepth < 0) tokens.push_back(token);
  }
  bool orAtTop = false;
  for (size_t i = 0, level = 0; i < tokens.size(); ++i) {
    if (tokens[i].is('(')) ++level;
    if (tokens[i].is(')') && level > 0) --level;
    if (level == 0 && wordIs(tokens[i], "OR")) orAtTop = true;
  }
  TermReader reader(tables);
  std::vector<Term> terms;
  size_t start = 0;
  bool inBetween = false;
  for (size_t i = 0, level = 0; i <= tokens.size(); ++i) {
    if (i < tokens.size()) {
      if (tokens[i].is('(')) ++level;
      if (tokens[i].is(')') && level > 0) --level;
      if (level == 0 && wordIs(tokens[i], "BETWEEN")) inBetween = true;
      bool split = level == 0 && !orAtTop && wordIs(tokens[i], "AND");
      if (split && inBetween) {
        inBetween = false;
        continue;
      }
      if (!split) continue;
    }
    if (i > start) terms.push_back(reader.read(tokens, start, i, orAtTop));
    start = i + 1;
  }
  return terms;
}

// The estimate of reading the tables in one order.
class OrderCost {
 public:
  OrderCost(const std::vector<FlatJoinTable>& tables, const std::vector<Term>& terms)
      : tables_(tables), terms_(terms), localFactor_(tables.size(), 1.0), indexFactor_(tables.size(), 0.0) {
    for (const Term& term : terms_) {
      if (term.tables.size() != 1) continue;
      size_t t = *term.tables.begin();
      localFactor_[t] = std::min(kMostFactor, localFactor_[t] * term.factor);
      bool unique = false;
      if (term.bounds && leadingKey(t, term.bounded.column, &unique)) {
        double factor = unique && term.factor == kColumnFactor ? static_cast<double>(tables_[t].rows) : term.factor;
        indexFactor_[t] = std::max(indexFactor_[t], factor);
      }
    }
  }

  // The cost of reading the next table after those taken, whose rows are
  // *rows (updated to the rows after the step).
  double step(size_t table, const std::vector<bool>& taken, double* rows) const {
    double records = std::max(1.0, static_cast<double>(tables_[table].rows));
    // Reading the table by itself: its index range or a scan.
    double alone = indexFactor_[table] > 0 ? std::max(1.0, records / indexFactor_[table])
                                           : std::max(1.0, records * kScanCostPerRecord);
    double joinFactor = 1;
    bool indexed = false, uniqueIndex = false, equality = false;
    for (const Term& term : terms_) {
      if (term.tables.size() < 2 || term.tables.count(table) == 0) continue;
      bool within = true;
      for (size_t other : term.tables) within = within && (other == table || taken[other]);
      if (!within) continue;
      joinFactor = std::min(kMostFactor, joinFactor * term.factor);
      if (!term.joinEquality) continue;
      equality = true;
      const ColumnRef& own = term.left.table == table ? term.left : term.right;
      bool unique = false;
      if (leadingKey(table, own.column, &unique)) {
        indexed = true;
        uniqueIndex = uniqueIndex || unique;
      }
    }
    double outer = *rows;
    double matches = std::max(1.0, records / (localFactor_[table] * kColumnFactor));
    double cost;
    if (indexed) cost = outer * (uniqueIndex ? 1.0 : std::max(1.0, records / kColumnFactor));
    else if (equality) cost = alone + outer * matches;
    else cost = outer * alone;
    *rows = std::max(1.0, outer * records / (localFactor_[table] * joinFactor));
    return cost;
  }

  double of(const std::vector<size_t>& order) const {
    std::vector<bool> taken(tables_.size(), false);
    double rows = 1, cost = 0;
    for (size_t table : order) {
      cost += step(table, taken, &rows);
      taken[table] = true;
    }
    return cost;
  }

 private:
  bool leadingKey(size_t table, const std::string& column, bool* unique) const {
    for (const auto& [key, isUnique] : tables_[table].leadingKeys)
      if (sameName(key, column)) {
        *unique = isUnique;
        return true;
      }
    return false;
  }

  const std::vector<FlatJoinTable>& tables_;
  const std::vector<Term>& terms_;
  std::vector<double> localFactor_;
  std::vector<double> indexFactor_;
};

// Nearly equal costs are equal: the earlier order wins.
bool cheaper(double cost, double best) { return cost < best * (1 - 1e-9); }

// The estimates are rough: the written order, which the writer may have
// chosen knowing the data (and whose first table may deliver an ORDER BY),
// gives way only to an order at most half as dear that also saves this
// many records' reading; small joins keep their plans.
constexpr double kWrittenOrderMargin = 2.0;
constexpr double kLeastSaving = 1000.0;

bool worthReordering(double cost, double writtenCost) {
  return cheaper(cost * kWrittenOrderMargin, writtenCost) && writtenCost - cost >= kLeastSaving;
}

std::vector<size_t> written(size_t count) {
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  return order;
}

}  // namespace

FlatJoinTable flatJoinTableOf(const std::string& name, const std::string& alias, const FlatTableSource& source) {
  FlatJoinTable table;
  table.name = name;
  table.alias = alias;
  table.rows = source.estimatedRowCount();
  const std::vector<FlatColumnDesc>& columns = source.columns();
  for (const FlatColumnDesc& column : columns) table.columns.push_back(column.name);
  for (size_t i = 0; i < source.indexCount(); ++i) {
    const FlatIndexInfo* index = source.indexInfo(i);
    if (index == nullptr || index->keyFields.empty() || index->keyFields[0] >= columns.size()) continue;
    table.leadingKeys.emplace_back(columns[index->keyFields[0]].name, (index->flags & 3) != 0);
  }
  return table;
}

std::vector<size_t> flatJoinOrder(const std::vector<FlatJoinTable>& tables, const std::string& where) {
  std::vector<size_t> order(tables.size());
  std::iota(order.begin(), order.end(), 0);
  if (tables.size() < 2) return order;
  std::vector<Term> terms = termsOf(tables, where);
  OrderCost cost(tables, terms);
  std::vector<size_t> best = order;
  const double writtenCost = cost.of(order);
  double bestCost = writtenCost;
  if (tables.size() <= kMostTablesWeighedWhole) {
    // Every order, from the written one on.
    while (std::next_permutation(order.begin(), order.end())) {
      double candidate = cost.of(order);
      if (cheaper(candidate, bestCost)) {
        bestCost = candidate;
        best = order;
      }
    }
    return worthReordering(bestCost, writtenCost) ? best : written(tables.size());
  }
  // One table at a time: the cheapest next step, the earliest written of equals.
  std::vector<size_t> greedy;
  std::vector<bool> taken(tables.size(), false);
  double rows = 1, total = 0;
  while (greedy.size() < tables.size()) {
    size_t next = tables.size();
    double nextCost = 0, nextRows = 0;
    for (size_t t = 0; t < tables.size(); ++t) {
      if (taken[t]) continue;
      double after = rows;
      double stepCost = cost.step(t, taken, &after);
      if (next == tables.size() || cheaper(stepCost, nextCost)) {
        next = t;
        nextCost = stepCost;
        nextRows = after;
      }
    }
    taken[next] = true;
    greedy.push_back(next);
    total += nextCost;
    rows = nextRows;
  }
  return worthReordering(total, writtenCost) ? greedy : best;
}
