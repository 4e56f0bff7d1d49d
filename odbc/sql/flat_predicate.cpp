// Predicate trees: normalisation of a compiled condition, evaluation,
// the term count and selectivity estimate, and the plan lines.
#include "flat_predicate.h"

#include <cstring>

#include "base_error.h"
#include "flat_op_stream.h"
#include "flat_result_set.h"
#include "qe_memory.h"

namespace {

// Turns a compiled condition into a tree of AND and OR nodes whose leaves hold their own copies of
// the operator bytes, then estimates and evaluates that tree. In those bytes a node starts with a
// two-byte length, has its opcode at byte 2 and its operands after the opcode item. normalize
// builds the tree through flatten and addLeaf, and bind then gives each leaf an expression with
// another copy of its bytes. So rebaseFields has to run before bind to reach what is evaluated,
// and evaluate fails on a leaf that was not bound.
uint32_t capped(uint64_t value) { return value > kFlatMostReduction ? kFlatMostReduction : static_cast<uint32_t>(value); }

uint32_t productOfChildren(const unsigned char* node) {
  uint64_t product = 1;
  // Capping after every factor keeps the 64-bit product from overflowing, however many operands
  // there are.
  for (const unsigned char* child : flatOperandsOf(node)) product = capped(product * flatExpressionFactor(child));
  return static_cast<uint32_t>(product);
}

// The range test relies on the opcodes of the constants lying next to each other.
bool isConstantItem(const unsigned char* node) { return node[2] >= kOpDateConst && node[2] <= kOpLogicalConst; }

// The elements of "x = ANY (c1, ..., cn)" when they are all constants.
bool constantInList(const unsigned char* node, std::vector<const unsigned char*>* elements) {
  if (node[2] != kOpEqual) return false;
  std::vector<const unsigned char*> operands = flatOperandsOf(node);
  if (operands.size() != 2 || operands[1][2] != kOpAny) return false;
  *elements = flatOperandsOf(operands[1]);
  // One element that is no constant keeps the whole list together as a single leaf. The elements
  // are filled in even then, so they count only when the result is true.
  for (const unsigned char* element : *elements)
    if (!isConstantItem(element)) return false;
  return !elements->empty();
}

std::vector<unsigned char> copyOfNode(const unsigned char* node) {
  std::vector<unsigned char> bytes(node, flatNodeEnd(node));
  bytes.push_back(kOpEnd);
  return bytes;
}

// The stream of "left = right" built from the two operands' bytes.
std::vector<unsigned char> equalityOf(const unsigned char* left, const unsigned char* right) {
  size_t leftSize = static_cast<size_t>(flatNodeEnd(left) - left);
  size_t rightSize = static_cast<size_t>(flatNodeEnd(right) - right);
  std::vector<unsigned char> bytes(2 + 1 + leftSize + rightSize + 1);
  // The stored length covers the opcode and both operands, but neither itself nor the end mark:
  // operands of 9 and 5 bytes give 15 in a stream of 18 bytes.
  flatSetNodeLength(bytes.data(), static_cast<uint16_t>(1 + leftSize + rightSize));
  bytes[2] = kOpEqual;
  std::memcpy(bytes.data() + 3, left, leftSize);
  std::memcpy(bytes.data() + 3 + leftSize, right, rightSize);
  bytes.back() = kOpEnd;
  return bytes;
}

}  // namespace

std::vector<const unsigned char*> flatOperandsOf(const unsigned char* node) {
  std::vector<const unsigned char*> operands;
  const unsigned char* end = flatNodeEnd(node);
  // Starts after the opcode item and steps from node to node. The results point into the node's
  // own bytes and last only as long as those do.
  for (const unsigned char* child = itemEnd(node + 2); child < end; child = flatNodeEnd(child))
    operands.push_back(child);
  return operands;
}

// Estimates that a condition keeps about one row in the returned number, so a larger factor means
// fewer rows.
uint32_t flatExpressionFactor(const unsigned char* node) {
  switch (node[2]) {
    case kOpGetField:
      return 20;  // the selectivity a field has unless its table says otherwise
    case kOpGreater: case kOpGreaterEqual: case kOpLess: case kOpLessEqual:
      return 3;
    case kOpLike:
      return 10;
    case kOpBetween:
      return 5;
    case kOpEqual: {
      std::vector<const unsigned char*> operands = flatOperandsOf(node);
      if (operands.size() != 2) return 1;
      uint64_t factor = flatExpressionFactor(operands[0]);
      if (operands[1][2] == kOpAny || operands[1][2] == kOpAll) return capped(factor * productOfChildren(operands[1]));
      // A field compared with a constant gives 20 * 1 = 20, and two fields compared with each
      // other give 400.
      return capped(factor * flatExpressionFactor(operands[1]));
    }
    case kOpMod: case kOpPower: case kOpAdd: case kOpSubtract: case kOpMultiply: case kOpDivide: case kOpConcat:
    case kOpConcatTrim: case kOpLeft: case kOpRight: case kOpRound: case kOpMin: case kOpMax:
      return productOfChildren(node);
    case kOpDateConst: case kOpNumberConst: case kOpTextConst: case kOpBinaryConst: case kOpLogicalConst:
    case kOpNullConst: case kOpNotEqual: case kOpAnd: case kOpOr: case kOpIif: case kOpAggregateColumn:
    case kOpExists: case kOpAny: case kOpAll: case kOpSubquery: case kOpParameter:
      return 1;
    default: {
      // Other operators take the factor of their first operand, so UPPER of a field counts 20 like
      // the field itself; without operands the factor is 1.
      const unsigned char* first = itemEnd(node + 2);
      return first < flatNodeEnd(node) ? flatExpressionFactor(first) : 1;
    }
  }
}

uint32_t flatCombineAlternatives(uint32_t previous, uint32_t factor) {
  uint32_t a = factor == 0 ? 1 : capped(factor);
  uint32_t b = previous == 0 ? 1 : previous;
  // Adds the shares of rows that the two alternatives keep: 20 and 20 combine to about 10, while 3
  // and 3 come to 1 and are raised to 2. Since a is capped, its share is at least 1 and the
  // divisor is never 0.
  uint32_t combined = kFlatMostReduction / (kFlatMostReduction / a + kFlatMostReduction / b);
  return combined < 2 ? 2 : combined;
}

// The root always stands for an AND. "a = 1 OR b = 2" becomes a root with one OR child holding two
// leaves, so callers can treat the root's children as AND terms in every case.
std::unique_ptr<FlatPredicate> FlatPredicate::normalize(const unsigned char* condition) {
  auto root = std::make_unique<FlatPredicate>();
  if (condition[2] == kOpOr) {
    auto child = std::make_unique<FlatPredicate>();
    child->alternatives = true;
    child->flatten(condition);
    root->children.push_back(std::move(child));
  } else if (condition[2] == kOpAnd) {
    root->flatten(condition);
  } else {
    root->addLeaf(condition);
  }
  return root;
}

std::unique_ptr<FlatPredicate> FlatPredicate::makeLeaf(const unsigned char* node) {
  auto leaf = std::make_unique<FlatPredicate>();
  leaf->leaf = copyOfNode(node);
  return leaf;
}

// Merges nested nodes of the same kind and gives the opposite kind a child node: "(a AND b) AND (c
// OR d)" yields the children a, b and an OR of c and d. Anything else, a NOT over an AND included,
// becomes a leaf.
void FlatPredicate::flatten(const unsigned char* node) {
  uint8_t own = alternatives ? kOpOr : kOpAnd;
  uint8_t opposite = alternatives ? kOpAnd : kOpOr;
  for (const unsigned char* operand : flatOperandsOf(node)) {
    if (operand[2] == own) {
      flatten(operand);
    } else if (operand[2] == opposite) {
      auto child = std::make_unique<FlatPredicate>();
      child->alternatives = !alternatives;
      child->flatten(operand);
      children.push_back(std::move(child));
    } else {
      addLeaf(operand);
    }
  }
}

void FlatPredicate::addLeaf(const unsigned char* node) {
  std::vector<const unsigned char*> elements;
  if (!constantInList(node, &elements)) {
    children.push_back(makeLeaf(node));
    return;
  }
  const unsigned char* key = itemEnd(node + 2);
  FlatPredicate* target = this;
  // Under an AND, "x IN (1, 2, 3)" needs an OR node of its own for its three equalities. Under an
  // OR they join the present alternatives, and a single element is just one equality.
  if (!alternatives && elements.size() > 1) {
    auto choice = std::make_unique<FlatPredicate>();
    choice->alternatives = true;
    target = choice.get();
    children.push_back(std::move(choice));
  }
  for (const unsigned char* element : elements) {
    auto equality = std::make_unique<FlatPredicate>();
    equality->leaf = equalityOf(key, element);
    target->children.push_back(std::move(equality));
  }
}

// Counts the AND combinations left if the tree were multiplied out: "(a OR b) AND (c OR d)" gives
// 2 * 2 = 4, and "x IN (1, 2, 3) AND y = 1" gives 3.
uint32_t FlatPredicate::termCount() const {
  if (isLeaf()) return 1;
  uint64_t count = alternatives ? 0 : 1;
  for (const auto& child : children)
    count = capped(alternatives ? count + child->termCount() : count * child->termCount());
  return static_cast<uint32_t>(count);
}

uint32_t FlatPredicate::reductionFactor() const {
  if (isLeaf()) return flatExpressionFactor(leafNode());
  if (children.empty()) return 1;
  if (!alternatives) {
    uint64_t product = 1;
    for (const auto& child : children) product = capped(product * child->reductionFactor());
    return static_cast<uint32_t>(product);
  }
  // One above the cap adds a share of 0 in the integer division, so the first child's factor
  // passes through nearly unchanged.
  uint32_t combined = kFlatMostReduction + 1;
  for (const auto& child : children) combined = flatCombineAlternatives(combined, child->reductionFactor());
  return combined;
}

void FlatPredicate::collectFields(std::vector<uint16_t>* fields) const {
  if (isLeaf()) {
    flatWalkNodes(leafNode(), [&](const unsigned char* node) {
      if (node[2] == kOpGetField && flatColumnSource(node) <= 1) fields->push_back(flatColumnNumber(node));
      return true;
    });
  }
  for (const auto& child : children) child->collectFields(fields);
}

bool FlatPredicate::holdsStatementItems(bool countParameters, bool countEnclosingColumns) const {
  if (isLeaf()) {
    // The callback answers false at an item that is sought, so a walk that returns false has found
    // one.
    return !flatWalkNodes(leafNode(), [&](const unsigned char* node) {
      uint8_t opcode = node[2];
      // A column of an enclosing query (source above 1) counts as well.
      if (opcode == kOpGetField) return !countEnclosingColumns || flatColumnSource(node) <= 1;
      if (opcode == kOpParameter) return !countParameters;
      return opcode != kOpAggregateColumn && opcode != kOpExists && opcode != kOpSubquery;
    });
  }
  for (const auto& child : children)
    if (child->holdsStatementItems(countParameters, countEnclosingColumns)) return true;
  return false;
}

bool FlatPredicate::readsEnclosingColumns() const {
  if (isLeaf() && !flatWalkNodes(leafNode(), [](const unsigned char* node) {
        return node[2] != kOpGetField || flatColumnSource(node) <= 1;
      }))
    return true;
  for (const auto& child : children)
    if (child->readsEnclosingColumns()) return true;
  return false;
}

void FlatPredicate::rebaseFields(uint16_t offset) {
  if (isLeaf()) {
    flatWalkNodes(leafNode(), [&](const unsigned char* node) {
      if (node[2] == kOpGetField && flatColumnSource(node) <= 1) {
        // With offset 10, column 12 becomes 2. Every column read here must be numbered at least
        // the offset, or the 16-bit result wraps around.
        auto field = static_cast<uint16_t>(flatColumnNumber(node) - offset);
        std::memcpy(leaf.data() + (node - leafNode()) + 7, &field, sizeof field);
      }
      return true;
    });
  }
  for (auto& child : children) child->rebaseFields(offset);
}

void FlatPredicate::bind(FlatOpStreamGlobalInfo* context, FlatColumnScope* scope) {
  if (isLeaf()) {
    expression = std::make_unique<FlatStmtExpression>(context, scope);
    auto* stream = static_cast<unsigned char*>(ramAlloc(leaf.size()));
    // A failed allocation is not reported here; the expression is left with a null stream, which
    // evaluate turns into an error.
    if (stream != nullptr) std::memcpy(stream, leaf.data(), leaf.size());
    expression->setStream(stream);
  }
  for (auto& child : children) child->bind(context, scope);
}

QeStatus FlatPredicate::evaluate(bool* holds) const {
  if (isLeaf()) {
    if (expression == nullptr || expression->stream() == nullptr) {
      addOdbcError(kStateHY001);
      return kQeFailure;
    }
    return expression->holds(holds);
  }
  // An AND stops at the first false child, an OR at the first true one.
  *holds = !alternatives;
  // A node without children keeps the starting value: an empty AND holds and an empty OR does not.
  for (const auto& child : children) {
    bool childHolds = false;
    if (child->evaluate(&childHolds) != kQeSuccess) return kQeFailure;
    if (childHolds == alternatives) {
      *holds = childHolds;
      return kQeSuccess;
    }
  }
  return kQeSuccess;
}

std::string FlatPredicate::lineOf(const unsigned char* node) const {
  return expression != nullptr ? expression->expressionLineOf(node) : std::string();
}

void FlatPredicate::dump(std::string* out, int indent) const {
  if (isLeaf()) {
    flatPlanLine(out, indent + 5, expression != nullptr ? expression->expressionLine() : std::string());
    return;
  }
  // A node with one child prints no heading, so the root that normalize puts around an OR does not
  // show in the plan.
  if (children.size() == 1) {
    children[0]->dump(out, indent);
    return;
  }
  if (children.empty()) return;
  flatPlanLine(out, indent + 5, alternatives ? "Or:" : "And:");
  for (const auto& child : children) child->dump(out, indent + 5);
}
