// Choosing the order of inner-joined tables from the tables each WHERE term
// names: the terms are the AND parts at the top level (the whole condition
// when an OR stands there), and a term names a table by a qualified column
// (alias.column, or name.column for a table without alias). Subqueries are
// their own and name nothing here.
#include "flat_join_order.h"

#include <cstring>
#include <set>

#include "qe_scanner.h"
#include "qe_text.h"

namespace {

bool wordIs(const QeToken& token, const char* word) {
  return token.type == kTokenWord && strCompareCi(token.text, token.length, word, std::strlen(word)) == 0;
}

std::string nameOf(const QeToken& token) {
  std::string name = token.copy();
  if (name.size() >= 2 && (name.front() == '`' || name.front() == '"') && name.back() == name.front())
    name = name.substr(1, name.size() - 2);
  return name;
}

// The tables each term names (written positions).
std::vector<std::set<size_t>> termTables(const std::vector<std::pair<std::string, std::string>>& tables,
                                         const std::string& where) {
  std::vector<QeToken> tokens;
  QeScanner scanner(where.c_str(), where.size());
  for (QeToken token = scanner.next(); token.type != kTokenEnd; token = scanner.next()) tokens.push_back(token);
  bool orAtTop = false;
  for (size_t i = 0, depth = 0; i < tokens.size(); ++i) {
    if (tokens[i].is('(')) ++depth;
    if (tokens[i].is(')') && depth > 0) --depth;
    if (depth == 0 && wordIs(tokens[i], "OR")) orAtTop = true;
  }
  std::vector<std::set<size_t>> terms(1);
  int depth = 0;
  int subqueryDepth = -1;  // the depth at which the subquery being skipped opened
  bool inBetween = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const QeToken& token = tokens[i];
    if (token.is('(')) {
      ++depth;
      if (subqueryDepth < 0 && i + 1 < tokens.size() && wordIs(tokens[i + 1], "SELECT")) subqueryDepth = depth;
      continue;
    }
    if (token.is(')')) {
      if (depth == subqueryDepth) subqueryDepth = -1;
      --depth;
      continue;
    }
    if (subqueryDepth >= 0) continue;
    if (depth == 0 && wordIs(token, "BETWEEN")) inBetween = true;
    if (depth == 0 && wordIs(token, "AND") && !orAtTop) {
      if (inBetween) {
        inBetween = false;
      } else {
        terms.emplace_back();
      }
      continue;
    }
    if (i + 2 < tokens.size() && tokens[i + 1].is('.') && (token.type == kTokenWord || token.type == kTokenQuoted)) {
      std::string qualifier = nameOf(token);
      for (size_t t = 0; t < tables.size(); ++t) {
        const std::string& known = tables[t].second.empty() ? tables[t].first : tables[t].second;
        if (strEqualCi(known.c_str(), qualifier.c_str()) != 0) terms.back().insert(t);
      }
    }
  }
  return terms;
}

// True when a term ties the table to those taken (and names no other).
bool tied(size_t table, const std::vector<bool>& taken, const std::vector<std::set<size_t>>& terms) {
  for (const std::set<size_t>& term : terms) {
    if (term.count(table) == 0 || term.size() < 2) continue;
    bool within = true;
    for (size_t other : term) within = within && (other == table || taken[other]);
    if (within) return true;
  }
  return false;
}

}  // namespace

std::vector<size_t> flatJoinOrder(const std::vector<std::pair<std::string, std::string>>& tables,
                                  const std::string& where) {
  std::vector<size_t> written(tables.size());
  for (size_t i = 0; i < written.size(); ++i) written[i] = i;
  if (tables.size() < 3 || where.empty()) return written;
  std::vector<std::set<size_t>> terms = termTables(tables, where);
  std::vector<bool> taken(tables.size(), false);
  bool crosses = false;
  taken[0] = true;
  for (size_t i = 1; i < tables.size(); ++i) {
    if (!tied(i, taken, terms)) crosses = true;
    taken[i] = true;
  }
  if (!crosses) return written;
  std::vector<size_t> order{0};
  taken.assign(tables.size(), false);
  taken[0] = true;
  while (order.size() < tables.size()) {
    size_t next = tables.size();
    for (size_t i = 0; i < tables.size() && next == tables.size(); ++i)
      if (!taken[i] && tied(i, taken, terms)) next = i;
    for (size_t i = 0; i < tables.size() && next == tables.size(); ++i)
      if (!taken[i]) next = i;
    taken[next] = true;
    order.push_back(next);
  }
  return order;
}
