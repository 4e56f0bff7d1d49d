// Text in ports and the Font Manager under real GDI: the font table built
// from the installed families, widths and pen advances checked against the
// font files' own metrics (text_widths.txt, written by make_text_widths.py),
// the drawing paths, conversion from the Macintosh character set and the
// Font Manager's neutral answers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "font_manager_internal.h"
#include "pixel_test_support.h"
#include "xfont.h"
#include "xqd.h"

namespace {

using toolbox_test::MemoryPort;

// Puts the length in front as a single byte, so the text may have at most 255 characters; a longer
// one would get a wrong count.
std::string Pascal(const std::string& text) {
  return std::string(1, static_cast<char>(text.size())) + text;
}
// The pointer refers to the string's own storage. P(Pascal(...)) is fine as an argument, because
// the temporary lives until the end of the full expression, but the result must not be kept in a
// variable.
const unsigned char* P(const std::string& lengthPrefixed) {
  return reinterpret_cast<const unsigned char*>(lengthPrefixed.data());
}

// Returns 0 for a family that is not installed, which is also the starting value, so callers that
// need a real font have to check the result.
int16_t FontNumber(const std::string& family) {
  int16_t number = 0;
  XFont::GetFNum(P(Pascal(family)), &number);
  return number;
}

class Text : public ::testing::Test {
 protected:
  // The font table is built once for the whole suite and shared by its tests, so a test that
  // changes an entry has to put it back.
  static void SetUpTestSuite() { XFont::InitFonts(); }
};

TEST_F(Text, InstalledFamiliesAreNumberedFromTwo) {
  // These four families must be installed on the machine. Their order in the table is left open;
  // each number only has to be 2 or more and lead back to its name.
  for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono", "Liberation Sans", "Liberation Serif"}) {
    const int16_t number = FontNumber(family);
    ASSERT_GE(number, 2) << family;
    unsigned char name[256];
    XFont::GetFontName(number, name);
    // The name comes back with its length in the first byte and is compared from the second on.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), family);
    int16_t type = -1;
    XFont::GetFontType(number, &type);
    EXPECT_EQ(type, 2) << "TrueType";
    EXPECT_EQ(XFont::GetTateFontNum(number), number);
  }
  unsigned char name[256];
  XFont::GetFontName(1, name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "MS Sans Serif");
}

TEST_F(Text, UnknownNumbersGiveNeutralAnswers) {
  const int16_t count = static_cast<int16_t>(toolbox::FontManagerTable().count());
  // Valid numbers end at count - 1, so -1 and count are the nearest invalid ones on either side.
  for (int16_t number : {int16_t{-1}, count}) {
    // The outputs start with values other than the expected ones, here and below, so the checks
    // prove that the calls wrote to them.
    unsigned char name[256] = {9};
    XFont::GetFontName(number, name);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(XFont::GetCharSet(number), 255);
    EXPECT_EQ(XFont::GetMinBoldSize(number), 0);
    EXPECT_EQ(XFont::GetTateFontNum(number), number);
    int16_t type = 7;
    XFont::GetFontType(number, &type);
    EXPECT_EQ(type, 0);
    uint8_t pitch = 9, charSet = 9;
    XFont::GetWinFontInfo(number, &pitch, &charSet);
    EXPECT_EQ(pitch, 0);
    EXPECT_EQ(charSet, 0);
  }
  EXPECT_EQ(FontNumber("No Such Family"), 0);
  // The style is taken from the high byte: 0x0300 becomes 3.
  EXPECT_EQ(XStyleToQDStyle(0x0300), 3);
  EXPECT_EQ(XFont::RealFont(2, 12), 0);
}

TEST_F(Text, TextSizeZeroMeansTwelve) {
  MemoryPort port(10, 10);
  XQD::TextSize(0);
  EXPECT_EQ(XQD::GetTextSize(), 12);
  // The argument type picks the overload. The unsigned one expects the style in the high byte, so
  // 0x0500 becomes 5, while the int16_t one used by the other tests takes the style as it is.
  XQD::TextFace(static_cast<uint16_t>(0x0500));
  EXPECT_EQ(XQD::GetTextFace(), 5);
}

TEST_F(Text, WidthsMatchTheFontFiles) {
  std::ifstream table(std::string(TABULO_SOURCE_DIR) + "/toolbox/testdata/text_widths.txt");
  ASSERT_TRUE(table.good());
  MemoryPort port(400, 60);
  std::string line;
  int checked = 0;
  // Each line holds family, size, text and expected width, separated by tabs. Font, size and style
  // are set again for each line, because the port lives through the whole loop.
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string family, size, text, width;
    std::getline(fields, family, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, text, '\t');
    std::getline(fields, width, '\t');
    XQD::TextFont(FontNumber(family));
    XQD::TextSize(static_cast<int16_t>(std::stoi(size)));
    XQD::TextFace(int16_t{0});
    const int expected = std::stoi(width);
    EXPECT_EQ(XQD::StringWidth(P(Pascal(text))), expected) << line;
    // The same text is measured by a length-prefixed string and by pointer, offset and count, and
    // both must agree with the table.
    EXPECT_EQ(XQD::TextWidth(text.data(), 0, static_cast<int16_t>(text.size())), expected) << line;
    if (text.size() == 1) EXPECT_EQ(XQD::CharWidth(static_cast<unsigned char>(text[0])), expected) << line;
    // Drawing advances the pen by the same width.
    XQD::MoveTo(5, 40);
    XQD::DrawString(P(Pascal(text)));
    XNPoint pen{};
    XQD::GetPen(&pen);
    EXPECT_EQ(pen.h, 5 + expected) << line;
    EXPECT_EQ(pen.v, 40);
    ++checked;
  }
  // An empty table would otherwise pass without testing anything.
  EXPECT_GT(checked, 0);
}

TEST_F(Text, DrawingStaysWithinTheAdvance) {
  MemoryPort port(200, 40);
  XQD::TextFont(FontNumber("DejaVu Sans Mono"));
  XQD::TextSize(24);
  XQD::MoveTo(10, 30);
  XQD::DrawString(P(Pascal("MMM")));  // 3 x 14 pixels
  const toolbox_test::Mask drawn = port.Drawn();
  ASSERT_GT(drawn.Count(), 0);
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      if (drawn.At(x, y)) {
        EXPECT_GE(x, 10);
        // The three characters advance 3 x 14 = 42 pixels from 10, so column 52 is the first one
        // that has to stay empty.
        EXPECT_LT(x, 10 + 42);
        EXPECT_LT(y, 30 + 6) << "below the baseline only by the descent";
      }
    }
  }
}

TEST_F(Text, TrailingReturnIsNotDrawnOrAdvanced) {
  MemoryPort port(100, 30);
  XQD::TextFont(FontNumber("DejaVu Sans"));
  XQD::TextSize(12);
  const int16_t width = XQD::StringWidth(P(Pascal("Hello")));
  XQD::MoveTo(0, 20);
  // The return is dropped before drawing, so the pen ends where plain Hello would end. A string
  // holding nothing else moves nothing and draws nothing.
  XQD::DrawString(P(Pascal("Hello\r")));
  XNPoint pen{};
  XQD::GetPen(&pen);
  EXPECT_EQ(pen.h, width);
  port.Clear();
  XQD::MoveTo(0, 20);
  XQD::DrawString(P(Pascal("\r")));
  XQD::GetPen(&pen);
  EXPECT_EQ(pen.h, 0);
  EXPECT_EQ(port.Drawn().Count(), 0);
}

TEST_F(Text, BoldBelowTheMinimumSizeAdvancesOnePixelMore) {
  MemoryPort port(200, 30);
  const int16_t font = FontNumber("DejaVu Sans");
  // The table gives out a const entry; the cast lets the test force a minimum bold size whatever
  // the font has.
  toolbox::FontEntry* entry = const_cast<toolbox::FontEntry*>(toolbox::FontManagerTable().Find(font));
  ASSERT_NE(entry, nullptr);
  const int16_t saved = entry->minBoldSize;
  // Size 9 is now below the minimum and size 10 is exactly at it, so the two halves of the test
  // fall on either side of the limit.
  entry->minBoldSize = 10;
  XQD::TextFont(font);
  XQD::TextSize(9);
  XQD::TextFace(int16_t{1});
  const int16_t width = XQD::StringWidth(P(Pascal("Bold")));
  XQD::MoveTo(0, 20);
  XQD::DrawString(P(Pascal("Bold")));
  XNPoint pen{};
  XQD::GetPen(&pen);
  // StringWidth does not include the extra pixel; only drawing adds it. Code that places text
  // after bold text of this size has to read the pen and not add up widths.
  EXPECT_EQ(pen.h, width + 1);
  EXPECT_EQ(XQD::GetTextFace(), 1) << "the style comes back";
  // At the minimum size real bold is used and no pixel is added.
  XQD::TextSize(10);
  const int16_t realBold = XQD::StringWidth(P(Pascal("Bold")));
  XQD::MoveTo(0, 20);
  XQD::DrawString(P(Pascal("Bold")));
  XQD::GetPen(&pen);
  EXPECT_EQ(pen.h, realBold);
  // The entry is shared with the other tests, so the saved value goes back.
  entry->minBoldSize = saved;
}

TEST_F(Text, MacintoshTextIsConvertedOnACopy) {
  MemoryPort port(60, 30);
  XQD::TextFont(FontNumber("DejaVu Sans"));
  XQD::TextSize(18);
  unsigned char macText[] = {0x8E, 0x9A};  // e acute, o umlaut in the Macintosh set
  XQD::MoveTo(2, 22);
  XQD::DrawTextA(macText, 0, 2);
  // The caller's bytes must be unchanged after drawing, so the conversion cannot happen in place.
  EXPECT_EQ(macText[0], 0x8E);
  EXPECT_EQ(macText[1], 0x9A);
  const toolbox_test::Mask mapped = port.Drawn();
  port.Clear();
  // With mapping off the bytes go to the font as they are, so the same two letters are passed in
  // the Windows character set: 0x8E corresponds to 0xE9 and 0x9A to 0xF6.
  XQD::DisableMapText();
  const unsigned char windowsText[] = {0xE9, 0xF6};
  XQD::MoveTo(2, 22);
  XQD::DrawTextA(windowsText, 0, 2);
  const toolbox_test::Mask direct = port.Drawn();
  XQD::EnableMapText();
  // Two empty bitmaps would also compare equal, so at least one pixel is required first.
  EXPECT_GT(direct.Count(), 0);
  EXPECT_EQ(mapped, direct) << toolbox_test::Describe(mapped) << toolbox_test::Describe(direct);
}

TEST_F(Text, ExtendAndCondenseSpaceEveryCharacter) {
  MemoryPort port(200, 30);
  XQD::TextFont(FontNumber("DejaVu Sans Mono"));
  XQD::TextSize(24);  // average width 14: extra 14 / 4 - 1 = 2 a character
  XQD::TextFace(int16_t{0});
  const int plain = XQD::StringWidth(P(Pascal("abcd")));
  XQD::TextFace(int16_t{0x40});
  // The last character is widened too: four characters give 4 x 2 = 8 pixels and not 3 x 2.
  EXPECT_EQ(XQD::StringWidth(P(Pascal("abcd"))), plain + 4 * 2);
  EXPECT_EQ(XQD::TextCharExtra(14), 2);
  XQD::TextFace(int16_t{0x20});
  EXPECT_EQ(XQD::StringWidth(P(Pascal("abcd"))), plain - 4 * 2);
  EXPECT_EQ(XQD::TextCharExtra(14), -2);
  // A narrower font is condensed by less: width 6 loses one pixel where width 14 loses two.
  EXPECT_EQ(XQD::TextCharExtra(6), -1);
  XQD::MoveTo(0, 25);
  XQD::DrawString(P(Pascal("abcd")));
  XNPoint pen{};
  XQD::GetPen(&pen);
  // Drawing uses the same spacing as measuring, so the pen moves by the condensed width.
  EXPECT_EQ(pen.h, plain - 8);
  XQD::TextFace(int16_t{0});
  EXPECT_EQ(XQD::TextCharExtra(14), 0);
  EXPECT_EQ(XQD::TextScaleValue(12), 0) << "TrueType text is never scaled";
}

TEST_F(Text, SpaceExtraWidensTheBreaksWhileDrawing) {
  MemoryPort port(300, 30);
  XQD::TextFont(FontNumber("DejaVu Sans"));
  XQD::TextSize(12);
  const int width = XQD::StringWidth(P(Pascal("a b c")));
  // The amount is fixed point with 16 fraction bits, so 3 << 16 is three whole pixels.
  XQD::SpaceExtra(3 << 16);
  XQD::MoveTo(0, 20);
  XQD::DrawString(P(Pascal("a b c")));  // two breaks, three pixels each
  XNPoint pen{};
  XQD::GetPen(&pen);
  // The two spaces add 2 x 3 = 6 pixels to the pen's movement, while StringWidth goes on reporting
  // the plain width.
  EXPECT_EQ(pen.h, width + 6);
  EXPECT_EQ(XQD::StringWidth(P(Pascal("a b c"))), width) << "measuring is not justified";
  XQD::SpaceExtra(0);
}

TEST_F(Text, FontInfoOfTheCurrentFont) {
  MemoryPort port(10, 10);
  XQD::TextFont(FontNumber("DejaVu Sans Mono"));
  XQD::TextSize(24);
  XNFontInfo info{};
  XQD::GetFontInfo(&info);
  EXPECT_GE(info.widMax, 14);  // the widest glyph of the font, not its cell
  EXPECT_GT(info.ascent, info.descent);
  EXPECT_GE(info.ascent + info.descent, 24);
}

TEST_F(Text, SourceBicModeDrawsInTheBackgroundColour) {
  MemoryPort port(60, 30);
  XQD::TextFont(FontNumber("DejaVu Sans"));
  XQD::TextSize(18);
  XNRect all = toolbox_test::Rect(0, 0, 60, 30);
  XQD::PaintRect(&all);  // black everywhere
  // The port's default foreground is black, so white pixels afterwards can come only from text
  // drawn in the background colour.
  XQD::TextMode(3);
  XQD::MoveTo(2, 22);
  XQD::DrawString(P(Pascal("Wx")));
  EXPECT_GT(port.Drawn().Count(), 0);
  int white = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) white += port.Pixel(x, y) == 0xFFFFFF;
  EXPECT_GT(white, 10) << "the glyphs are white on the black";
  XQD::TextMode(1);
}

}  // namespace
