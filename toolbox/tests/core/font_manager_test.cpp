// The Font Manager's table, character sets and PostScript font helpers
// (the standard printer families by name, case ignored, whole names only).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_table.h"
#include "postscript_fonts.h"

namespace {

// Checks the font table, the character set helpers and the PostScript helpers against fixed
// results. Pascal builds the length-prefixed strings that NumberOf and FindFontInclusion take; its
// length byte holds at most 255. Entry builds the rows handed to Add. Tests with a table call
// Reset first, which fills numbers 0 and 1, so the first added font gets 2 and later expectations
// depend on the order of the Add calls.
std::vector<unsigned char> Pascal(const std::string& s) {
  std::vector<unsigned char> p(1 + s.size());
  p[0] = static_cast<unsigned char>(s.size());
  std::copy(s.begin(), s.end(), p.begin() + 1);
  return p;
}

toolbox::FontEntry Entry(const std::string& name, uint8_t charSet = 0, uint8_t pitch = 0) {
  toolbox::FontEntry e;
  e.name = name;
  e.charSet = charSet;
  e.pitchAndFamily = pitch;
  e.type = 2;
  return e;
}

TEST(PostScriptFonts, StandardFamiliesKnowTheirKind) {
  struct Case {
    const char* name;
    uint8_t family;
  } cases[] = {{"Times", 0x10},      {"times", 0x10},       {"Palatino", 0x10},   {"New Century Schoolbook", 0x10},
               {"Helvetica", 0x20},  {"Helvetica Narrow", 0x20}, {"Courier", 0x30}, {"ITC Zapf Chancery", 0x40},
               {"Symbol", 0x50},     {"Times New Roman", 0}, {"Time", 0},         {"", 0}};
  // Zero means no known family. "Times New Roman" begins with a known name and "Time" is the
  // beginning of one, so a prefix match in either direction would fail here.
  for (const Case& c : cases) EXPECT_EQ(toolbox::StandardPostScriptFamily(c.name), c.family) << c.name;
}

TEST(FontTable, FixedEntriesAndLookups) {
  toolbox::FontTable table;
  table.Reset(0);
  EXPECT_EQ(table.Add(Entry("Arial")), 2);
  EXPECT_EQ(table.Add(Entry("Arial")), -1);  // each family once
  EXPECT_EQ(table.Add(Entry("arial")), 3);   // exact, case-sensitive comparison
  const std::string longName(40, 'x');
  EXPECT_EQ(table.Add(Entry(longName)), 4);
  // The 40-character name is accepted but cut to 31 characters.
  EXPECT_EQ(table.Find(4)->name.size(), 31u);
  EXPECT_EQ(table.Find(0)->name, "System");
  EXPECT_EQ(table.Find(1)->name, "MS Sans Serif");
  EXPECT_EQ(table.Find(-1), nullptr);
  // Numbers start at 0, so count() is the first one without an entry.
  EXPECT_EQ(table.Find(table.count()), nullptr);
  EXPECT_EQ(table.NumberOf(Pascal("Arial").data()), 2);
  EXPECT_EQ(table.NumberOf(Pascal("System").data()), 0);  // searched from 2 on
  // A name not found gives 0 too, the number of the System entry.
  EXPECT_EQ(table.NumberOf(Pascal("Nope").data()), 0);
}

TEST(FontTable, GetFNumComparesThirtyTwoCharacters) {
  toolbox::FontTable table;
  table.Reset(0);
  const std::string name32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // 32 characters
  table.Add(Entry(name32.substr(0, 31)));
  // The table keeps 31 characters; a 31-character query finds it.
  EXPECT_EQ(table.NumberOf(Pascal(name32.substr(0, 31)).data()), 2);
  // Reset drops the fonts added before, so "Short" gets number 2 again.
  table.Reset(0);
  table.Add(Entry("Short"));
  EXPECT_EQ(table.NumberOf(Pascal("Short").data()), 2);
  // A stored name that is only the beginning of the query must not match.
  EXPECT_EQ(table.NumberOf(Pascal("Shorter").data()), 0);
}

TEST(FontTable, JapaneseSystemAndVerticalFonts) {
  toolbox::FontTable table;
  table.Reset(toolbox::kShiftJisCharSet);
  EXPECT_EQ(table.Find(1)->name, "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9");
  EXPECT_EQ(table.Find(1)->charSet, 128);
  table.Add(Entry("Gothic A", 128, 0x31));       // 2
  table.Add(Entry("@Gothic A", 128, 0x31));      // 3
  table.Add(Entry("Gothic B", 128, 0x31));       // 4: borrows from the most similar family
  table.Add(Entry("Plain", 0, 0x22));            // 5: not Shift-JIS, stays itself
  table.Add(Entry("Mincho Z", 128, 0x11));       // 6: no family with its pitch: no default either
  // Linking comes after all the Add calls because it compares entries with each other. Entry 2
  // finds its "@" twin at 3, and entry 4, which has none, ends up at the same 3. An entry that
  // finds no vertical font keeps its own number, as 5 and 6 do.
  table.LinkVerticalFonts();
  EXPECT_EQ(table.Find(2)->vertical, 3);
  EXPECT_EQ(table.Find(3)->vertical, -2);
  EXPECT_EQ(table.Find(4)->vertical, 3);
  EXPECT_EQ(table.Find(5)->vertical, 5);
  EXPECT_EQ(table.Find(6)->vertical, 6);
}

TEST(FontTable, CharacterSetsAndSimilarity) {
  EXPECT_EQ(toolbox::CharSetOfCodePage(932), 128);
  EXPECT_EQ(toolbox::CharSetOfCodePage(936), 134);
  EXPECT_EQ(toolbox::CharSetOfCodePage(949), 129);
  EXPECT_EQ(toolbox::CharSetOfCodePage(950), 136);
  EXPECT_EQ(toolbox::CharSetOfCodePage(1252), 0);
  EXPECT_TRUE(toolbox::IsDoubleByteCharSet(129));
  EXPECT_FALSE(toolbox::IsDoubleByteCharSet(0));
  // "ab" and "axb": p 1, s 1 -> 512 + 256 - 5.
  EXPECT_EQ(toolbox::FontNameSimilarity("ab", "axb"), 763);
  // Long names without a common letter score exactly 0, not less.
  EXPECT_EQ(toolbox::FontNameSimilarity(std::string(200, 'a'), std::string(100, 'b')), 0);
}

// The position counts the characters used up, including one line end. In the first case 24
// characters lead up to the name, the name has 11 and the CR makes 36. The "\r\n" case stops at
// 27, before the LF, and the Symbol case has no line end, so 37 is the whole text.
TEST(PostScriptFonts, FontInclusionComments) {
  const struct {
    std::string text;
    int16_t result;
    std::string name;
    int16_t position;
  } cases[] = {
      {"%%IncludeResource: font Times-Roman\rrest", 1, "Times-Roman", 36},
      {"%%IncludeResource: FoNt Courier\n", 1, "Courier", 32},
      {"%%IncludeResource: procset Foo\r", 0, "", 0},
      {"%%IncludeFont:   Helvetica\r\nnext", 1, "Helvetica", 27},  // the line ends at the CR
      {"x %%IncludeFont: Helvetica\r", 0, "", 0},
      {"%%BeginProlog\r%%  IncludeFont:\tSymbol", 1, "Symbol", 37},
      {"", 0, "", 0},
  };
  for (const auto& c : cases) {
    // Room for the length byte and the 255 characters it can count.
    unsigned char name[256] = {0};
    int16_t position = 0;
    EXPECT_EQ(toolbox::FindFontInclusion(Pascal(c.text).data(), &position, name), c.result) << c.text;
    // Name and position are compared only after a match.
    if (c.result == 1) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.name);
      EXPECT_EQ(position, c.position) << c.text;
    }
  }
}

TEST(PostScriptFonts, OutlineSegmentsInPieces) {
  std::vector<std::string> pieces;
  // Each byte becomes two hex digits, so 200 bytes give 400 characters, sent as 250 and 150.
  const std::vector<uint8_t> binary(200, 0xAB);
  toolbox::SendOutlineSegment(toolbox::kOutlineBinarySegment, binary.data(), binary.size(),
                              [&](const std::string& piece) { pieces.push_back(piece); });
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size(), 250u);
  EXPECT_EQ(pieces[1].size(), 150u);
  EXPECT_EQ(pieces[0].substr(0, 4), "ABAB");
  pieces.clear();
  std::vector<uint8_t> text(300, 'x');
  // The zero lies within the first 250 bytes. The expected 249 and 50 show that the text is
  // divided before the zero is dropped; dropping it first would give 250 and 49.
  text[10] = 0;
  toolbox::SendOutlineSegment(toolbox::kOutlineTextSegment, text.data(), text.size(),
                              [&](const std::string& piece) { pieces.push_back(piece); });
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size(), 249u);
  EXPECT_EQ(pieces[1].size(), 50u);  // 299 characters: the zero byte left out
}

}  // namespace
