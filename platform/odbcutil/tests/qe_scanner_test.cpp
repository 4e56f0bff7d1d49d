// SQL tokens: kinds, offsets, the three quotes and multi-word keywords.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qe_scanner.h"

namespace {

// Turns SQL text into a list of "type:text@offset" strings, so that one comparison covers kind,
// spelling and position of the tokens. The keyword tests drive the scanner directly instead,
// because a phrase match moves the scanner forward, while a peek or a failed match must leave it
// where it was. Scanning ends at kTokenEnd.
std::vector<std::string> tokensOf(const char* text, char third = '`') {
  QeScanner scanner(text, std::strlen(text), '\'', '"', third);
  std::vector<std::string> shown;
  for (QeToken token = scanner.next(); token.type != kTokenEnd; token = scanner.next())
    shown.push_back(std::to_string(token.type) + ":" + token.copy() + "@" + std::to_string(token.offset));
  return shown;
}

}  // namespace

TEST(QeScanner, TokenKinds) {
  // In the expected strings 2 is a word, 3 a number, 4 a quoted text and 5 a single symbol. A
  // doubled quote stays inside its token, and the question mark within quotes is not split off.
  EXPECT_EQ(tokensOf("SELECT a1, \"b c\" FROM t WHERE x=? AND y='it''s ?'"),
            (std::vector<std::string>{"2:SELECT@0", "2:a1@7", "5:,@9", "4:\"b c\"@11", "2:FROM@17", "2:t@22",
                                      "2:WHERE@24", "2:x@30", "5:=@31", "5:?@32", "2:AND@34", "2:y@38", "5:=@39",
                                      "4:'it''s ?'@40"}));
  // An exponent needs digits: "2e" gives the number 2 at 13 and the word e at 14.
  EXPECT_EQ(tokensOf("1.5e-3 .5 7. 2e x"), (std::vector<std::string>{"3:1.5e-3@0", "3:.5@7", "3:7.@10", "3:2@13",
                                                                      "2:e@14", "2:x@16"}));
  EXPECT_EQ(tokensOf("`odd name`.col"), (std::vector<std::string>{"4:`odd name`@0", "5:.@10", "2:col@11"}));
  // With a zero byte as the third quote the backtick is an ordinary symbol, and the name falls
  // into two words.
  EXPECT_EQ(tokensOf("`odd name`", '\0'), (std::vector<std::string>{"5:`@0", "2:odd@1", "2:name@5", "5:`@9"}));
  EXPECT_TRUE(tokensOf("   ").empty());
}

TEST(QeScanner, UnterminatedQuoteRunsToTheEnd) {
  const char text[] = "WHERE a = 'open";
  QeScanner scanner(text, sizeof text - 1);
  QeToken token;
  // The four tokens are WHERE, a, = and the open quote, which the checks below look at.
  for (int i = 0; i < 4; ++i) token = scanner.next();
  EXPECT_EQ(token.type, kTokenQuoted);
  EXPECT_TRUE(token.unterminated);
  EXPECT_EQ(token.copy(), "'open");
  EXPECT_EQ(scanner.next().type, kTokenEnd);
  // The end can be asked for repeatedly.
  EXPECT_EQ(scanner.next().type, kTokenEnd);
}

TEST(QeScanner, MultiWordKeywords) {
  const char text[] = "UPDATE t SET a=1 WHERE current  Of c1 FOR update";
  QeScanner scanner(text, sizeof text - 1);
  std::vector<std::string> seen;
  for (QeToken token = scanner.next(); token.type != kTokenEnd; token = scanner.next()) {
    // A match consumes the remaining words of the phrase, so the next token is the cursor name.
    // Words are compared one by one, which is why the two spaces before "Of" do not matter.
    if (scanner.isEqualCi(token, "WHERE CURRENT OF")) {
      QeToken cursor = scanner.next();
      seen.push_back("current of " + cursor.copy() + "@" + std::to_string(token.offset));
    } else if (scanner.isEqualCi(token, "FOR UPDATE")) {
      seen.push_back("for update@" + std::to_string(token.offset));
    } else if (scanner.isEqualCi(token, "WHERE NOT THERE")) {
      seen.push_back("wrong");
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"current of c1@17", "for update@38"}));
  QeScanner again(text, sizeof text - 1);
  QeToken first = again.next();
  EXPECT_EQ(again.peek().copy(), "t");
  // The first word fits and the second does not, so the scanner must still stand before "t".
  EXPECT_FALSE(again.isEqualCi(first, "UPDATE x"));
  EXPECT_EQ(again.next().copy(), "t");  // a failed match consumes nothing
}
