// Text helpers: bounded copies, counted comparisons and in-place edits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qe_text.h"

// Checks the text helpers on small buffers and literals, looking at both the returned value and
// the bytes left behind.
TEST(QeText, CopyIsBoundedAndTerminated) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(strCopy(buffer, "abcdef", sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "abc");
  // With no room at all not even a terminator is written, so the earlier "abc" stays.
  EXPECT_EQ(strCopy(buffer, "abcdef", 0), 0u);
  EXPECT_EQ(buffer[0], 'a');
  char joined[16] = "ab";
  // Returns the new end of the text, whereas the concatenation below returns its start.
  EXPECT_EQ(BUTSTCPY(joined + 2, "cd"), joined + 4);
  EXPECT_STREQ(BUTSTCAT(joined, "ef"), "abcdef");
}

TEST(QeText, CountedComparisons) {
  struct Case { const char* a; const char* b; int plain; int ci; int intl; };
  // The last column ignores case first and uses it only to break ties: "ABC" sorts before "abc",
  // yet "a" sorts before "B", although its byte value is higher.
  const Case cases[] = {
      {"abc", "abc", 0, 0, 0},  {"abc", "abd", -1, -1, -1}, {"ab", "abc", -1, -1, -1},
      {"ABC", "abc", -1, 0, -1}, {"b", "A", 1, 1, 1},       {"a", "B", 1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(strCompare(c.a, strlen(c.a), c.b, strlen(c.b)), c.plain);
    EXPECT_EQ(strCompareCi(c.a, strlen(c.a), c.b, strlen(c.b)), c.ci);
    EXPECT_EQ(strCompareIntl(c.a, strlen(c.a), c.b, strlen(c.b)), c.intl);
  }
  EXPECT_TRUE(strEqualCi("Select", "SELECT"));
  EXPECT_FALSE(strEqualCi("Select", "SELECTS"));
}

TEST(QeText, FindTrimAndQuotes) {
  const char* text = "one Two one";
  EXPECT_EQ(strFind(text, "one"), text);
  EXPECT_EQ(strFindReverse(text, "one"), text + 8);
  EXPECT_EQ(strFindCi(text, "TWO"), text + 4);
  EXPECT_EQ(strFindCi(text, "three"), nullptr);
  char padded[] = "abc \t ";
  EXPECT_EQ(strRightTrim(padded), 3u);
  EXPECT_STREQ(padded, "abc");
  char quoted[] = "'it''s'";
  // The outer quotes go and the doubled inner one becomes single, leaving four characters.
  EXPECT_EQ(strRemoveQuotes(quoted, '\''), 4u);
  EXPECT_STREQ(quoted, "it's");
  char bare[] = "plain";
  EXPECT_EQ(strRemoveQuotes(bare, '\''), 5u);
}
