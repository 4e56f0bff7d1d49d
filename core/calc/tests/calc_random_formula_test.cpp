// Random expression trees written with the fewest parentheses that their
// precedence needs, by a writer of this test's own: compiling the text must
// give the tree's postfix order, and decompiling the code must give the
// text back. A seeded generator keeps every run the same.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "calc_compiler.h"
#include "calc_decompiler.h"
#include "calc_test_document.h"
#include "calc_test_resources.h"

namespace tabulo::core {
namespace {

using testing::TestFieldNamer;
using testing::TestFormulaDocument;

struct Node {
  std::string text;      // what the writer shows for this node
  std::string postfix;   // its expected byte code dump
  int binding;           // how tightly it holds together (100: an operand)
};

struct Operator {
  const char* symbol;
  const char* name;
  int binding;
};

// Bindings from loosest to tightest, as the compiler's precedence has them.
const Operator kBinary[] = {
    {"or", "Or", 20},        {"xor", "Xor", 20},   {"and", "And", 30},
    {"=", "Equal", 50},      {"<>", "NotEqual", 50}, {">", "Greater", 50},
    {">=", "GreaterOrEqual", 50}, {"<", "Less", 50}, {"<=", "LessOrEqual", 50},
    {"+", "Add", 60},        {"-", "Subtract", 60}, {"&", "Concat", 60},
    {"*", "Multiply", 70},   {"/", "Divide", 70},  {"^", "Power", 90},
};
constexpr int kNotBinding = 40;
constexpr int kNegateBinding = 80;
constexpr int kOperand = 100;

std::string Wrapped(const Node& node, bool parentheses) { return parentheses ? "(" + node.text + ")" : node.text; }

class TreeWriter {
 public:
  explicit TreeWriter(uint32_t seed) : random_(seed) {}

  Node Make(int depth) {
    const int choice = depth <= 0 ? 0 : Pick(10);
    if (choice <= 2) return Leaf();
    if (choice <= 6) return Binary(kBinary[Pick(std::size(kBinary))], Make(depth - 1), Make(depth - 1));
    if (choice == 7) return Prefix(Pick(2) == 0, Make(depth - 1));
    return Call(depth);
  }

 private:
  int Pick(size_t count) { return int(std::uniform_int_distribution<size_t>(0, count - 1)(random_)); }

  Node Leaf() {
    switch (Pick(4)) {
      case 0: return {"Price", "field:Price", kOperand};
      case 1: return {"First Name", "field:First Name", kOperand};
      case 2: return {"\"t\"", "\"t\"", kOperand};
      default: {
        std::string digit(1, char('0' + Pick(10)));
        return {digit, digit, kOperand};
      }
    }
  }

  // Left to right: the right operand needs parentheses at equal binding.
  static Node Binary(const Operator& op, const Node& left, const Node& right) {
    return {Wrapped(left, left.binding < op.binding) + " " + op.symbol + " " + Wrapped(right, right.binding <= op.binding),
            left.postfix + " " + right.postfix + " " + op.name, op.binding};
  }

  static Node Prefix(bool negate, const Node& operand) {
    const int binding = negate ? kNegateBinding : kNotBinding;
    return {(negate ? "-" : "not ") + Wrapped(operand, operand.binding < binding),
            operand.postfix + (negate ? " Negate" : " Not"), binding};
  }

  Node Call(int depth) {
    switch (Pick(3)) {
      case 0: {
        Node argument = Make(depth - 1);
        return {"Abs(" + argument.text + ")", argument.postfix + " AbsoluteValue", kOperand};
      }
      case 1: {
        Node test = Make(depth - 1), yes = Make(depth - 1), no = Make(depth - 1);
        return {"If(" + test.text + ", " + yes.text + ", " + no.text + ")",
                test.postfix + " " + yes.postfix + " " + no.postfix + " IfThenElse", kOperand};
      }
      default: {
        const int count = 2 + Pick(3);
        Node call{"Sum(", "ArgMarker", kOperand};
        for (int i = 0; i < count; ++i) {
          Node argument = Make(depth - 1);
          call.text += (i ? ", " : "") + argument.text;
          call.postfix += " " + argument.postfix;
        }
        call.text += ")";
        call.postfix += " SumValues";
        return call;
      }
    }
  }

  std::mt19937 random_;
};

TEST(CalcRandomFormulas, CompileToTheirPostfixAndDecompileToTheirText) {
  ASSERT_TRUE(testing::UseCalcResources());
  TestFormulaDocument document;
  TreeWriter writer(20261214);
  for (int i = 0; i < 1500; ++i) {
    const Node tree = writer.Make(1 + i % 5);
    CalcCompileOutcome outcome = CompileFormulaText(document, tree.text, nullptr);
    ASSERT_TRUE(outcome.compiled) << tree.text << " error " << outcome.error << " at " << outcome.errorStart;
    ASSERT_EQ(DumpCalcByteCode(outcome.code, TestFieldNamer, &document), tree.postfix) << tree.text;
    std::string text;
    ASSERT_TRUE(DecompileFormula(document, outcome.code, &text)) << tree.text;
    ASSERT_EQ(text, tree.text);
  }
}

}  // namespace
}  // namespace tabulo::core
