// The escape tools a driver's own escape expansion uses: the outer-join
// escape rewritten in each of the four older styles (the join becomes a
// FROM list, its condition moves into the WHERE clause at the escape's
// level) with 6046, 6047 and 6022 for the bad forms, and the copying of a
// function escape's arguments by each flag with 6040 and 6041.
#include <gtest/gtest.h>

#include "base_escape_tools.h"
#include "convert_fixture.h"

namespace {

using EscapeTools = ConvertTest;

// Each case gives the escape's body and the statement text that follows it, because the join
// condition has to be merged with a WHERE clause that may stand there. The output therefore covers
// both parts.
TEST_F(EscapeTools, OuterJoinsInEachStyle) {
  struct Case {
    const char* body;
    const char* following;
    int style;
    const char* rewritten;
  };
  const char* one = "a LEFT OUTER JOIN b ON a.x = b.y";
  const char* two = "a LEFT OUTER JOIN b ON a.x = b.x AND a.y > b.y";
  const char* right = "a RIGHT OUTER JOIN b ON a.x = b.x AND a.y <> b.y";
  const char* chain = "a LEFT OUTER JOIN b ON a.x = b.x LEFT OUTER JOIN c ON b.y = c.y";
  const char* nested = "a LEFT OUTER JOIN b LEFT OUTER JOIN c ON b.y = c.y ON a.x = b.x";
  const Case cases[] = {
      {one, " WHERE a.z = 1 ORDER BY a.x", 0, "a, b WHERE a.x = b.y (+) AND (a.z = 1) ORDER BY a.x"},
      {one, " WHERE a.z = 1 ORDER BY a.x", 1, "a, b WHERE a.x *= b.y AND (a.z = 1) ORDER BY a.x"},
      {one, " WHERE a.z = 1 ORDER BY a.x", 2, "a, OUTER (b) WHERE a.x = b.y AND (a.z = 1) ORDER BY a.x"},
      {one, " WHERE a.z = 1 ORDER BY a.x", 3, "a, b WHERE a.x = b.y (+) AND (a.z = 1) ORDER BY a.x"},
      {two, "", 0, "a, b WHERE a.x = b.x (+) AND a.y > b.y (+)"},
      {two, "", 1, "a, b WHERE a.x *= b.x AND a.y > b.y"},
      {two, "", 3, "a, b WHERE a.x = b.x (+) AND a.y > b.y"},
      {right, " GROUP BY a.x", 0, "a, b WHERE a.x (+) = b.x AND a.y (+) <> b.y GROUP BY a.x"},
      {right, " GROUP BY a.x", 1, "a, b WHERE a.x =* b.x AND a.y <> b.y GROUP BY a.x"},
      {right, " GROUP BY a.x", 2, "b, OUTER (a) WHERE a.x = b.x AND a.y <> b.y GROUP BY a.x"},
      {right, " GROUP BY a.x", 3, "a, b WHERE a.x (+) = b.x AND a.y <> b.y GROUP BY a.x"},
      {chain, " WHERE a.z = 'q'", 1, "a, b, c WHERE b.y *= c.y AND (a.x *= b.x AND (a.z = 'q'))"},
      {chain, " WHERE a.z = 'q'", 2, "a, OUTER (b), OUTER (c) WHERE b.y = c.y AND (a.x = b.x AND (a.z = 'q'))"},
      // The inner join's ON belongs to the inner join.
      {nested, "", 1, "a, b, c WHERE b.y *= c.y AND (a.x *= b.x)"},
      // A literal ends a predicate unmarked; a quoted "ON" is no keyword.
      {"a LEFT OUTER JOIN b ON a.x = b.x AND b.k = 'on'", "", 0, "a, b WHERE a.x = b.x (+) AND b.k = 'on'"},
      // Inside a subquery the condition stays at the escape's level.
      {one, ") ORDER BY 1", 0, "a, b WHERE a.x = b.y (+)) ORDER BY 1"},
      {one, " WHERE (a.z = 1)) UNION SELECT 1", 1, "a, b WHERE a.x *= b.y AND ((a.z = 1))) UNION SELECT 1"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(baseProcessOuterJoinEscape(c.body, c.following, c.style, {}, &out), kQeSuccess) << c.body;
    EXPECT_EQ(out, c.rewritten) << c.body << " | style " << c.style;
    EXPECT_EQ(takeStates(), std::vector<std::string>{}) << c.body;
  }
}

TEST_F(EscapeTools, OuterJoinOptions) {
  BaseOuterJoinOptions options;
  // The extra keyword marks the start of a clause that must stay behind the WHERE, so the
  // condition is placed before LIMIT and not after it.
  options.clauseKeywords = {"LIMIT"};
  std::string out;
  ASSERT_EQ(baseProcessOuterJoinEscape("a LEFT OUTER JOIN b ON a.x = b.x", " LIMIT 5", 0, options, &out), kQeSuccess);
  EXPECT_EQ(out, "a, b WHERE a.x = b.x (+) LIMIT 5");
  // Joins in the order found, without a new search from the start.
  options.noRescan = true;
  ASSERT_EQ(baseProcessOuterJoinEscape("a LEFT OUTER JOIN b ON a.x = b.x LEFT OUTER JOIN c ON b.y = c.y", "", 1,
                                       options, &out),
            kQeSuccess);
  EXPECT_EQ(out, "a, b, c WHERE b.y *= c.y AND (a.x *= b.x)");
  // A data source with full outer joins keeps them as they are.
  options.fullOuterJoins = true;
  ASSERT_EQ(baseProcessOuterJoinEscape("a FULL OUTER JOIN b ON a.x = b.x", "", 0, options, &out), kQeSuccess);
  EXPECT_EQ(out, "a FULL OUTER JOIN b ON a.x = b.x");
}

TEST_F(EscapeTools, BadOuterJoinsHaveTheirMessages) {
  // 6046 means that no outer join was recognised: OUTER is required, and the words do not count
  // inside a literal. 6047 means that a join lacks its ON condition, even if an earlier join in
  // the chain has one.
  const std::pair<const char*, uint16_t> cases[] = {
      {"a INNER JOIN b ON a.x = b.x", 6046}, {"a LEFT JOIN b ON a.x = b.x", 6046},
      {"'a LEFT OUTER JOIN b ON x'", 6046},  {"a LEFT OUTER JOIN b", 6047},
      {"a LEFT OUTER JOIN b ON", 6047},      {"a LEFT OUTER JOIN b ON a.x = b.x RIGHT OUTER JOIN c", 6047},
      {"a FULL OUTER JOIN b ON a.x = b.x", 6022},
  };
  for (const auto& [body, message] : cases) {
    std::string out;
    EXPECT_EQ(baseProcessOuterJoinEscape(body, " WHERE 1 = 1", 0, {}, &out), kQeFailure) << body;
    ASSERT_EQ(list_.count(), 1u) << body;
    EXPECT_EQ(static_cast<BaseError*>(list_.at(0))->sqlState(), "42000") << body;
    EXPECT_EQ(list_.at(0)->messageNumber(), message) << body;
    // The list is emptied for each case, since the check above expects exactly one record.
    list_.clear();
  }
}

TEST_F(EscapeTools, ArgumentsAreCopiedByTheFlags) {
  struct Case {
    const char* remaining;
    int count;
    uint32_t flags;
    const char* output;
    const char* left;
  };
  const Case cases[] = {
      {"(a, b)", 1, kCopyOpenFirst, "(a", ", b)"},
      {", b)", 1, kCopyCommaFirst | kCopyCloseAfter | kCopyMustEnd, ", b)", ""},
      {"(x, 'a,b)', f(1, 2))", 3, kCopyParenthesised | kCopyMustEnd, "(x, 'a,b)', f(1, 2))", ""},
      {"(x, y)", 2, kCopyOpenFirst | kCopyCloseAfter, "(x, y)", ")"},
      {"(x)", 1, kCopyNoArgument | kCopyOpenFirst, "(", "(x)"},
      {"({fn ucase(x)})", 1, kCopyParenthesised, "(ucase(x))", ")"},
      {"({fn ucase(x)})", 1, kCopyParenthesised | kCopyRaw, "({fn ucase(x)})", ")"},
  };
  for (const Case& c : cases) {
    std::string output;
    // The call shortens this string through its pointer, so each case works on its own copy.
    std::string remaining = c.remaining;
    EXPECT_EQ(baseCopyEscapeArgument(&output, &remaining, c.count, c.flags, nullptr), kQeSuccess) << c.remaining;
    EXPECT_EQ(output, c.output) << c.remaining;
    EXPECT_EQ(remaining, c.left) << c.remaining;
  }
  const std::tuple<const char*, int, uint32_t, uint16_t> refusals[] = {
      {"(a)", 2, 0, 6040}, {"(a", 1, 0, 6040}, {"", 1, 0, 6040}, {"(a, b)", 1, kCopyMustEnd, 6041},
  };
  for (const auto& [text, count, flags, message] : refusals) {
    std::string output;
    std::string remaining = text;
    EXPECT_EQ(baseCopyEscapeArgument(&output, &remaining, count, flags, nullptr), kQeFailure) << text;
    ASSERT_EQ(list_.count(), 1u) << text;
    EXPECT_EQ(list_.at(0)->messageNumber(), message) << text;
    EXPECT_EQ(static_cast<BaseError*>(list_.at(0))->sqlState(), "42000") << text;
    list_.clear();
  }
}

}  // namespace
