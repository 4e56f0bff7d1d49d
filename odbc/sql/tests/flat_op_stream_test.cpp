// The stored form of compiled expressions, the walkers over it and the
// evaluation stack's growth.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "expression_fixture.h"

// Compiles short expression texts and checks the bytes that come out: prefix nodes, each with a
// length, an opcode, optional extra bytes and then its operands nested inside. The fixture keeps
// one compiled expression alive while a test reads its stream through the node helpers. Later
// tests run the comparison, table and walking functions over such streams, or pass hand-made
// postfix code to the prefix conversion. The last test stands apart and drives the evaluation
// stack directly within a connection's entrance and exit.
class OpStreamTest : public ExpressionTest {
 protected:
  // Compiles into the kept expression; its stream stays for inspection.
  const unsigned char* compile(const char* text) {
    // Replacing the kept expression destroys the previous one, so a stream pointer from an earlier
    // call must not be read after the next.
    expression_ = std::make_unique<RowExpression>(&context_, &row_);
    EXPECT_EQ(flatCompileText(expression_.get(), &table_, nullptr, text), kQeSuccess) << text << lastMessage();
    return expression_->stream();
  }
  std::unique_ptr<RowExpression> expression_;
};

// The two bytes before the opcode hold the node's length. Operands have the same head as the root,
// so this works on either.
uint8_t opcodeOf(const unsigned char* node) { return node[2]; }

TEST_F(OpStreamTest, PrefixOperatorsCancel) {
  const unsigned char* stream = compile("- - 5");
  EXPECT_EQ(flatNodeLength(stream), 9);
  EXPECT_EQ(opcodeOf(stream), kOpNumberConst);
  // The length leaves out its own two bytes: 2 + 9 = 11 is the first byte after the constant. An
  // operator left over from the two signs would push the end marker further back.
  EXPECT_EQ(stream[11], kOpEnd);
  stream = compile("NOT NOT b");
  EXPECT_EQ(opcodeOf(stream), kOpGetField);
  EXPECT_EQ(flatColumnNumber(stream), 8);
  EXPECT_EQ(flatNodeLength(stream), 7);
}

TEST_F(OpStreamTest, PrecedenceAndAssociativity) {
  const unsigned char* stream = compile("i5 + x * n");
  EXPECT_EQ(opcodeOf(stream), kOpAdd);
  EXPECT_EQ(opcodeOf(operandOf(stream, 2)), kOpMultiply);
  stream = compile("i5 - x - n");
  EXPECT_EQ(opcodeOf(stream), kOpSubtract);
  EXPECT_EQ(opcodeOf(operandOf(stream, 1)), kOpSubtract);
  // Grouped from the left as (i5 - x) - n, the second operand is n, column 0.
  EXPECT_EQ(flatColumnNumber(operandOf(stream, 2)), 0);
  stream = compile("x BETWEEN 1 AND 5 AND i5 = 2");
  EXPECT_EQ(opcodeOf(stream), kOpAnd);
  // The first AND belongs to BETWEEN and only the second joins two conditions.
  EXPECT_EQ(opcodeOf(operandOf(stream, 1)), kOpBetween);
  EXPECT_EQ(opcodeOf(operandOf(stream, 2)), kOpEqual);
}

TEST_F(OpStreamTest, ListsAndNegations) {
  const unsigned char* stream = compile("x IN (1, 2, 3)");
  EXPECT_EQ(opcodeOf(stream), kOpEqual);
  const unsigned char* list = operandOf(stream, 2);
  EXPECT_EQ(opcodeOf(list), kOpAny);
  uint16_t count;
  // The element count is two bytes wide and follows the length and the opcode. Copying it avoids a
  // misaligned read from the byte stream.
  std::memcpy(&count, list + 3, 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(opcodeOf(operandOf(list, 3)), kOpNumberConst);
  EXPECT_EQ(operandOf(list, 4), nullptr);
  stream = compile("x NOT IN (1, 2)");
  // Differing from a list means differing from each element, so the negation changes both parts: =
  // ANY becomes <> ALL, with no NOT node around it.
  EXPECT_EQ(opcodeOf(stream), kOpNotEqual);
  EXPECT_EQ(opcodeOf(operandOf(stream, 2)), kOpAll);
  stream = compile("x > ALL (1, 2)");
  EXPECT_EQ(opcodeOf(operandOf(stream, 2)), kOpAll);
  stream = compile("x IS NOT NULL");
  EXPECT_EQ(opcodeOf(stream), kOpNot);
  EXPECT_EQ(opcodeOf(operandOf(stream, 1)), kOpIsNull);
  stream = compile("x *= i5");
  EXPECT_EQ(opcodeOf(stream), kOpOuterLeft);
  // An outer join node keeps its comparison's opcode in an extra byte ahead of the operands, which
  // operandOf steps over.
  EXPECT_EQ(stream[3], kOpEqual);
  EXPECT_EQ(opcodeOf(operandOf(stream, 1)), kOpGetField);
  stream = compile("x =* i5");
  EXPECT_EQ(opcodeOf(stream), kOpOuterRight);
  stream = compile("s NOT LIKE 'a%'");
  EXPECT_EQ(opcodeOf(stream), kOpNot);
  EXPECT_EQ(opcodeOf(operandOf(stream, 1)), kOpLike);
}

TEST_F(OpStreamTest, EqualityWithTextIsAPrefixLikeWithoutExactComparison) {
  // With no flags set, exact comparison is off, and text equality compiles to LIKE over the text
  // joined with a percent sign. Numeric equality is unaffected.
  context_.flags = 0;
  const unsigned char* stream = compile("s = 'ab'");
  EXPECT_EQ(opcodeOf(stream), kOpLike);
  const unsigned char* pattern = operandOf(stream, 2);
  EXPECT_EQ(opcodeOf(pattern), kOpConcat);
  EXPECT_STREQ(reinterpret_cast<const char*>(operandOf(pattern, 2) + 3), "%");
  stream = compile("s <> 'ab'");
  EXPECT_EQ(opcodeOf(stream), kOpNot);
  stream = compile("x = 2");
  EXPECT_EQ(opcodeOf(stream), kOpEqual);
}

TEST_F(OpStreamTest, FunctionsWithOptionalArgumentsCarryTheirCount) {
  const unsigned char* stream = compile("SUBSTR(s, 2)");
  EXPECT_EQ(opcodeOf(stream), kOpSubstr);
  // The argument count sits right after the opcode and tells the two-argument form from the
  // three-argument one.
  EXPECT_EQ(stream[3], 2);
  stream = compile("STR(x, 8, 2)");
  EXPECT_EQ(stream[3], 3);
  EXPECT_EQ(opcodeOf(operandOf(stream, 3)), kOpNumberConst);
  stream = compile("LEFT(s, 2)");
  EXPECT_EQ(itemEnd(stream + 2), stream + 3);  // no count byte
}

TEST_F(OpStreamTest, StructuralEquality) {
  auto same = [&](const char* a, const char* b) {
    RowExpression left(&context_, &row_), right(&context_, &row_);
    EXPECT_EQ(flatCompileText(&left, &table_, nullptr, a), kQeSuccess);
    EXPECT_EQ(flatCompileText(&right, &table_, nullptr, b), kQeSuccess);
    return flatNodesEqual(left.stream(), right.stream());
  };
  // Operands may be swapped for +, = and MIN, but not for > or -.
  EXPECT_TRUE(same("i5 + x", "x + i5"));
  EXPECT_TRUE(same("i5 = x", "x = i5"));
  EXPECT_TRUE(same("MIN(i5, x)", "MIN(x, i5)"));
  EXPECT_FALSE(same("i5 > x", "x > i5"));
  EXPECT_FALSE(same("i5 - x", "x - i5"));
  EXPECT_TRUE(same("i5 - x", "i5 - x"));
  // LIKE and AND nodes compare unequal even to an identical copy, so a false result does not prove
  // that two expressions differ.
  EXPECT_FALSE(same("s LIKE 'a'", "s LIKE 'a'"));
  EXPECT_FALSE(same("i5 = 1 AND x = 2", "i5 = 1 AND x = 2"));
  EXPECT_TRUE(same("SUBSTR(s, 1, 2)", "SUBSTR(s, 1, 2)"));
  EXPECT_FALSE(same("SUBSTR(s, 1, 2)", "SUBSTR(s, 1)"));
  EXPECT_TRUE(same("'ab'", "'ab'"));
  EXPECT_FALSE(same("'ab'", "'abc'"));
  EXPECT_TRUE(same("x BETWEEN 1 AND 2", "x BETWEEN 1 AND 2"));
  EXPECT_FALSE(same("x BETWEEN 1 AND 2", "x BETWEEN 2 AND 1"));
}

TEST_F(OpStreamTest, TableAndConstantTests) {
  const unsigned char* stream = compile("1 + 2");
  EXPECT_TRUE(flatIsConstantStream(stream));
  EXPECT_FALSE(flatIsSingleSource(stream, 1));  // no column at all
  // Without columns, an expression is independent of each source yet does not count as coming from
  // a single one.
  EXPECT_TRUE(flatIsIndependentOf(stream, 1));
  stream = compile("i5 + x");
  EXPECT_FALSE(flatIsConstantStream(stream));
  EXPECT_TRUE(flatIsSingleSource(stream, 1));
  EXPECT_FALSE(flatIsSingleSource(stream, 2));
  EXPECT_FALSE(flatIsIndependentOf(stream, 1));
  EXPECT_TRUE(flatIsIndependentOf(stream, 2));
  // The null entry shows that the list may have gaps, which the search must pass over.
  const unsigned char* streams[] = {nullptr, stream};
  RowExpression other(&context_, &row_);
  ASSERT_EQ(flatCompileText(&other, &table_, nullptr, "i5 + x"), kQeSuccess);
  EXPECT_TRUE(flatIsMemberBytewise(other.stream(), streams, 2));
  ASSERT_EQ(flatCompileText(&other, &table_, nullptr, "x + i5"), kQeSuccess);
  // Membership compares bytes, so swapped operands do not match here although flatNodesEqual
  // accepts them.
  EXPECT_FALSE(flatIsMemberBytewise(other.stream(), streams, 2));
}

TEST_F(OpStreamTest, WalkVisitsEveryNodeInPreOrder) {
  const unsigned char* stream = compile("i5 + x * 2 > 3");
  std::string seen;
  flatWalkNodes(stream, [&](const unsigned char* node) {
    seen += flatOpcodeName(node[2]);
    seen += ' ';
    return true;
  });
  // The multiplication binds first, giving (i5 + (x * 2)) > 3. Each operator is seen before its
  // operands, and those from left to right.
  EXPECT_EQ(seen, "> + GET_FIELD * GET_FIELD FLT_CONST FLT_CONST ");
}

TEST_F(OpStreamTest, HostileStreamsAreRefused) {
  // Postfix code whose operators lack operands is refused, not walked.
  const unsigned char lonelyAdd[] = {kOpAdd};
  RowExpression expression(&context_, &row_);
  EXPECT_EQ(toPrefixStream(&expression, lonelyAdd, sizeof lonelyAdd), kQeFailure);
  EXPECT_EQ(lastMessage(), "3931");
  // Two values with no operator to join them would leave two roots, where a stream has one.
  const unsigned char twoLeaves[] = {kOpNullConst, kOpNullConst};
  EXPECT_EQ(toPrefixStream(&expression, twoLeaves, sizeof twoLeaves), kQeFailure);
  lastMessage();
}

TEST(EvaluationStack, GrowsInStepsAndStopsAtItsLimit) {
  BaseEnv env(kTabuloDriverNumber);
  EngineTestConnection connection(&env);
  connection.standardEntrance(SQL_API_SQLEXECDIRECT);
  FlatOpStreamGlobalInfo context;
  ASSERT_EQ(context.createStack(), kQeSuccess);
  EXPECT_EQ(context.stackSize(), 512u);
  EXPECT_EQ(context.resizeStack(600), kQeSuccess);
  // The stack grows in whole steps of 1,024 bytes: 512 + 1,024 = 1,536 is the first size that
  // holds 600.
  EXPECT_EQ(context.stackSize(), 1536u);
  std::string bytes(1000, 'q');
  ASSERT_EQ(context.push(bytes.data(), bytes.size()), kQeSuccess);
  EXPECT_EQ(std::memcmp(context.at(0), bytes.data(), bytes.size()), 0);
  // A null source still moves the top, here to 1,000 + 63,000 = 64,000. That takes 63 steps over
  // the first 512 bytes, hence 65,024.
  ASSERT_EQ(context.push(nullptr, 63000), kQeSuccess);
  EXPECT_EQ(context.stackSize(), 65024u);
  EXPECT_EQ(std::memcmp(context.at(0), bytes.data(), bytes.size()), 0);  // contents kept
  EXPECT_EQ(context.push(nullptr, 1025), kQeFailure);  // 1,024 would just fit
  ASSERT_EQ(connection.errorList().count(), 1u);
  EXPECT_EQ(connection.errorList().at(0)->messageNumber(), 3946);
  // The refused push leaves the top where it was.
  EXPECT_EQ(context.top(), 64000u);
  connection.standardExit(SQL_SUCCESS);
}
