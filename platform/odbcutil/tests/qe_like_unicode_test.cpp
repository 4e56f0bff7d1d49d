// The pattern matcher against sqlite3's LIKE and the ANSI conversions against
// Python's cp1252 codec (tables written by testdata/make_like_and_cp1252.py).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qe_like.h"
#include "qe_unicode.h"
#include "table_file.h"

// Compares the matcher and the code page conversions with tables of expected results, then checks
// by hand what the tables leave out: other wildcard characters, trailing blanks and short buffers.
// Each table row holds the inputs and the expected output, and the row's line is printed on a
// mismatch.
TEST(QeLike, MatchesSqlite) {
  std::vector<TableRow> rows = readTable(std::string(TABULO_TEST_DATA_DIR) + "/like_cases.tsv");
  // Guards against a missing or shortened table, with which the loop would pass without testing
  // much.
  ASSERT_GT(rows.size(), 10000u);
  for (const TableRow& row : rows) {
    ASSERT_EQ(row.fields.size(), 4u) << row.line;
    const std::string& text = row.fields[0];
    const std::string& pattern = row.fields[1];
    int flags = std::stoi(row.fields[2]);
    EXPECT_EQ(strLike(text.data(), text.size(), pattern.data(), pattern.size(), '%', '_', '\\', flags),
              std::stoi(row.fields[3]))
        << row.line;
  }
}

TEST(QeLike, TrailingBlanksAndOtherCharacters) {
  // Without the exact flag, trailing blanks do not count, whether in the text or, as two lines
  // below, in the pattern.
  EXPECT_EQ(strLike("ab  ", 4, "ab", 2, '%', '_', 0, 0), 1);
  EXPECT_EQ(strLike("ab  ", 4, "ab", 2, '%', '_', 0, kQeLikeExactBlanks), 0);
  EXPECT_EQ(strLike("ab", 2, "a_  ", 4, '%', '_', 0, 0), 1);
  EXPECT_EQ(strLike("abc", 3, "a*", 2, '*', '?', 0, kQeLikeExactBlanks), 1);
  // The escaped star stands for itself, so it matches "a*c" but not "abc".
  EXPECT_EQ(strLike("a*c", 3, "a!*c", 4, '*', '?', '!', kQeLikeExactBlanks), 1);
  EXPECT_EQ(strLike("abc", 3, "a!*c", 4, '*', '?', '!', kQeLikeExactBlanks), 0);
}

TEST(QeUnicode, Cp1252BothWays) {
  std::vector<TableRow> rows = readTable(std::string(TABULO_TEST_DATA_DIR) + "/cp1252.tsv");
  ASSERT_EQ(rows.size(), 256u);
  for (const TableRow& row : rows) {
    char byte = static_cast<char>(std::stoi(row.fields[0]));
    auto unit = static_cast<uint16_t>(std::stoi(row.fields[1]));
    // The filler shows that the terminator is really written to the second place.
    uint16_t wide[2] = {0xAAAA, 0xAAAA};
    // The explicit length of 1 matters for byte 0, which would otherwise end the text at once.
    EXPECT_EQ(xwAnsiToUnicode(wide, 2, &byte, 1), 1u);
    EXPECT_EQ(wide[0], unit) << row.line;
    EXPECT_EQ(wide[1], 0);
    char back[2] = {'x', 'x'};
    EXPECT_EQ(xwUnicodeToAnsi(back, 2, &unit, 1), 1u);
    // Unassigned bytes do not survive the round trip: they become U+FFFD and come back as a
    // question mark.
    EXPECT_EQ(back[0], unit == 0xFFFD ? '?' : byte) << row.line;
  }
}

TEST(QeUnicode, LengthsAndRoom) {
  const uint16_t text[] = {'a', 0x20AC, 0x4E2D, 'z', 0};
  EXPECT_EQ(xwUnicodeLen(text), 4u);
  char ansi[8];
  EXPECT_EQ(xwUnicodeToAnsi(ansi, sizeof ansi, text, -1), 4u);
  // 0x20AC has the ANSI form 0x80, while 0x4E2D has none and becomes a question mark.
  EXPECT_STREQ(ansi, "a\x80?z");
  EXPECT_EQ(xwUnicodeToAnsi(ansi, 2, text, -1), 2u);  // no room for the terminator
  EXPECT_EQ(ansi[1], '\x80');
  uint16_t wide[3];
  // Three of the four characters fit and fill the buffer, so no terminator follows.
  EXPECT_EQ(xwAnsiToUnicode(wide, 3, "abcd", -1), 3u);
  EXPECT_EQ(wide[2], 'c');
}
