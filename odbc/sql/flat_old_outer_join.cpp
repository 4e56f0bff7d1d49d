// Moving the old-style outer-join conditions out of the WHERE filter.
#include "flat_old_outer_join.h"

#include <cstring>
#include <map>
#include <vector>

#include "base_error.h"
#include "flat_op_stream.h"
#include "flat_operators.h"
#include "flat_select_compiler.h"
#include "qe_memory.h"

namespace {

void conjunctsOf(const unsigned char* node, std::vector<const unsigned char*>* parts) {
  if (node[2] == kOpAnd) {
    conjunctsOf(operandOf(node, 1), parts);
    conjunctsOf(operandOf(node, 2), parts);
    return;
  }
  parts->push_back(node);
}

bool usesOuterJoinOperator(const unsigned char* node) {
  return !flatWalkNodes(node, [](const unsigned char* item) {
    return item[2] != kOpOuterLeft && item[2] != kOpOuterRight;
  });
}

// The highest column number of the query's own row that the node reads.
int highestColumn(const unsigned char* node) {
  int highest = -1;
  flatWalkNodes(node, [&](const unsigned char* item) {
    if (item[2] == kOpGetField && flatColumnSource(item) == 1)
      highest = std::max(highest, static_cast<int>(flatColumnNumber(item)));
    return true;
  });
  return highest;
}

// A stored stream of the parts joined by AND (null when it would not fit).
unsigned char* storedAnd(const std::vector<const unsigned char*>& parts) {
  std::vector<unsigned char> stream(parts.back(), flatNodeEnd(parts.back()));
  for (size_t i = parts.size() - 1; i-- > 0;) {
    // Two bytes of length, set below, then the operator.
    std::vector<unsigned char> node{0, 0, static_cast<unsigned char>(kOpAnd)};
    node.insert(node.end(), parts[i], flatNodeEnd(parts[i]));
    node.insert(node.end(), stream.begin(), stream.end());
    if (node.size() - 2 > 0xFFFF) return nullptr;
    flatSetNodeLength(node.data(), static_cast<uint16_t>(node.size() - 2));
    stream.swap(node);
  }
  auto* stored = static_cast<unsigned char*>(ramAlloc(stream.size() + 1));
  if (stored == nullptr) return nullptr;
  std::memcpy(stored, stream.data(), stream.size());
  stored[stream.size()] = kOpEnd;
  return stored;
}

}  // namespace

QeStatus flatMoveOldStyleOuterJoins(FlatFilter* filter, FlatResultSetGlobalInfo* query) {
  std::vector<const unsigned char*> parts;
  conjunctsOf(filter->condition->stream(), &parts);
  // The joins of the left-deep FROM tree, by the first column of the table
  // each brings in.
  std::map<size_t, FlatJoin*> joins;
  for (auto* join = dynamic_cast<FlatJoin*>(filter->input()); join != nullptr;
       join = dynamic_cast<FlatJoin*>(join->left()))
    joins[join->left()->columns.size()] = join;
  std::map<FlatJoin*, std::vector<const unsigned char*>> moved;
  std::vector<const unsigned char*> kept;
  for (const unsigned char* part : parts) {
    int highest = highestColumn(part);
    auto join = highest < 0 ? joins.end() : joins.upper_bound(static_cast<size_t>(highest));
    if (!usesOuterJoinOperator(part) || join == joins.begin() || joins.empty()) {
      kept.push_back(part);
      continue;
    }
    moved[std::prev(join)->second].push_back(part);
  }
  if (moved.empty()) return kQeSuccess;
  for (auto& [join, conditions] : moved) {
    join->makeOuter();
    std::vector<const unsigned char*> all = conditions;
    if (join->onCondition != nullptr) all.insert(all.begin(), join->onCondition->stream());
    unsigned char* stream = storedAnd(all);
    if (stream == nullptr) {
      addOdbcError(kStateHY001);
      return kQeFailure;
    }
    auto condition = std::make_unique<FlatStmtExpression>(&query->context, &join->onScope);
    condition->setStream(stream);
    condition->resultType = SQL_BIT;
    condition->resultLength = 1;
    join->onCondition = std::move(condition);
    query->attachJoinScope(join);
  }
  if (kept.empty()) {
    // Nothing is left to test: the filter passes every row on.
    filter->condition.reset();
    return kQeSuccess;
  }
  unsigned char* rest = storedAnd(kept);
  if (rest == nullptr) {
    addOdbcError(kStateHY001);
    return kQeFailure;
  }
  filter->condition->setStream(rest);
  return kQeSuccess;
}

void FlatResultSetGlobalInfo::attachJoinScope(FlatJoin* join) {
  attachScope(&join->onScope);
  join->onScope.columns = &join->columns;
}
