// Tests of case change, equality, the language order and word bounds over
// Macintosh Roman text. Per-byte expectations come from Python's mac_roman
// codec and Unicode data (expected_text_tables.h, generated at build time).
#include "intl/xintl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_text_tables.h"

namespace {

// Test texts are written in Latin-1 escapes of Python's mac_roman bytes.
using Bytes = std::string;

// Takes the text by value because the call changes it in place; the caller's text stays as it was.
Bytes ChangeCase(Bytes text, int16_t option, int16_t codeSet = 0) {
  XIUChangeCase(reinterpret_cast<unsigned char*>(&text[0]), static_cast<int32_t>(text.size()), 0, codeSet, option);
  return text;
}

// Returns the length byte followed by the text, so comparing two of these vectors checks length
// and bytes together.
std::vector<unsigned char> Pascal(const Bytes& text) {
  std::vector<unsigned char> out(text.size() + 1);
  out[0] = static_cast<unsigned char>(text.size());
  for (size_t i = 0; i < text.size(); ++i) out[i + 1] = static_cast<unsigned char>(text[i]);
  return out;
}

// The call takes both pointers first and then both lengths.
int MagString(const Bytes& a, const Bytes& b) {
  return XIUMagString(a.data(), b.data(), static_cast<int32_t>(a.size()), static_cast<int32_t>(b.size()));
}

TEST(CaseChange, EveryByteMatchesUnicodeCasePartners) {
  for (int byte = 0; byte < 256; ++byte) {
    Bytes one(1, static_cast<char>(byte));
    EXPECT_EQ(kExpectedMacUpper[byte], static_cast<unsigned char>(ChangeCase(one, kXCaseUpper)[0])) << byte;
    EXPECT_EQ(kExpectedMacLower[byte], static_cast<unsigned char>(ChangeCase(one, kXCaseLower)[0])) << byte;
  }
}

TEST(CaseChange, TitleCaseStartsEachWord) {
  // Digits and apostrophes do not start a new word, a hyphen does: "x2y z-a" becomes "X2y Z-A".
  // Letters after the first are lowered, as in "STOP" to "Stop". The literals are split because a
  // hex escape would swallow a following hex digit, such as the C of "COLE".
  struct Case {
    Bytes text, expected;
  } cases[] = {
      {"hello world", "Hello World"},
      {"\x83" "COLE \x8E" "l\x8A" "ve", "\x83" "cole \x83" "l\x8A" "ve"},  // ÉCOLE élève -> École Élève
      {"don't STOP", "Don't Stop"},
      {"  two   spaces", "  Two   Spaces"},
      {"x2y z-a", "X2y Z-A"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ChangeCase(c.text, kXCaseTitle)) << c.text;
}

TEST(CaseChange, OtherCodeSetsLeaveWhatTheyCannotRead) {
  // In a single-byte non-Roman set only A to Z change.
  EXPECT_EQ("ABC\x8E", ChangeCase("abc\x8E", kXCaseUpper, 7));
  // In a double-byte set a wide character's second byte is never changed.
  EXPECT_EQ(Bytes("\x82" "a" "B"), ChangeCase("\x82" "ab", kXCaseUpper, 1));
  // 0x82 takes the byte after it as its second half, so 'A' stays and only the separate 'B'
  // becomes 'b'.
  EXPECT_EQ(Bytes("\x82" "A" "b"), ChangeCase("\x82" "AB", kXCaseLower, 1));
  // A negative code set (not set) reads as Roman.
  EXPECT_EQ("\x83", ChangeCase("\x8E", kXCaseUpper, -2));
}

TEST(CaseChange, UpperStringKeepsOrDropsAccents) {
  auto text = Pascal("\x8E" "lan");  // élan
  XUpperString(text.data(), 1);
  EXPECT_EQ(Pascal("\x83" "LAN"), text);
  // Built anew because the first call changed the text in place.
  text = Pascal("\x8E" "lan");
  XUpperString(text.data(), 0);
  EXPECT_EQ(Pascal("ELAN"), text);
}

TEST(Equality, FlagsChooseWhatCounts) {
  struct Case {
    Bytes a, b;
    bool caseSensitive, diacriticSensitive, expected;
  } cases[] = {
      {"R\x8Esum\x8E", "RESUME", false, false, true},
      {"R\x8Esum\x8E", "RESUME", false, true, false},
      {"r\x8Esum\x8E", "R\x83SUM\x83", false, true, true},
      {"r\x8Esum\x8E", "R\x83SUM\x83", true, true, false},
      {"r\x8Esum\x8E", "resume", true, false, true},
      {"abc", "abcd", false, false, false},
      {"", "", true, true, true},
  };
  // The two flags work separately: "résumé" equals "resume" with case counted and accents ignored,
  // and equals "RÉSUMÉ" the other way round.
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, XEqualString(Pascal(c.a).data(), Pascal(c.b).data(), c.caseSensitive, c.diacriticSensitive))
        << c.a << " / " << c.b << " " << c.caseSensitive << c.diacriticSensitive;
  }
}

TEST(Equality, EveryAccentedLetterEqualsItsBaseIgnoringDiacritics) {
  for (int byte = 0; byte < 256; ++byte) {
    auto letter = Pascal(Bytes(1, static_cast<char>(byte)));
    auto base = Pascal(Bytes(1, static_cast<char>(kExpectedMacBaseLetter[byte])));
    // Case counts here, so the base letter must keep the case of its accented form: 0x8E (é) goes
    // with 'e', not 'E'.
    EXPECT_TRUE(XEqualString(letter.data(), base.data(), true, false)) << byte;
    // A byte that is its own base would be compared with itself, so it cannot show that accents
    // count.
    if (kExpectedMacBaseLetter[byte] != byte) {
      EXPECT_FALSE(XEqualString(letter.data(), base.data(), true, true)) << byte;
    }
    auto upper = Pascal(Bytes(1, static_cast<char>(kExpectedMacUpper[byte])));
    // Now case is ignored and accents count: 0x8E (é) must equal 0x83 (É).
    EXPECT_TRUE(XEqualString(letter.data(), upper.data(), false, true)) << byte;
  }
}

// Accents matter only when the letters tie: "resume" comes before "RÉSUMÉ" although they share
// letters, while "é" still sorts before "f". Digits compare one by one and not as numbers, so "10"
// comes before "9".
TEST(LanguageOrder, FoldsCaseAndDiacriticsThenBreaksTiesOnDiacritics) {
  struct Case {
    Bytes a, b;
    int expected;
  } cases[] = {
      {"abc", "ABC", 0},
      {"apple", "Banana", -1},
      {"Zebra", "apple", 1},
      {"e", "\x8E", -1},               // e before é
      {"\x8E", "f", -1},               // é before f
      {"resume", "R\x83SUM\x83", -1},  // tie on letters: the plain one first
      {"r\x8Esum\x8E", "R\x83SUM\x83", 0},
      {"ae", "\xBE", -1},              // æ spells ae, then comes after it
      {"\xBE", "af", -1},
      {"strasse", "Stra\xA7" "e", -1},  // ß spells ss
      {"Stra\xA7" "e", "strast", -1},
      {"10", "9", -1},
      {"a1", "ab", -1},  // digits before letters
      {"a-b", "ab", -1},  // symbols before letters
      {"a b", "a\xCA" "b", -1},  // the non-breaking space weighs as a space
      {"", "a", -1},
      {"a", "", 1},
  };
  for (const Case& c : cases) {
    // Compared exactly, so the function must return -1, 0 or 1 and not just the right sign.
    EXPECT_EQ(c.expected, MagString(c.a, c.b)) << c.a << " / " << c.b;
    // Swapping the two texts must turn the sign round, or a sort using this order would be
    // inconsistent.
    EXPECT_EQ(-c.expected, MagString(c.b, c.a)) << c.b << " / " << c.a;
  }
}

TEST(LanguageOrder, IdentityComparisonIgnoresCaseButNotAccents) {
  auto id = [](const Bytes& a, const Bytes& b) {
    return XIUMagIDString(a.data(), b.data(), static_cast<int32_t>(a.size()), static_cast<int32_t>(b.size()));
  };
  EXPECT_EQ(0, id("same", "same"));
  EXPECT_EQ(0, id("", ""));
  EXPECT_EQ(0, id("abc", "ABC"));
  EXPECT_EQ(0, id("\x8E" "t\x8E", "\x83" "T\x83"));  // "été" / "ÉTÉ"
  EXPECT_NE(0, id("ete", "\x8E" "t\x8E"));
  // Which of the two comes first is left open; only that both directions agree is required.
  EXPECT_EQ(-id("ete", "\x8E" "t\x8E"), id("\x8E" "t\x8E", "ete"));
  EXPECT_NE(0, id("abc", "abcd"));
  EXPECT_EQ(1, id("b", "a"));
  EXPECT_EQ(-1, id("a", "b"));
  EXPECT_EQ(1, id("abc", "ab"));
}

TEST(WordBounds, FindsTheWordAtOrAfterAndBefore) {
  // The words lie at 2 to 7, 8 to 12 and 14 to 18, each end being one past the last byte; the text
  // is 19 bytes long.
  const Bytes text = "  don't stop, \x8E" "t\x8E" "2 ";  // "  don't stop, été2 "
  struct Case {
    int32_t start;
    int16_t direction;
    int16_t found;
    int32_t wordStart, wordEnd;
  } cases[] = {
      {0, kXWordAtOrAfter, 1, 2, 7},   {4, kXWordAtOrAfter, 1, 2, 7},  {7, kXWordAtOrAfter, 1, 8, 12},
      {12, kXWordAtOrAfter, 1, 14, 18}, {18, kXWordAtOrAfter, 0, 19, 19}, {8, kXWordBefore, 1, 2, 7},
      {10, kXWordBefore, 1, 8, 12},     {14, kXWordBefore, 1, 8, 12},  {2, kXWordBefore, 0, 0, 0},
      {99, kXWordBefore, 1, 14, 18},    {-5, kXWordAtOrAfter, 1, 2, 7},
  };
  // Searching forward from inside a word gives the whole word: 4 gives 2 to 7. Searching backward
  // takes the last word that begins before the start, so 10 gives "stop" but 8 gives "don't". With
  // no word found, both bounds are the text length going forward and 0 going backward. Starts
  // outside the text, 99 and -5, act as its ends.
  for (const Case& c : cases) {
    // Starting from -1 shows that both bounds are written even when no word is found.
    int32_t wordStart = -1;
    int32_t wordEnd = -1;
    EXPECT_EQ(c.found, XIUFindWordEx(reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int32_t>(text.size()), c.start, 0, c.direction, &wordStart, &wordEnd))
        << c.start << " " << c.direction;
    EXPECT_EQ(c.wordStart, wordStart) << c.start << " " << c.direction;
    EXPECT_EQ(c.wordEnd, wordEnd) << c.start << " " << c.direction;
  }
}

TEST(CodeSets, WindowsCharacterSetsAndIndexLanguages) {
  EXPECT_EQ(0, XWinCharSetToCodeSet(0));    // ANSI
  // Code sets 1 and 7 are the double-byte and the single-byte non-Roman set that the case tests
  // above pass in.
  EXPECT_EQ(1, XWinCharSetToCodeSet(128));  // Shift-JIS
  EXPECT_EQ(7, XWinCharSetToCodeSet(204));  // Russian
  EXPECT_EQ(0, XIUIndexLang2CodeSet(0));
  EXPECT_EQ(0, XIUIndexLang2CodeSet(3));
  EXPECT_EQ(1, XIUIndexLang2CodeSet(14));
  EXPECT_EQ(7, XIUIndexLang2CodeSet(49));
}

}  // namespace
