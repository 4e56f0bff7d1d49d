// Building index ranges from a table's filter, choosing their indexes, and
// scanning them.
#include "flat_index_range.h"

#include <algorithm>
#include <cstring>

#include "flat_op_stream.h"
#include "qe_memory.h"

namespace {

// More ranges than this make the lookup dearer than it can save; such
// conditions are tested by scanning.
constexpr uint32_t kMostRanges = 64;

// One bound that one leaf puts on one column: a constant value, or an
// expression over the rows of the tables before this one in a join.
struct LeafBound {
  uint16_t field = 0;
  uint8_t opcode = 0;
  FlatRowValue value;
  std::shared_ptr<FlatStmtExpression> valueExpression;
  std::string valueLine;
};
using Term = std::vector<LeafBound>;

bool isLowerOperator(uint8_t opcode) { return opcode == kOpGreater || opcode == kOpGreaterEqual; }
bool isUpperOperator(uint8_t opcode) { return opcode == kOpLess || opcode == kOpLessEqual; }
bool fixesValue(uint8_t opcode) { return opcode == kOpEqual || opcode == kOpIsNull; }

uint8_t mirrored(uint8_t opcode) {
  switch (opcode) {
    case kOpGreater: return kOpLess;
    case kOpGreaterEqual: return kOpLessEqual;
    case kOpLess: return kOpGreater;
    case kOpLessEqual: return kOpGreaterEqual;
    default: return opcode;
  }
}

uint32_t limitFactor(uint8_t opcode) {
  switch (opcode) {
    case kOpEqual: case kOpIsNull: return 20;
    case kOpLike: return 10;
    default: return 3;
  }
}

// A copy of a subtree as an expression of its own.
std::shared_ptr<FlatStmtExpression> expressionOf(const unsigned char* node, FlatOpStreamGlobalInfo* context,
                                                 FlatColumnScope* scope) {
  size_t size = static_cast<size_t>(flatNodeEnd(node) - node);
  auto* stream = static_cast<unsigned char*>(ramAlloc(size + 1));
  if (stream == nullptr) return nullptr;
  std::memcpy(stream, node, size);
  stream[size] = kOpEnd;
  auto expression = std::make_shared<FlatStmtExpression>(context, scope);
  expression->setStream(stream);
  return expression;
}

// Evaluates a limit's value: NULL matches no key, and a value of another
// kind than the key's (or a logical, which compares as true or false)
// cannot bound the key.
enum class LimitValue { kUsable, kNull, kUnusable };

LimitValue evaluateLimitValue(FlatStmtExpression* expression, bool textKey, FlatRowValue* value) {
  FlatDataValue result;
  if (expression == nullptr || evaluateToValue(expression, &result) != kQeSuccess) return LimitValue::kUnusable;
  if (result.isNull()) return LimitValue::kNull;
  if (result.internalType == kInternalBit) return LimitValue::kUnusable;
  *value = flatRowValueOf(result);
  if (textKey ? value->internalType != kInternalChar : value->internalType != kInternalDouble)
    return LimitValue::kUnusable;
  return LimitValue::kUsable;
}

class BoundReader {
 public:
  // The column items of the leaves number the table's own columns, or with
  // outer rows the columns of the outer row followed by the table's.
  BoundReader(const FlatTableSource& source, uint32_t contextFlags, const FlatOuterRows* outer)
      : source_(source), flags_(contextFlags), outer_(outer), offset_(outer != nullptr ? outer->columnCount : 0) {}

  // The bounds one leaf puts on the table's columns (none when it cannot).
  Term boundsOf(const FlatPredicate& leaf) const {
    const unsigned char* node = leaf.leafNode();
    uint8_t opcode = node[2];
    if (opcode == kOpOuterLeft || opcode == kOpOuterRight) opcode = node[3];
    std::vector<const unsigned char*> operands = flatOperandsOf(node);
    Term bounds;
    if (opcode == kOpIsNull && operands.size() == 1 && isKey(operands[0])) {
      LeafBound bound;
      bound.field = keyField(operands[0]);
      bound.opcode = kOpIsNull;
      bound.valueLine = "NULL ";
      bounds.push_back(bound);
    } else if (opcode == kOpBetween && operands.size() == 3 && isKey(operands[0])) {
      LeafBound low, high;
      if (valueBound(leaf, operands[0], kOpGreaterEqual, operands[1], &low) &&
          valueBound(leaf, operands[0], kOpLessEqual, operands[2], &high)) {
        bounds.push_back(low);
        bounds.push_back(high);
      }
    } else if (opcode == kOpLike && operands.size() == 2 && isKey(operands[0])) {
      LeafBound bound;
      if (likeBound(leaf, operands[0], operands[1], &bound)) bounds.push_back(bound);
    } else if (opcode >= kOpGreater && opcode <= kOpEqual && operands.size() == 2) {
      LeafBound bound;
      if (isKey(operands[0]) && valueBound(leaf, operands[0], opcode, operands[1], &bound))
        bounds.push_back(bound);
      else if (isKey(operands[1]) && valueBound(leaf, operands[1], mirrored(opcode), operands[0], &bound))
        bounds.push_back(bound);
    }
    return bounds;
  }

 private:
  bool isKey(const unsigned char* node) const {
    return node[2] == kOpGetField && flatColumnSource(node) <= 1 && flatColumnNumber(node) >= offset_ &&
           static_cast<size_t>(flatColumnNumber(node) - offset_) < source_.columns().size();
  }
  uint16_t keyField(const unsigned char* node) const { return static_cast<uint16_t>(flatColumnNumber(node) - offset_); }

  bool isTextField(uint16_t field) const { return flatIsCharacterOrBinaryType(source_.columns()[field].sqlType); }

  // Text bounds need the evaluator to compare the column's text exactly, as
  // the index orders it: so it does for variable-length text, while fixed
  // length text compares without its trailing blanks.
  bool comparesExactly(uint16_t field) const {
    int16_t type = source_.columns()[field].sqlType;
    return type == SQL_VARCHAR || type == SQL_LONGVARCHAR;
  }

  // Whether the value side reads only constants, parameters of a query,
  // the outer rows and the enclosing query's row (a correlated subquery's).
  bool isIndependent(const FlatPredicate& leaf, const unsigned char* side) const {
    bool query = leaf.expression->scope() != nullptr && leaf.expression->scope()->query != nullptr;
    return flatWalkNodes(side, [&](const unsigned char* node) {
      uint8_t opcode = node[2];
      if (opcode == kOpGetField && flatColumnSource(node) > 1) return true;
      if (opcode == kOpGetField) return outer_ != nullptr && flatColumnNumber(node) < offset_;
      if (opcode == kOpParameter) return query;
      return opcode != kOpAggregateColumn && opcode != kOpSubquery && opcode != kOpExists && opcode != kOpAny &&
             opcode != kOpAll;
    });
  }

  bool valueBound(const FlatPredicate& leaf, const unsigned char* key, uint8_t opcode, const unsigned char* side,
                  LeafBound* bound) const {
    bound->field = keyField(key);
    bound->opcode = opcode;
    bound->valueLine = leaf.lineOf(side);
    if (leaf.expression == nullptr || !isIndependent(leaf, side)) return false;
    // The key order is the evaluator's only for text compared exactly, and
    // in the plain (not international) collation.
    bool text = isTextField(bound->field);
    if (text && (!comparesExactly(bound->field) || ((flags_ & kFlatInternationalSort) != 0 && opcode != kOpEqual)))
      return false;
    if (!flatIsConstantStream(side)) {
      // Evaluated when the lookup starts: for each outer row, or once per
      // execution for parameters read through the leaf's query.
      bound->valueExpression = outer_ != nullptr ? expressionOf(side, outer_->context, outer_->scope)
                                                 : expressionOf(side, leaf.expression->context(), leaf.expression->scope());
      return bound->valueExpression != nullptr;
    }
    std::shared_ptr<FlatStmtExpression> constant = expressionOf(side, leaf.expression->context(), nullptr);
    LimitValue kind = evaluateLimitValue(constant.get(), text, &bound->value);
    if (kind == LimitValue::kNull) bound->value = FlatRowValue();  // no key can pass
    return kind != LimitValue::kUnusable;
  }

  // LIKE with a constant pattern that starts with fixed text bounds the keys
  // to those that start with that text.
  bool likeBound(const FlatPredicate& leaf, const unsigned char* key, const unsigned char* pattern,
                 LeafBound* bound) const {
    bound->field = keyField(key);
    bound->opcode = kOpLike;
    if (!isTextField(bound->field) || !comparesExactly(bound->field) || (flags_ & kFlatInternationalSort) != 0 ||
        leaf.expression == nullptr || !flatIsConstantStream(pattern))
      return false;
    std::shared_ptr<FlatStmtExpression> constant = expressionOf(pattern, leaf.expression->context(), nullptr);
    FlatRowValue text;
    if (evaluateLimitValue(constant.get(), true, &text) != LimitValue::kUsable) return false;
    std::string prefix = text.bytes.substr(0, text.bytes.find_first_of("%_\\"));
    if (prefix.empty()) return false;
    bound->value = text;
    bound->value.bytes = prefix;
    bound->valueLine = leaf.lineOf(pattern);
    return true;
  }

  const FlatTableSource& source_;
  uint32_t flags_;
  const FlatOuterRows* outer_;
  uint16_t offset_;
};

// The terms of an AND of two conditions given by their terms: every term
// of one with every term of the other.
std::vector<Term> bothOf(const std::vector<Term>& left, const std::vector<Term>& right) {
  std::vector<Term> combined;
  for (const Term& term : left) {
    for (const Term& other : right) {
      combined.push_back(term);
      combined.back().insert(combined.back().end(), other.begin(), other.end());
    }
  }
  return combined;
}

// The terms of the condition's disjunctive normal form, each as the bounds
// of its leaves in order.
std::vector<Term> termsOf(const FlatPredicate& node, const BoundReader& reader) {
  if (node.isLeaf()) return {reader.boundsOf(node)};
  if (node.alternatives) {
    std::vector<Term> terms;
    for (const auto& child : node.children) {
      std::vector<Term> childTerms = termsOf(*child, reader);
      terms.insert(terms.end(), childTerms.begin(), childTerms.end());
    }
    return terms;
  }
  std::vector<Term> terms(1);
  for (const auto& child : node.children) terms = bothOf(terms, termsOf(*child, reader));
  return terms;
}

void setLimit(FlatRangeLimit* limit, const LeafBound& bound) {
  limit->opcode = bound.opcode;
  limit->flags = kLimitSet | (bound.valueExpression == nullptr ? uint32_t{kLimitConstant} : 0u);
  if (bound.valueExpression == nullptr && bound.value.isNull && bound.opcode != kOpIsNull) limit->flags |= kLimitEmpty;
  limit->value = bound.value;
  limit->valueExpression = bound.valueExpression;
  limit->valueLine = bound.valueLine;
}

// Adds one bound to a column's entry: the first lower and the first upper
// limit stay; an equality, LIKE or IS NULL replaces the lower limit and
// drops the upper one, since it bounds the column on both sides.
void mergeBound(FlatIndexBoundsEntry* entry, const LeafBound& bound) {
  bool lowerSet = (entry->lower.flags & kLimitSet) != 0;
  if (isLowerOperator(bound.opcode)) {
    if (!lowerSet) setLimit(&entry->lower, bound);
    return;
  }
  if (isUpperOperator(bound.opcode)) {
    bool bothSides = lowerSet && (fixesValue(entry->lower.opcode) || entry->lower.opcode == kOpLike);
    if (!bothSides && (entry->upper.flags & kLimitSet) == 0) setLimit(&entry->upper, bound);
    return;
  }
  if (bound.opcode == kOpLike && lowerSet && entry->lower.opcode == kOpEqual) return;
  setLimit(&entry->lower, bound);
  entry->upper = FlatRangeLimit();
}

bool startsWith(const FlatRowValue& key, const FlatRowValue& prefix) {
  return !key.isNull && key.internalType == kInternalChar && key.bytes.compare(0, prefix.bytes.size(), prefix.bytes) == 0;
}

bool lowerPasses(const FlatRangeLimit& limit, const FlatRowValue& key) {
  if (!limit.isSet()) return true;
  if (limit.opcode == kOpIsNull) return key.isNull;
  if (key.isNull) return false;
  if (limit.opcode == kOpLike) return startsWith(key, limit.value);
  int sign = flatCompareRowValues(key, limit.value);
  return limit.opcode == kOpGreater ? sign > 0 : (limit.opcode == kOpGreaterEqual ? sign >= 0 : sign == 0);
}

bool upperPasses(const FlatRangeLimit& limit, const FlatRowValue& key) {
  if (!limit.isSet()) return true;
  if (key.isNull) return false;
  int sign = flatCompareRowValues(key, limit.value);
  return limit.opcode == kOpLess ? sign < 0 : sign <= 0;
}

// Whether every key after this one in the part's order fails the limits.
bool pastEnd(const FlatIndexBoundsEntry& entry, const FlatRowValue& key) {
  if (entry.upper.isSet() && !key.isNull) {
    int sign = flatCompareRowValues(key, entry.upper.value);
    if (entry.upper.opcode == kOpLess ? sign >= 0 : sign > 0) return true;
  }
  const FlatRangeLimit& lower = entry.lower;
  if (!lower.isSet()) return false;
  if (lower.opcode == kOpIsNull) return !key.isNull;
  if (key.isNull) return false;
  if (lower.opcode == kOpEqual) return flatCompareRowValues(key, lower.value) > 0;
  if (lower.opcode == kOpLike) return !startsWith(key, lower.value) && flatCompareRowValues(key, lower.value) > 0;
  return false;
}

const char* operatorText(uint8_t opcode) {
  switch (opcode) {
    case kOpGreater: return "> ";
    case kOpGreaterEqual: return ">= ";
    case kOpLess: return "< ";
    case kOpLessEqual: return "<= ";
    case kOpEqual: return "= ";
    case kOpLike: return "LIKE ";
    default: return "IS NULL ";
  }
}

void dumpLimit(std::string* out, int indent, const char* label, const FlatRangeLimit& limit) {
  if ((limit.flags & kLimitSet) == 0) {
    flatPlanLine(out, indent, std::string(label) + "None");
    return;
  }
  flatPlanLine(out, indent, std::string(label) + "Operator: " + operatorText(limit.opcode) + "OpStream: ");
  flatPlanLine(out, indent + 3, limit.valueLine);
}

// Whether every limit the range puts on the key fields fixes one value.
bool onlyFixesValues(const std::vector<FlatIndexBoundsEntry>& entries, const std::vector<uint16_t>& candidates,
                     const std::vector<uint16_t>& keyFields) {
  for (const FlatIndexBoundsEntry& entry : entries) {
    if (std::find(keyFields.begin(), keyFields.end(), candidates[entry.candidate]) == keyFields.end()) continue;
    if (entry.upper.isSet() || (entry.lower.isSet() && !fixesValue(entry.lower.opcode))) return false;
  }
  return true;
}

}  // namespace

QeStatus FlatTableSource::seekIndexRange(const FlatIndexRange& range) {
  return seekIndex(range.indexNumber, range.generateStartKey());
}

bool FlatIndexRange::checkKeySatisfiesBounds(const FlatRow& row, bool* keepGoing) const {
  *keepGoing = true;
  // A part's end ends the scan only while the parts before it are fixed to
  // one value each; otherwise later keys may come back into the range.
  bool fixedBefore = true;
  for (size_t part = 0; part < entries.size(); ++part) {
    const FlatIndexBoundsEntry& entry = entries[part];
    const FlatRowValue& key = row[index->keyFields[part]];
    if (lowerPasses(entry.lower, key) && upperPasses(entry.upper, key)) {
      fixedBefore = fixedBefore && entry.lower.isSet() && fixesValue(entry.lower.opcode);
      continue;
    }
    if (fixedBefore && pastEnd(entry, key)) *keepGoing = false;
    return false;
  }
  return true;
}

FlatRow FlatIndexRange::generateStartKey() const {
  FlatRow key;
  for (const FlatIndexBoundsEntry& entry : entries) {
    if (!entry.lower.isSet()) break;
    key.push_back(entry.lower.value);
    if (!fixesValue(entry.lower.opcode)) break;
  }
  return key;
}

bool FlatIndexRange::isEmpty() const {
  for (const FlatIndexBoundsEntry& entry : entries)
    if ((entry.lower.flags & kLimitEmpty) != 0 || (entry.upper.flags & kLimitEmpty) != 0) return true;
  return false;
}

uint32_t FlatIndexRange::reductionFactor() const {
  uint64_t factor = 1;
  for (const FlatIndexBoundsEntry& entry : entries) {
    if (entry.lower.isSet()) factor *= limitFactor(entry.lower.opcode);
    if (entry.upper.isSet()) factor *= limitFactor(entry.upper.opcode);
    if (factor > kFlatMostReduction) factor = kFlatMostReduction;
  }
  return static_cast<uint32_t>(factor);
}

void FlatIndexRangeDesc::buildRanges(const FlatPredicate& condition, const FlatOuterRows* outer,
                                     const FlatTableSource& source, uint32_t contextFlags) {
  ranges.clear();
  candidates.clear();
  uint64_t termCount = condition.termCount();
  if (outer != nullptr) termCount *= outer->condition->termCount();
  if (termCount > kMostRanges) return;
  std::vector<Term> terms = termsOf(condition, BoundReader(source, contextFlags, nullptr));
  if (outer != nullptr) {
    // Both conditions hold: every term of one with every term of the other.
    terms = bothOf(terms, termsOf(*outer->condition, BoundReader(source, contextFlags, outer)));
  }
  for (const Term& term : terms)
    for (const LeafBound& bound : term)
      if (std::find(candidates.begin(), candidates.end(), bound.field) == candidates.end())
        candidates.push_back(bound.field);
  if (candidates.empty()) return;
  for (const Term& term : terms) {
    FlatIndexRange range;
    range.entries.resize(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) range.entries[i].candidate = static_cast<uint16_t>(i);
    for (const LeafBound& bound : term) {
      size_t slot = static_cast<size_t>(std::find(candidates.begin(), candidates.end(), bound.field) - candidates.begin());
      mergeBound(&range.entries[slot], bound);
    }
    ranges.push_back(std::move(range));
  }
}

bool FlatIndexRangeDesc::chooseIndexes(const FlatTableSource& source) {
  for (FlatIndexRange& range : ranges) {
    uint64_t bestScore = 1;
    size_t best = source.indexCount();
    std::vector<FlatIndexBoundsEntry> bestEntries;
    for (size_t number = 0; number < source.indexCount(); ++number) {
      const FlatIndexInfo* index = source.indexInfo(number);
      if (index->equalityOnly && !onlyFixesValues(range.entries, candidates, index->keyFields)) continue;
      uint64_t score = 1;
      std::vector<FlatIndexBoundsEntry> matched;
      for (uint16_t field : index->keyFields) {
        const FlatIndexBoundsEntry* found = nullptr;
        for (const FlatIndexBoundsEntry& entry : range.entries)
          if (candidates[entry.candidate] == field) found = &entry;
        if (found == nullptr || (!found->lower.isSet() && !found->upper.isSet())) break;
        if (found->lower.isSet()) score *= limitFactor(found->lower.opcode);
        if (found->upper.isSet()) score *= limitFactor(found->upper.opcode);
        if (score > kFlatMostReduction) score = kFlatMostReduction;
        matched.push_back(*found);
      }
      if (score > bestScore) {
        bestScore = score;
        best = number;
        bestEntries = std::move(matched);
      }
    }
    if (best == source.indexCount()) return false;
    range.index = source.indexInfo(best);
    range.indexNumber = best;
    range.entries = std::move(bestEntries);
  }
  return !ranges.empty();
}

void FlatIndexRangeDesc::openRangeOnIndex(const FlatTableSource& source, size_t index) {
  ranges.assign(1, FlatIndexRange());
  candidates.clear();
  ranges[0].index = source.indexInfo(index);
  ranges[0].indexNumber = index;
}

uint32_t FlatIndexRangeDesc::reductionFactor() const {
  uint32_t combined = kFlatMostReduction + 1;
  for (const FlatIndexRange& range : ranges) combined = flatCombineAlternatives(combined, range.reductionFactor());
  return combined;
}

bool FlatIndexRangeDesc::rangesContainRow(size_t count, const FlatRow& row) const {
  for (size_t i = 0; i < count && i < ranges.size(); ++i) {
    bool keepGoing = true;
    if (!ranges[i].isEmpty() && ranges[i].checkKeySatisfiesBounds(row, &keepGoing)) return true;
  }
  return false;
}

void FlatIndexRangeDesc::dump(std::string* out, int indent, const std::string& tableName,
                              const std::vector<FlatColumnDesc>& columns) const {
  std::string table = tableName.substr(tableName.find_last_of("/\\") == std::string::npos
                                           ? 0
                                           : tableName.find_last_of("/\\") + 1);
  flatPlanLine(out, indent, "IndexRangeDesc:");
  for (size_t i = 0; i < ranges.size(); ++i) {
    const FlatIndexRange& range = ranges[i];
    int at = indent + 6;
    flatPlanLine(out, indent + 3, "Range " + std::to_string(i + 1) + ":");
    flatPlanLine(out, at, "IndexDesc:");
    const FlatIndexInfo& index = *range.index;
    flatPlanLine(out, at, "IndexName: " + ((index.flags & 0x4) != 0 ? std::string("ROWID") : index.name));
    const char* kind = index.kind == 1 ? "Clustered  " : (index.kind == 2 ? "Hashed  " : "Other  ");
    auto bit = [&](uint16_t mask) { return (index.flags & mask) != 0 ? "1  " : "0  "; };
    flatPlanLine(out, at, std::string("Type: ") + kind + "Primary Key:" + bit(0x1) + "Unique:" + bit(0x2) + "Rowid:" +
                              bit(0x4));
    flatPlanLine(out, at, "");
    std::string keys = "KeyFields:";
    for (uint16_t field : index.keyFields)
      keys += " " + table + "." + (field < columns.size() ? columns[field].name : "COL#" + std::to_string(field));
    flatPlanLine(out, at, keys);
    flatPlanLine(out, at, "Bounds:");
    for (const FlatIndexBoundsEntry& entry : range.entries) {
      dumpLimit(out, at, "Lower IndexLimit: ", entry.lower);
      dumpLimit(out, at, "Upper IndexLimit: ", entry.upper);
    }
  }
}

FlatIndexLookUp::FlatIndexLookUp(FlatTableSource* source, FlatIndexRangeDesc ranges)
    : source_(source), ranges_(std::move(ranges)) {}

bool FlatIndexLookUp::readsOuterRows() const {
  for (const FlatIndexRange& range : ranges_.ranges)
    for (const FlatIndexBoundsEntry& entry : range.entries)
      if (entry.lower.valueExpression != nullptr || entry.upper.valueExpression != nullptr) return true;
  return false;
}

float FlatIndexLookUp::estimatedCost() const {
  float rows = static_cast<float>(source_->estimatedRowCount()) / static_cast<float>(ranges_.reductionFactor());
  return rows < 1 ? 1.0f : rows;
}

QeStatus FlatIndexLookUp::position() {
  while (current_ < ranges_.ranges.size() && ranges_.ranges[current_].isEmpty()) ++current_;
  if (current_ >= ranges_.ranges.size()) return kQeSuccess;
  const FlatIndexRange& range = ranges_.ranges[current_];
  return source_->seekIndexRange(range);
}

void FlatIndexLookUp::evaluateLimits() {
  for (FlatIndexRange& range : ranges_.ranges) {
    for (size_t part = 0; part < range.entries.size(); ++part) {
      bool textKey = flatIsCharacterOrBinaryType(source_->columns()[range.index->keyFields[part]].sqlType);
      for (FlatRangeLimit* limit : {&range.entries[part].lower, &range.entries[part].upper}) {
        if ((limit->flags & kLimitSet) == 0 || limit->valueExpression == nullptr) continue;
        limit->flags &= ~(kLimitUnbounded | kLimitEmpty);
        LimitValue kind = evaluateLimitValue(limit->valueExpression.get(), textKey, &limit->value);
        if (kind == LimitValue::kNull) limit->flags |= kLimitEmpty;
        if (kind == LimitValue::kUnusable) limit->flags |= kLimitUnbounded;
      }
    }
  }
}

QeStatus FlatIndexLookUp::first(const FlatRow** row, bool* end) {
  // Limits over the outer rows take the values of the current outer row.
  evaluateLimits();
  current_ = 0;
  if (position() != kQeSuccess) return kQeFailure;
  return next(row, end);
}

QeStatus FlatIndexLookUp::next(const FlatRow** row, bool* end) {
  for (;;) {
    if (current_ >= ranges_.ranges.size()) {
      *end = true;
      return kQeSuccess;
    }
    bool ended = false;
    if (source_->nextRowInPlace(row, &ended) != kQeSuccess) return kQeFailure;
    bool keepGoing = true;
    if (!ended && ranges_.ranges[current_].checkKeySatisfiesBounds(**row, &keepGoing)) {
      // A record of an earlier range was delivered there already.
      if (ranges_.rangesContainRow(current_, **row)) continue;
      *end = false;
      return kQeSuccess;
    }
    if (ended || !keepGoing) {
      ++current_;
      if (position() != kQeSuccess) return kQeFailure;
    }
  }
}
