/*
 * Checks the word list and the free functions that split text into words, mostly against a small
 * list built in memory. The small list makes exact results predictable: which forms are accepted,
 * in what order suggestions come and where a search stops. Two tests go to disk, one writing a
 * user dictionary in the temporary folder and one reading an installed system word list.
 */
#include "word_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace tabulo::speller {
namespace {

// The words lie one edit apart on purpose of the order tests, so adding one here can change the
// expected suggestions below.
WordList Small() {
  WordList list;
  for (const char* w : {"the", "ten", "tea", "they", "he", "paris", "Paris", "don't", "cat", "cast", "act"})
    list.AddMainWord(w);
  return list;
}

TEST(WordList, FindsWordsWithApostrophesInsideOnly) {
  std::vector<WordSpan> words = FindWords("'tis don't  x2 -- end'");
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0].start, 1u);   // the leading apostrophe is not part of it
  EXPECT_EQ(words[1].start, 5u);
  EXPECT_EQ(words[1].length, 5u);  // "don't"
  EXPECT_EQ(words[2].length, 2u);  // "x2"
  EXPECT_EQ(words[3].length, 3u);  // "end", without the closing quote
}

TEST(WordList, AcceptsCapitalisedAndCapitalFormsOfListedWords) {
  WordList list = Small();
  // "tHe" fails because mixed case is looked up only as typed, while "The" and "THE" are also
  // tried in lower case. \x92 is the typographic apostrophe of the Windows character set.
  struct Case {
    const char* word;
    bool known;
  } cases[] = {{"the", true}, {"The", true}, {"THE", true}, {"tHe", false}, {"teh", false},
               {"PARIS", true}, {"1999", true}, {"don't", true}, {"Don't", true}, {"don\x92t", true}, {"", true}};
  for (const Case& c : cases) EXPECT_EQ(list.IsKnown(c.word), c.known) << c.word;
}

TEST(WordList, SuggestsSwapsBeforeChangesBeforeShorterAndLongerInTheWordsShape) {
  WordList list = Small();
  std::vector<std::string> s = list.Suggestions("teh");
  ASSERT_EQ(s.size(), 3u);  // "they" is two edits away
  EXPECT_EQ(s[0], "the");  // letters swapped
  EXPECT_EQ(s[1], "tea");  // one changed, alphabetical
  EXPECT_EQ(s[2], "ten");
  EXPECT_EQ(list.Suggestions("Teh")[0], "The");
  EXPECT_EQ(list.Suggestions("TEH")[0], "THE");
  // Swapping the last two letters gives "cat", and swaps come before every other kind of edit.
  EXPECT_EQ(list.Suggestions("cta")[0], "cat");
  EXPECT_EQ(list.Suggestions("ct")[0], "act");  // one put in, alphabetical
  EXPECT_EQ(list.Suggestions("teh", 2).size(), 2u);
  EXPECT_TRUE(list.Suggestions("zzzzzz").empty());
}

TEST(WordList, FindsTheFirstUnknownWordFromAnOffsetCountingTheKnownOnesPassed) {
  WordList list = Small();
  const std::string text = "the cat teh tea cta";
  int32_t scanned = -1;
  size_t offset = 0, length = 0;
  ASSERT_TRUE(list.FindBadWord(text, 0, &scanned, &offset, &length));
  EXPECT_EQ(scanned, 2);
  EXPECT_EQ(text.substr(offset, length), "teh");
  // Resuming at 11, just behind "teh", passes only "tea", so the count starts again from 0 on each
  // call.
  ASSERT_TRUE(list.FindBadWord(text, offset + length, &scanned, &offset, &length));
  EXPECT_EQ(scanned, 1);
  EXPECT_EQ(text.substr(offset, length), "cta");
  // Here the start equals the text's length, which is allowed and finds nothing; 999 lies beyond
  // it and is refused.
  EXPECT_FALSE(list.FindBadWord(text, offset + length, &scanned, &offset, &length));
  EXPECT_EQ(scanned, 0);
  EXPECT_FALSE(list.FindBadWord(text, 999, &scanned, &offset, &length));
}

TEST(WordList, LearnedWordsAreKnownAndWrittenToTheUserDictionary) {
  const std::string path = ::testing::TempDir() + "word_list_user.txt";
  // A file left by an earlier run would be loaded and appended to, and the comparison of its
  // content would fail.
  std::remove(path.c_str());
  WordList list = Small();
  EXPECT_FALSE(list.Learn("frobnic"));  // no user dictionary yet
  ASSERT_TRUE(list.LoadUser(path));     // a missing file is an empty dictionary
  EXPECT_TRUE(list.Learn("frobnic"));
  // Learning a word twice succeeds but must not write a second line, which the file comparison
  // below proves.
  EXPECT_TRUE(list.Learn("frobnic"));  // once only
  EXPECT_TRUE(list.IsKnown("Frobnic"));
  // Binary mode keeps the \r\n visible on Windows.
  std::ifstream in(path, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(file, "frobnic\r\n");
  WordList again;
  ASSERT_TRUE(again.LoadUser(path));
  EXPECT_TRUE(again.IsKnown("frobnic"));
  EXPECT_FALSE(again.LoadUser(""));
}

TEST(WordList, WordStartBeforeTheCaret) {
  EXPECT_EQ(WordStartBefore("say teh", 7), 4u);
  EXPECT_EQ(WordStartBefore("say teh ", 8), 8u);  // after a space: no word
  EXPECT_EQ(WordStartBefore("we don't", 8), 3u);
  // A caret beyond the end is taken as the end of the text.
  EXPECT_EQ(WordStartBefore("abc", 99), 0u);
}

// The Debian word list the program ships as its main dictionary, read in
// the Windows character set.
TEST(WordList, ReadsTheDebianWordListInLatin1) {
  WordList list;
  if (!list.LoadMain("/usr/share/dict/american-english")) GTEST_SKIP() << "no word list installed";
  EXPECT_TRUE(list.IsKnown("the"));
  EXPECT_TRUE(list.IsKnown("Paris"));
  EXPECT_TRUE(list.IsKnown("\xC5ngstr\xF6m"));  // "Ångström", read from UTF-8
  EXPECT_FALSE(list.IsKnown("teh"));
  EXPECT_EQ(list.Suggestions("teh")[0], "the");
  EXPECT_FALSE(list.LoadMain("/nonexistent/word/list"));
}

}  // namespace
}  // namespace tabulo::speller
