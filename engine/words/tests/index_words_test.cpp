// Word breaking and the index entries of sample texts in Macintosh bytes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "words/index_entries.h"
#include "words/tests/word_test_support.h"

namespace tabulo::engine::testing {
namespace {

// Sample texts go through a WorkRecord, which loads a language table and United States
// conventions, copies the text behind a filler byte and starts reading. Words then calls
// NextIndexWord until it answers false, while Entries collects what ForEachIndexEntry reports for
// words and lines. Both print through WorkRecord::Shown, so an expected "\\x01" is four visible
// characters standing for one byte. The last test goes the other way, from index form to display
// text.
TEST(IndexWords, BreaksTextsIntoIndexWords) {
  // Joiners and separators count only between word characters: "1,000.50" loses its comma and
  // stays one word, "a,b" breaks in two, and "3.14. 2," drops the outer marks.
  struct Case { const char* text; const char* words; };
  const Case cases[] = {
      {"Caf\x8E-au-lait & Co.", "cafe-au-lait | co"},
      {"1,000.50", "1000.50"},
      {"12:30", "12:30"},
      {"a,b", "a | b"},
      {"Stra\xA7" "e", "strasse"},
      {"\xAEon", "aeon"},
      {"O\xCANeill", "o\\x01neill"},
      {"rock'n'roll \xD4quoted\xD5", "rock'n'roll | quoted"},
      {"end-- /slash/ -x", "end | slash | x"},
      {"\x83mile Zola", "emile | zola"},
      {"\x8A\x9A\xA7\xBE", "aossae"},
      {"3.14. 2,", "3.14 | 2"},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    WorkRecord work;
    EXPECT_EQ(work.Words(c.text), c.words) << c.text;
  }
}

TEST(IndexWords, ByteZeroInsideReadsAsSpace) {
  WorkRecord work;
  // The length is given because a plain literal would end at the zero. ReadIndexChar answers 0 at
  // the end of a value, so a zero inside must not look like the end.
  EXPECT_EQ(work.Words(std::string("ab\0cd", 5)), "ab | cd");
}

TEST(IndexWords, WordLimitsAndNonBreakingSpaces) {
  WorkRecord work;
  // The ten letters over the limit are dropped; they do not start a second word.
  EXPECT_EQ(work.Words(std::string(30, 'x')), std::string(20, 'x'));
  std::string joined = std::string(25, 'a') + "\xCA" + std::string(25, 'b') + "\xCA" + std::string(25, 'c');
  // 20 a's, then each non-breaking space opens room for 20 more, up to 60.
  std::string expected = std::string(20, 'a') + "\\x01" + std::string(20, 'b') + "\\x01" + std::string(18, 'c');
  // 20 + 1 + 20 + 1 bytes leave room for 18 c's before kMaxIndexWord.
  EXPECT_EQ(work.Words(joined), expected);
}

TEST(IndexWords, InvalidMarkAndNumbersHaveOneForm) {
  WorkRecord work;
  // A leading zero byte marks the value invalid: it gets one fixed word and "abc" is not read.
  EXPECT_EQ(work.Words(std::string("\0abc", 4)), "\\x00\\x01");
  WorkRecord numbers(0, kFieldNumber);
  EXPECT_EQ(numbers.Words("9", kFieldNumber), "\\x81\\xA0");
  // Compared bytewise, 0x81 comes before 0x82, so 9 sorts before 10, which as text it would not.
  EXPECT_EQ(numbers.Words("10", kFieldNumber), "\\x82\\x21");
  EXPECT_EQ(numbers.Words("", kFieldNumber), "");
}

TEST(IndexWords, ContractionsOfOtherLanguages) {
  WorkRecord spanish(8);
  // The second letter of "ch" and "ll" becomes a byte above "z" (0x7A), so "ch" sorts after every
  // other "c" pair of plain letters.
  EXPECT_EQ(spanish.Words("Chico llama"), "c\\x7Bico | l\\x7Cama");
  WorkRecord danish(12);
  EXPECT_EQ(danish.Words("Aarhus"), "\\x7Drhus");
  WorkRecord catalan(73);
  // The raised dot between the two l's vanishes without breaking the word.
  EXPECT_EQ(catalan.Words("col\xE1lecci\x97"), "colleccio");
}

// The entries a value makes: "word" for no value, "word:W", "line:V".
std::string Entries(const std::string& text) {
  WorkRecord work;
  work.SetValue(text);
  std::string out;
  // A code of 0 means the word is alone on its line, and nothing is appended for it.
  ForEachIndexEntry(work.Block(), kFieldText, false, [&](const uint8_t* word, uint8_t code, bool) {
    if (!out.empty()) out += " ";
    out += WorkRecord::Shown(word);
    if (code) out += std::string(":") + char(code);
  });
  return out;
}

TEST(IndexEntries, WordsAndLinesOfAValue) {
  // A line entry follows the words of its line, and only when there are at least two: "a\rb c"
  // gives "a" no code, then b:W, c:W and the line with V.
  struct Case { const char* text; const char* entries; };
  const Case cases[] = {
      {"New York", "new:W york:W new\\x02york:V"},
      {"Paris", "paris"},
      {"a\rb c", "a b:W c:W b\\x02c:V"},
      {"a b\rc d", "a:W b:W a\\x02b:V c:W d:W c\\x02d:V"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Entries(c.text), c.entries) << c.text;
}

TEST(IndexEntries, LongLinesAreCutAtSixtyBytes) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += std::string(9, char('a' + i)) + " ";
  std::string entries = Entries(text);
  // Each nine-letter word is in a line; the line stops at 60 bytes.
  std::string line;
  for (int i = 0; i < 6; ++i) line += (i ? "\\x02" : "") + std::string(9, char('a' + i));
  // The cut shortens the line entry only; the eighth word still gets its own entry.
  EXPECT_NE(entries.find(std::string(9, 'h') + ":W"), std::string::npos);
  // Six words and five separators make 59 bytes; the seventh word's separator
  // fills the 60th byte and the line is cut there.
  EXPECT_NE(entries.find(" " + line + "\\x02:V"), std::string::npos) << entries;
  EXPECT_EQ(entries.find("ggggggggg:V"), std::string::npos);
}

TEST(IndexEntries, DisplayOfIndexWords) {
  WorkRecord work;
  // Converted in place: the separator becomes a space and the letter after it a capital.
  uint8_t word[64] = {8, 'n', 'e', 'w', 0x02, 'y', 'o', 'r', 'k'};
  LocalTextIndexToStr(0, nullptr, word, work.Block());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(word + 1), word[0]), "New York");
  // The non-breaking space returns as 0xCA and does not start a new word, so "n" stays small.
  uint8_t named[64] = {7, 'o', 0x01, 'n', 'e', 'i', 'l', 'l'};
  LocalTextIndexToStr(0, nullptr, named, work.Block());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(named + 1), named[0]), "O\xCANeill");
  uint8_t invalid[64] = {2, 0, 1};
  LocalTextIndexToStr(0, nullptr, invalid, work.Block());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(invalid + 1), invalid[0]), "?");
}

}  // namespace
}  // namespace tabulo::engine::testing
