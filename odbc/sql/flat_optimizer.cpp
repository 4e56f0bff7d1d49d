// Filter placement, access path choice and ORDER BY push-down.
#include "flat_optimizer.h"

#include <algorithm>

#include "flat_op_stream.h"

namespace {

// The tables of a FROM chain (joined left-deep) in FROM order, the column
// offset of each in the chain's rows, and the joins: joins[k] joins the
// first k + 1 tables with table k + 1.
struct FromChain {
  std::vector<FlatTableAccess*> tables;
  std::vector<uint16_t> offsets;
  std::vector<FlatJoin*> joins;
};

bool readChain(FlatResultSet* node, FromChain* chain) {
  while (auto* join = dynamic_cast<FlatJoin*>(node)) {
    auto* right = dynamic_cast<FlatTableAccess*>(join->right());
    if (right == nullptr) return false;
    chain->joins.insert(chain->joins.begin(), join);
    chain->tables.insert(chain->tables.begin(), right);
    node = join->left();
  }
  auto* first = dynamic_cast<FlatTableAccess*>(node);
  if (first == nullptr) return false;
  chain->tables.insert(chain->tables.begin(), first);
  size_t offset = 0;
  for (FlatTableAccess* table : chain->tables) {
    chain->offsets.push_back(static_cast<uint16_t>(offset));
    offset += table->columns.size();
  }
  return offset <= 0xFFFF;
}

size_t tableOfField(const FromChain& chain, uint16_t field) {
  size_t table = 0;
  while (table + 1 < chain.offsets.size() && chain.offsets[table + 1] <= field) ++table;
  return table;
}

void chooseAccessPath(FlatTableAccess* access, uint32_t contextFlags) {
  if ((access->whereFilter().children.empty() && access->outerRows() == nullptr) ||
      access->source().indexCount() == 0)
    return;
  FlatIndexRangeDesc ranges;
  ranges.buildRanges(access->whereFilter(), access->outerRows(), access->source(), contextFlags);
  if (ranges.ranges.empty() || !ranges.chooseIndexes(access->source())) return;
  auto lookUp = std::make_unique<FlatIndexLookUp>(&access->source(), std::move(ranges));
  if (lookUp->estimatedCost() < access->scanCost()) access->setIndexLookUp(std::move(lookUp));
}

// Whether the index's leading key parts are the fields in order.
bool indexDelivers(const FlatIndexInfo& index, const std::vector<uint16_t>& fields) {
  return !index.equalityOnly && index.keyFields.size() >= fields.size() && std::equal(fields.begin(), fields.end(), index.keyFields.begin());
}

}  // namespace

QeStatus flatPlaceWhereFilter(FlatOpStreamGlobalInfo* context, FlatFilter* filter) {
  FromChain chain;
  if (filter->condition == nullptr || filter->condition->stream() == nullptr || !readChain(filter->input(), &chain))
    return kQeSuccess;
  // Terms with items that only the whole statement evaluates (subqueries,
  // aggregates, columns of an enclosing query) keep the whole condition in
  // the filter above the chain; the other terms still move down, where they
  // narrow the scans (testing them twice changes no answer). Parameters
  // move as well: the operators below read them through the query, and an
  // index range takes its limit from the value of each execution.
  std::unique_ptr<FlatPredicate> tree = FlatPredicate::normalize(filter->condition->stream());
  bool keepFilter = tree->holdsStatementItems(false);
  // A row rejected below still answers a cancel request; the columns of an
  // enclosing query are read where the filter reads them.
  for (FlatTableAccess* table : chain.tables) table->setQuery(filter->scope.query, filter->scope.outer);
  for (FlatJoin* join : chain.joins) join->setQuery(filter->scope.query);
  for (std::unique_ptr<FlatPredicate>& term : tree->children) {
    // A term of one table that also reads the enclosing query's current
    // row (a correlated subquery's) moves into that table, whose index can
    // then look its records up for each enclosing row.
    if (term->holdsStatementItems(false, false)) continue;
    std::vector<uint16_t> fields;
    term->collectFields(&fields);
    size_t lowest = chain.tables.size(), highest = 0;
    for (uint16_t field : fields) {
      size_t table = tableOfField(chain, field);
      lowest = std::min(lowest, table);
      highest = std::max(highest, table);
    }
    if (fields.empty()) lowest = 0;
    FlatJoin* bringsIn = highest > 0 ? chain.joins[highest - 1] : nullptr;
    // Only a table access reads the enclosing row; the joins do not.
    if (term->readsEnclosingColumns() &&
        (fields.empty() || lowest != highest || (bringsIn != nullptr && bringsIn->isOuter())))
      continue;
    if (bringsIn != nullptr && bringsIn->isOuter()) {
      // The inner table of an outer join sees no WHERE term: one that
      // rejected its records would turn the rejected pairs into
      // null-extended rows. The join tests the term after null extension;
      // its columns number as the chain's do.
      bringsIn->addFilter(std::move(term), context);
    } else if (lowest == highest) {
      term->rebaseFields(chain.offsets[highest]);
      chain.tables[highest]->addFilter(std::move(term), context);
    } else {
      // The inner table of the join that brings in the last table it reads
      // tests it with the outer row (the join's left input) current.
      chain.tables[highest]->addOuterFilter(std::move(term), context, chain.joins[highest - 1]->left());
    }
  }
  if (!keepFilter) filter->condition.reset();
  return kQeSuccess;
}

QeStatus flatPlaceJoinConditions(FlatOpStreamGlobalInfo* context, FlatResultSet* from) {
  while (auto* filter = dynamic_cast<FlatFilter*>(from)) from = filter->input();
  FromChain chain;
  if (!readChain(from, &chain)) return kQeSuccess;
  for (size_t k = 0; k < chain.joins.size(); ++k) {
    FlatJoin* join = chain.joins[k];
    if (join->onCondition == nullptr || join->onCondition->stream() == nullptr) continue;
    FlatTableAccess* inner = chain.tables[k + 1];
    inner->setQuery(join->onScope.query);
    // The ON condition numbers the join's columns, which start as the
    // chain's do; the inner table's start at its offset.
    uint16_t innerStart = chain.offsets[k + 1];
    // The join still tests the whole condition, so that the plan shows it
    // and the outer-side terms; the inner rows it sees already passed the
    // terms that moved, and testing them again changes no answer.
    std::unique_ptr<FlatPredicate> tree = FlatPredicate::normalize(join->onCondition->stream());
    for (std::unique_ptr<FlatPredicate>& term : tree->children) {
      std::vector<uint16_t> fields;
      term->collectFields(&fields);
      bool readsInner = std::any_of(fields.begin(), fields.end(), [&](uint16_t f) { return f >= innerStart; });
      bool readsOuter = std::any_of(fields.begin(), fields.end(), [&](uint16_t f) { return f < innerStart; });
      // A term on the outer side alone decides whether a left row has a
      // partner at all: only the join can test it.
      if (term->holdsStatementItems() || !readsInner) continue;
      if (readsOuter) {
        inner->addOuterFilter(std::move(term), context, join->left());
      } else {
        term->rebaseFields(innerStart);
        inner->addFilter(std::move(term), context);
      }
    }
  }
  return kQeSuccess;
}

void flatChooseAccessPaths(FlatResultSet* node, uint32_t contextFlags) {
  if (auto* join = dynamic_cast<FlatJoin*>(node)) {
    flatChooseAccessPaths(join->left(), contextFlags);
    flatChooseAccessPaths(join->right(), contextFlags);
  } else if (auto* filter = dynamic_cast<FlatFilter*>(node)) {
    flatChooseAccessPaths(filter->input(), contextFlags);
  } else if (auto* access = dynamic_cast<FlatTableAccess*>(node)) {
    chooseAccessPath(access, contextFlags);
  }
}

bool flatLiftOuterFilter(FlatJoin* join, FlatOpStreamGlobalInfo* context, bool keepOuterRow) {
  auto* inner = dynamic_cast<FlatTableAccess*>(join->right());
  if (inner == nullptr || (!keepOuterRow && inner->usesIndex() && inner->indexLookUp()->readsOuterRows()))
    return false;
  // The outer conditions number the outer row's columns, then the inner
  // table's: the join's own columns.
  for (std::unique_ptr<FlatPredicate>& term : inner->takeOuterFilter(keepOuterRow))
    join->addFilter(std::move(term), context);
  return true;
}

bool flatPushOrderBy(FlatProjection* projection, const std::vector<FlatSortKey>& keys, uint32_t contextFlags) {
  if (keys.empty()) return false;
  // The rows of a join come in the order of its first input, and a filter
  // keeps the order of its input.
  FlatResultSet* node = projection->input();
  for (;;) {
    if (auto* join = dynamic_cast<FlatJoin*>(node)) node = join->left();
    else if (auto* filter = dynamic_cast<FlatFilter*>(node)) node = filter->input();
    else break;
  }
  auto* access = dynamic_cast<FlatTableAccess*>(node);
  if (access == nullptr) return false;
  std::vector<uint16_t> fields;
  for (const FlatSortKey& key : keys) {
    // An index delivers ascending order only, and text in the plain collation.
    if (key.descending || key.column >= projection->expressions.size()) return false;
    const unsigned char* stream = projection->expressions[key.column]->stream();
    if (stream == nullptr || stream[2] != kOpGetField) return false;
    uint16_t field = flatColumnNumber(stream);
    if (field >= access->columns.size()) return false;
    if ((contextFlags & kFlatInternationalSort) != 0 && flatIsCharacterOrBinaryType(access->columns[field].sqlType))
      return false;
    fields.push_back(field);
  }
  const FlatTableSource& source = access->source();
  bool delivered = false;
  if (const FlatIndexLookUp* lookUp = access->indexLookUp()) {
    const FlatIndexRangeDesc& ranges = lookUp->ranges();
    delivered = ranges.ranges.size() <= 1 && (ranges.ranges.empty() || indexDelivers(*ranges.ranges[0].index, fields));
  } else {
    for (size_t index = 0; index < source.indexCount() && !delivered; ++index) {
      if (!indexDelivers(*source.indexInfo(index), fields)) continue;
      FlatIndexRangeDesc whole;
      whole.openRangeOnIndex(source, index);
      access->setIndexLookUp(std::make_unique<FlatIndexLookUp>(&access->source(), std::move(whole)));
      delivered = true;
    }
  }
  if (delivered) {
    projection->expressions.resize(projection->visibleColumns);
    projection->columns.resize(projection->visibleColumns);
  }
  return delivered;
}
