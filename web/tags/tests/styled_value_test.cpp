// The tag form of formatted values: the size code of every point size, the
// colour attribute's byte order, the order in which style tags open and
// close (SUP winning over SUB, upper case over lower case), the FONT tag
// written only when a face, size code or colour asks for it, text encoded
// with line breaks, style runs cut at their offsets and held to the text,
// and the negative-colour and blank-zero rules of numbers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "styled_value.h"

namespace tabulo::web {
namespace {

std::string Str(const CharBuffer& b) { return std::string(b.CStr(), size_t(b.Length())); }

TEST(StyledValue, SizeCodesByPointSize) {
  const std::map<int, int> expected = {{1, -3},  {8, -3},  {9, -2},  {10, -1}, {11, 0}, {12, 0}, {13, 0},
                                       {14, 1},  {17, 1},  {18, 2},  {23, 2},  {24, 3}, {72, 3}, {0, -3}};
  for (const auto& [points, code] : expected) EXPECT_EQ(FontSizeCode(points), code) << points;
}

TEST(StyledValue, FontColourIsRedGreenBlueFromLowByte) {
  struct Case {
    uint32_t colour;
    const char* out;
  } cases[] = {{0, ""}, {0x0000FF, " COLOR=#FF0000"}, {0x00FF00, " COLOR=#00FF00"}, {0xFF0000, " COLOR=#0000FF"},
               {0x563412, " COLOR=#123456"}, {0xAA000001, " COLOR=#010000"}};
  for (const Case& c : cases) {
    CharBuffer out(0, 64);
    WriteFontColor(c.colour, out);
    EXPECT_EQ(Str(out), c.out) << std::hex << c.colour;
  }
}

TEST(StyledValue, TagsOpenInOrderAndCloseInReverse) {
  struct Case {
    const char* face;
    int size;
    uint32_t colour;
    uint16_t style;
    const char* text;
    const char* out;
  } cases[] = {
      // Nothing asks for a FONT tag: the text alone.
      {"", 12, 0, 0, "plain", "plain"},
      {"Arial", 12, 0, 0, "a", "<FONT FACE=\"Arial\">a</FONT>"},
      {"", 9, 0, 0, "a", "<FONT SIZE=\"-2\">a</FONT>"},
      {"", 18, 0x0000FF, 0, "a", "<FONT SIZE=\"+2\" COLOR=#FF0000>a</FONT>"},
      {"Times", 24, 0x00FF00, 0, "a", "<FONT FACE=\"Times\" SIZE=\"+3\" COLOR=#00FF00>a</FONT>"},
      {"", 12, 0, 0x0100 | 0x0200 | 0x0400 | 0x0001, "a", "<B><I><U><S>a</S></U></I></B>"},
      {"", 12, 0, 0x0004 | 0x0008, "a", "<SUP>a</SUP>"},
      {"", 12, 0, 0x0008 | 0x0100, "a", "<B><SUB>a</SUB></B>"},
      {"", 12, 0, 0x0010 | 0x0020, "MiXed", "MIXED"},
      {"", 12, 0, 0x0020, "MiXed", "mixed"},
      // Bits the tag form has no tag for are left out.
      {"", 12, 0, 0x0002 | 0x0040 | 0x0800, "a", "a"},
      {"F", 10, 1, 0x0200, "x<y>&\"\r\nz", "<FONT FACE=\"F\" SIZE=\"-1\" COLOR=#010000><I>x&#60;y&#62;&#38;&#34;<br><br>z</I></FONT>"},
      // A face name cannot close its attribute.
      {"A\"B", 12, 0, 0, "t", "<FONT FACE=\"A&#34;B\">t</FONT>"},
  };
  for (const Case& c : cases) {
    CharBuffer out(0, 64);
    WriteStyledText(c.face, c.size, c.colour, c.style, CharBuffer(c.text, 0), out);
    EXPECT_EQ(Str(out), c.out) << c.text;
  }
}

TEST(StyledValue, RunsTakeWhatTheModeFlagsName) {
  int ownFile = 0, runFile = 0;
  const FontNameSource names = [&](layout::FontContext file, uint16_t font) -> std::string {
    if (file == &ownFile) return font == 1 ? "Own" : "";
    if (file == &runFile) return font == 7 ? "Run" : "";
    return "?";
  };
  TextRunStyle base;
  base.size = 12;
  base.font = 1;
  base.colour = 0;
  base.style = 0x0100;
  layout::StyleRunTable table;
  table.fontContext = &runFile;
  table.textLength = 9;
  layout::StyleRun a;
  a.start = 0, a.font = 7, a.style = 0x0200, a.size = 18, a.red = 0x1FF, a.green = 0, a.blue = 0;
  layout::StyleRun b;
  b.start = 3, b.font = 2, b.style = 0, b.size = 9, b.red = 0, b.green = 0, b.blue = 0x80;
  layout::StyleRun c;
  c.start = 6;  // past the end once the text is shorter than the table says
  table.runs = {a, b, c};
  struct Case {
    int16_t mode;
    const char* text;
    const char* out;
  } cases[] = {
      {0, "abcdefghi", "<FONT FACE=\"Own\"><B>abcdefghi</B></FONT>"},
      {layout::kRunStyle, "abcdefghi", "<FONT FACE=\"Own\"><I>abc</I></FONT><FONT FACE=\"Own\">def</FONT>"
                                       "<FONT FACE=\"Own\">ghi</FONT>"},
      {layout::kRunSize | layout::kRunColour, "abcdefghi",
       "<FONT FACE=\"Own\" SIZE=\"+2\" COLOR=#FF0000><B>abc</B></FONT>"
       "<FONT FACE=\"Own\" SIZE=\"-2\" COLOR=#000080><B>def</B></FONT><FONT FACE=\"Own\" SIZE=\"-3\"><B>ghi</B></FONT>"},
      // A run's font is named in the table's file.
      {layout::kRunFont, "abcdefghi", "<FONT FACE=\"Run\"><B>abc</B></FONT><B>def</B><B>ghi</B>"},
      {layout::kRunStyle, "abcd", "<FONT FACE=\"Own\"><I>abc</I></FONT><FONT FACE=\"Own\">d</FONT>"
                                  "<FONT FACE=\"Own\"></FONT>"},
  };
  for (const Case& k : cases) {
    table.modeFlags = k.mode;
    CharBuffer out(0, 64);
    WriteStyleRuns(names, &ownFile, base, CharBuffer(k.text, 0), table, out);
    EXPECT_EQ(Str(out), k.out) << k.mode << " " << k.text;
  }
}

TEST(StyledValue, LeadingNumberReadsOnlyTheDecimalStart) {
  const std::map<std::string, double> expected = {
      {"-5", -5},   {"0", 0},        {"0.00", 0},    {"12abc", 12},  {"-.5", -0.5}, {"+3", 3},    {"1e3", 1000},
      {"1e", 1},    {"2E-2x", 0.02}, {"abc", 0},     {"", 0},        {"-", 0},      {".", 0},     {"inf", 0},
      {"nan", 0},   {"0x10", 0},     {" 7", 0},      {"-0", 0},      {"5.", 5},     {"-12.5e1", -125}};
  for (const auto& [text, value] : expected)
    EXPECT_DOUBLE_EQ(LeadingNumber(CharBuffer(text.c_str(), 0)), value) << text;
}

TEST(StyledValue, NegativeColourAndBlankZero) {
  constexpr uint32_t kOwn = 0x00AA00, kRed = 0x0000FF;
  struct Case {
    const char* stored;
    uint16_t flags;
    bool written;
    uint32_t colour;
  } cases[] = {
      {"-5", 0x1000, true, kRed},
      {"-5", 0x1000 | 0x0001, true, kOwn},  // in parentheses: no colour
      {"-5", 0, true, kOwn},
      {"5", 0x1000, true, kOwn},
      {"0", 0x2000, false, kOwn},
      {"0.000", 0x2000 | 0x1000, false, kOwn},
      {"abc", 0x2000, false, kOwn},  // no number reads as 0
      {"0", 0x1000, true, kOwn},
      {"-0.1", 0x2000 | 0x1000, true, kRed},
  };
  for (const Case& c : cases) {
    uint32_t colour = kOwn;
    EXPECT_EQ(NumberColour(CharBuffer(c.stored, 0), c.flags, kRed, colour), c.written) << c.stored;
    EXPECT_EQ(colour, c.colour) << c.stored;
  }
}

}  // namespace
}  // namespace tabulo::web
