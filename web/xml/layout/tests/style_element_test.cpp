// Style sheet elements, adornments, text styles and styled runs against the
// worked numbers: the empty style attribute, declarations in byte order in
// both write forms, content written as stored, pixel values cut to 16 bits,
// colours and their lighter and darker forms, border width and insets,
// border sides, 3D effects, alignment words; character styles to CSS (one
// decoration, halved sizes, capitalize, letter spacing, quoted font names);
// the drop shadow, right-and-bottom and effect frames; style runs (mode
// flags, colours from components, empty runs, line breaks and entities,
// alignment from the object, runs cut to the text).
#include <gtest/gtest.h>

#include <sstream>

#include "adornment.h"
#include "css_text_style.h"
#include "layout_test_support.h"
#include "styled_text.h"

namespace tabulo::web::layout {
namespace {

using testing::FakeLayoutHost;
using testing::Record;
using testing::Rgb;
using testing::Written;

// The least concrete element: graphic attributes come from a member the test sets, where a real
// element would supply its own. Reassigning attributes changes what the border, inset and
// background methods read on their next call, but declarations already set stay.
struct Plain : StyleSheetElement {
  GraphicAttributes attributes;
  using StyleSheetElement::StyleSheetElement;
  GraphicAttributes GetGraphicAttributes() const override { return attributes; }
};

// Pattern 1 means none for both line and fill, and the tests use 2 or 3 for a drawn one. The fill
// colour comes before the line colour here, the reverse of Record::Attributes; both are uint32_t,
// so swapped arguments would compile unnoticed.
GraphicAttributes Attributes(uint8_t linePattern, uint8_t lineWidth, uint8_t fillPattern, uint8_t effect,
                             uint32_t fill = Rgb(200, 100, 50), uint32_t line = Rgb(0, 0, 255)) {
  GraphicAttributes a;
  a.linePattern = linePattern;
  a.lineWidth = lineWidth;
  a.lineColour = line;
  a.fillPattern = fillPattern;
  a.effect = effect;
  a.fillColour = fill;
  return a;
}

TEST(StyleSheetElement, WritersAndOrder) {
  // The STYLE attribute is written even with no declarations. ToText puts a line feed before the
  // tag and WriteElement does not, so the two forms cannot share one expected string.
  Plain empty("DIV", false);
  EXPECT_EQ(Written(empty), "<DIV STYLE=\"\"></DIV>");
  EXPECT_EQ(empty.ToText(), "\n<DIV STYLE=\"\"></DIV>");
  Plain closed("BR", true);
  EXPECT_EQ(Written(closed), "<BR STYLE=\"\"/>");

  // Setting a property again replaces its value, so left appears once, with 3px and not 1px.
  Plain element("DIV", false);
  element.SetPixelProperty("left", 1);
  element.SetPixelProperty("top", 2);
  element.SetPixelProperty("left", 3);
  EXPECT_EQ(element.StartTagText(), "\n<DIV STYLE=\"left: 3px;top: 2px;\">");
  EXPECT_EQ(element.EndTagText(), "</DIV>");

  // The CharBuffer form ends each declaration with a semicolon and a blank, the last one too; the
  // stream form writes the semicolon alone. Expected strings further down depend on which writer
  // they go through.
  Plain ab("P", false);
  ab.SetProperty("b", "2");
  ab.SetProperty("a", "1");
  CharBuffer buffer(64, 64);
  ab.WriteDeclarations(buffer);
  EXPECT_STREQ(buffer.CStr(), "a: 1; b: 2; ");
  std::ostringstream stream;
  ab.WriteDeclarations(stream);
  EXPECT_EQ(stream.str(), "a: 1;b: 2;");
  // Declarations come out in byte order whatever order they were set in.
  Plain many("DIV", false);
  for (const char* name : {"width", "visibility", "top", "height", "color", "border-width", "background-color"})
    many.SetProperty(name, "x");
  EXPECT_EQ(many.StartTagText(),
            "\n<DIV STYLE=\"background-color: x;border-width: x;color: x;height: x;top: x;visibility: x;width: x;\">");

  const std::string markup = "<b>a & b</b>";
  Plain content("SPAN", &markup);
  EXPECT_EQ(Written(content), "<SPAN STYLE=\"\"><b>a & b</b></SPAN>");
  // Writing leaves the element as it was.
  EXPECT_EQ(Written(content), Written(content));
  // A copy has to carry the content as well as the declarations, or the span would come out empty.
  Plain copy(content);
  EXPECT_EQ(Written(copy), Written(content));
}

TEST(StyleSheetElement, NumbersAndColours) {
  // Pixels keep only their low 16 bits, read as signed: 70000 - 65536 = 4464. The ends of the
  // range, 32767 and -32768, pass unchanged.
  const struct {
    int32_t pixels;
    const char* text;
  } pixels[] = {{0, "0px"}, {-2, "-2px"}, {70000, "4464px"}, {32767, "32767px"}, {-32768, "-32768px"}};
  for (const auto& c : pixels) {
    Plain element("DIV", false);
    element.SetPixelProperty("left", c.pixels);
    EXPECT_EQ(element.Property("left"), c.text) << c.pixels;
  }
  EXPECT_EQ(HexColour(Rgb(255, 128, 0)), "#FF8000");
  // The top byte of a colour word is ignored; red is in the lowest byte, so the hex text lists the
  // bytes in the reverse of their numeric order.
  EXPECT_EQ(HexColour(Rgb(255, 128, 0) | 0x7F000000u), "#FF8000");
  std::string lighter, darker;
  // The expected values show a step of 68 per component, held within 0 to 255. Lighter: 200 + 68
  // stops at 255 (FF), 100 + 68 = 168 (A8), 50 + 68 = 118 (76). Darker: 132 (84), 32 (20), and 50
  // - 68 stops at 0.
  StyleSheetElement::AppendLighterColour(Rgb(200, 100, 50), kEffectDelta, lighter);
  StyleSheetElement::AppendDarkerColour(Rgb(200, 100, 50), kEffectDelta, darker);
  EXPECT_EQ(lighter, "#FFA876");
  EXPECT_EQ(darker, "#842000");
  std::string text = "n=";
  // The number is added after what the string already holds, and the result can be used directly
  // as the string.
  EXPECT_EQ(StyleSheetElement::AppendDecimal(text, -123456), "n=-123456");
}

TEST(StyleSheetElement, BorderWidthInsetsAndEffects) {
  Plain element("DIV", false);
  // Line width 255 counts as 1 pixel. The next case has no line and width 0, yet an effect drawn
  // over a fill still needs a border of 1 pixel.
  element.attributes = Attributes(2, 255, 1, 0);
  EXPECT_EQ(element.GetBorderWidth(), 1);
  element.attributes = Attributes(1, 0, 2, kEffectRaised);
  EXPECT_EQ(element.GetBorderWidth(), 1);
  element.SetEffectBorder(element.attributes);
  EXPECT_EQ(element.Property("border-width"), "1px");

  // Insets: effect none/shadow/other by line or not.
  const struct {
    uint8_t linePattern, lineWidth, fillPattern, effect;
    int16_t offset, shrink;
  } insets[] = {
      {1, 0, 2, 0, 0, 0},  {1, 3, 2, 4, 0, 3},  {1, 3, 2, 1, 0, 6},  {2, 3, 1, 0, 0, 6},
      {2, 3, 2, 4, 0, 9},  {2, 3, 2, 2, 3, 9},  {2, 3, 1, 2, 0, 6},  // an effect without a fill is none
  };
  for (const auto& c : insets) {
    Plain box("DIV", false);
    box.attributes = Attributes(c.linePattern, c.lineWidth, c.fillPattern, c.effect);
    // Starting at -1, which no row expects, shows up a GetInsets that leaves either output
    // unwritten.
    int16_t offset = -1, shrink = -1;
    box.GetInsets(offset, shrink);
    EXPECT_EQ(offset, c.offset) << int(c.effect) << " " << int(c.linePattern);
    EXPECT_EQ(shrink, c.shrink) << int(c.effect) << " " << int(c.linePattern);
  }

  Plain sides("DIV", false);
  sides.attributes = Attributes(1, 0, 1, 0);
  // With no side chosen all four widths are still written, as 0px, while colour and style are left
  // out.
  sides.SetBorderSides(0);
  EXPECT_EQ(sides.StartTagText(),
            "\n<DIV STYLE=\"border-bottom-width: 0px;border-left-width: 0px;border-right-width: 0px;"
            "border-top-width: 0px;\">");
  Plain lined("DIV", false);
  lined.attributes = Attributes(2, 2, 1, 0);
  // Bits 1 and 8 between them select the top and right sides; the other two get an explicit 0px.
  lined.SetBorderSides(1 | 8);
  EXPECT_EQ(lined.StartTagText(),
            "\n<DIV STYLE=\"border-bottom-width: 0px;border-color: #0000FF;border-left-width: 0px;"
            "border-right-width: 2px;border-style: solid;border-top-width: 2px;\">");
  // Without clearing, the four side widths set above would remain in the tag beside the single
  // border-width.
  lined.ClearProperties();
  lined.SetLineBorder();
  EXPECT_EQ(lined.StartTagText(), "\n<DIV STYLE=\"border-color: #0000FF;border-style: solid;border-width: 2px;\">");

  // A fill pattern of none leaves every effect undrawn.
  for (uint8_t effect : {1, 2, 4, 3}) {
    Plain none("DIV", false);
    none.attributes = Attributes(1, 0, 1, effect);
    none.SetEffectBorder(none.attributes);
    EXPECT_TRUE(none.Properties().empty()) << int(effect);
  }
  // CSS lists border colours as top, right, bottom, left. Raised therefore has the lighter colour
  // at top and left and the darker at right and bottom, and sunken swaps them. The drop shadow
  // sets only a darker background, and value 3, which is none of the three named effects, gets a
  // width without colour or style.
  const struct {
    uint8_t effect;
    const char* tag;
  } effects[] = {
      {kEffectRaised, "\n<DIV STYLE=\"border-color: #FFA876 #842000 #842000 #FFA876;border-style: solid;border-width: 1px;\">"},
      {kEffectSunken, "\n<DIV STYLE=\"border-color: #842000 #FFA876 #FFA876 #842000;border-style: solid;border-width: 1px;\">"},
      {kEffectDropShadow, "\n<DIV STYLE=\"background-color: #842000;\">"},
      {3, "\n<DIV STYLE=\"border-width: 1px;\">"},
  };
  for (const auto& c : effects) {
    Plain drawn("DIV", false);
    drawn.attributes = Attributes(1, 0, 2, c.effect);
    drawn.SetEffectBorder(drawn.attributes);
    EXPECT_EQ(drawn.StartTagText(), c.tag) << int(c.effect);
  }
  // Fill pattern 1 gives transparent whatever the fill colour is; pattern 3 writes the fill colour
  // unmixed.
  Plain background("DIV", false);
  background.attributes = Attributes(1, 0, 1, 0);
  background.SetBackground();
  EXPECT_EQ(background.Property("background-color"), "transparent");
  background.attributes = Attributes(1, 0, 3, 0, Rgb(1, 2, 3));
  background.SetBackground();
  EXPECT_EQ(background.Property("background-color"), "#010203");
}

TEST(StyleSheetElement, AlignmentWords) {
  // When several bits are set, one wins. Horizontally 1 (left) beats 4 (right), as in 0x05, and 4
  // beats 2 (center), as in 0x86; with none of them the text is justified. Vertically 0x40
  // (middle) beats 0x80 (text-bottom), as in 0xC8.
  const struct {
    uint16_t word;
    const char *align, *vertical, *spacing;
  } cases[] = {
      {0, "justify", "", ""},           {0x41, "left", "middle", ""},     {0x04, "right", "", ""},
      {0x02, "center", "", ""},         {0x05, "left", "", ""},           {0x86, "right", "text-bottom", ""},
      {0xC8, "justify", "middle", ""},  // single line spacing is no letter spacing
  };
  for (const auto& c : cases) {
    Plain element("DIV", false);
    EXPECT_EQ(element.SetTextAlignment(c.word), 0);
    EXPECT_EQ(element.Property("text-align"), c.align) << c.word;
    EXPECT_EQ(element.Property("vertical-align"), c.vertical) << c.word;
    EXPECT_EQ(element.Property("letter-spacing"), c.spacing) << c.word;
  }
}

TEST(CSSTextStyle, CharacterStyles) {
  FakeLayoutHost host;
  Record record(0, 0, 10, 10, kObjectText);
  // Each call builds a new CSSTextStyle, so no declaration set for one case can satisfy the search
  // of another.
  auto declarations = [&](const TextCharStyle& style) {
    CSSTextStyle css(record.bytes, host, nullptr);
    css.ApplyCharStyle(style);
    std::ostringstream out;
    css.WriteDeclarations(out);
    return out.str();
  };
  TextCharStyle s;
  s.font = 3;
  s.size = 12;
  s.colour = Rgb(0x12, 0x34, 0x56);
  EXPECT_EQ(declarations(s), "color: #123456;font-family: 'Geneva';font-size: 12px;font-weight: normal;text-align: justify;");
  // Halving drops the fraction, 13 to 6, but never goes below 1 pixel, so size 1 stays 1. Bits
  // 0x10 and 0x20 give upper and lower case alone and capitalize together. Extended wins when
  // condensed is set too.
  const struct {
    int16_t size;
    uint16_t style;
    const char* expected;
  } cases[] = {
      {1, kSuperscript, "font-size: 1px;"},
      {13, kSuperscript, "font-size: 6px;"},
      {12, kSubscript, "font-size: 6px;"},
      {12, 0x0405, "text-decoration: line-through;"},
      {12, 0x0405, "vertical-align: text-top;"},
      {12, 0x0030, "text-transform: capitalize;"},
      {12, 0x0010, "text-transform: uppercase;"},
      {12, 0x0020, "text-transform: lowercase;"},
      {12, kCondensed | kExtended, "letter-spacing: 2px;"},
      {12, kCondensed, "letter-spacing: -2px;"},
      {12, 0x0441, "text-decoration: underline;"},
      {12, kBold | kItalic | kSmallCaps, "font-style: italic;font-variant: small-caps;font-weight: bold;"},
  };
  for (const auto& c : cases) {
    TextCharStyle style = s;
    style.size = c.size;
    style.style = c.style;
    // Only a part of the text is searched for. The expected string with three declarations works
    // because font-style, font-variant and font-weight are neighbours in byte order.
    EXPECT_NE(declarations(style).find(c.expected), std::string::npos) << c.style << " " << declarations(style);
  }
  TextCharStyle plain = s;
  plain.style = 0x0405;
  EXPECT_EQ(declarations(plain).find("underline"), std::string::npos);
  // Comparing the position, not just the presence, proves that the halved size directly follows
  // the font family.
  EXPECT_EQ(declarations(plain).find("font-size: 6px;"), std::string("color: #123456;font-family: 'Geneva';").size());
  // Attributes that are off are left out, not written with a neutral value; font-weight is the
  // exception and appears as normal.
  for (const char* word : {"font-style", "text-decoration", "vertical-align", "text-transform", "font-variant",
                           "letter-spacing"})
    EXPECT_EQ(declarations(s).find(word), std::string::npos) << word;
  // The alignment word's vertical-align wins over a superscript's.
  TextCharStyle aligned = s;
  aligned.style = kSuperscript;
  aligned.alignment = 0x41;
  EXPECT_NE(declarations(aligned).find("vertical-align: middle;"), std::string::npos);
  // A font the host does not name, and one holding quotes, stay one CSS string.
  TextCharStyle unnamed = s;
  unnamed.font = 99;
  EXPECT_NE(declarations(unnamed).find("font-family: '';"), std::string::npos);
  TextCharStyle quoted = s;
  // Quotes become CSS hex escapes, each closed by a blank. Without the blank the B of Bold, itself
  // a hex digit, would be read as part of the escape. A raw double quote would also end the STYLE
  // attribute.
  quoted.font = 7;
  EXPECT_NE(declarations(quoted).find("font-family: 'O\\27 Hara \\22 Bold\\22 ';"), std::string::npos);

  // The buffer writer of a text style uses ";" with no blank.
  CSSTextStyle span(record.bytes, host, nullptr);
  CharBuffer text("a<b", 0), out(64, 64);
  // WriteSpan writes the text as it is given, so a<b keeps its bracket; WriteRuns, by contrast,
  // turns & into &#38;.
  span.WriteSpan(s, text, out);
  EXPECT_STREQ(out.CStr(),
               "<SPAN STYLE=\"color: #123456;font-family: 'Geneva';font-size: 12px;font-weight: normal;"
               "text-align: justify;\">a<b</SPAN>");
}

TEST(Adornment, FramesAndShadows) {
  // Left 10, top 20, right 110, bottom 70.
  Record record(10, 20, 110, 70);
  // The record is 100 by 50. The shadow moves right and down by the line width 2 and loses the
  // same 2 from each dimension, giving left 12, top 22, width 98 and height 48.
  GraphicAttributes shadow = Attributes(2, 2, 2, kEffectDropShadow);
  Adornment dropShadow(record.bytes, 0, 0, shadow);
  dropShadow.MakeDropShadow();
  EXPECT_EQ(dropShadow.ToText(),
            "\n<DIV STYLE=\"background-color: #842000;height: 48px;left: 12px;position: absolute;top: 22px;"
            "visibility: visible;width: 98px;\"></DIV>");

  Adornment rightBottom(record.bytes, 0, 0, Attributes(2, 1, 1, 0));
  // Position and size come from the bounds passed in, not from the record. With line width 1 the
  // frame starts at 1 and its right border is 2 wide: 1 + 97 + 2 = 100, so it ends on the right
  // edge of those bounds.
  rightBottom.MakeRightBottomFrame(Bounds{0, 0, 100, 20});
  EXPECT_EQ(rightBottom.Property("top"), "1px");
  EXPECT_EQ(rightBottom.Property("left"), "1px");
  EXPECT_EQ(rightBottom.Property("width"), "97px");
  EXPECT_EQ(rightBottom.Property("height"), "17px");
  EXPECT_EQ(rightBottom.Property("border-right-width"), "2px");
  EXPECT_EQ(rightBottom.Property("border-top-width"), "0px");

  // The frame stays at the record's corner. CSS draws borders outside the width, so 98 plus a
  // pixel on either side fills the 100 of the record.
  Adornment effect(record.bytes, 0, 0, Attributes(1, 0, 2, kEffectRaised, Rgb(200, 100, 50)));
  effect.MakeEffectFrame();
  EXPECT_EQ(effect.ToText(),
            "\n<DIV STYLE=\"background-color: transparent;border-color: #FFA876 #842000 #842000 #FFA876;"
            "border-style: solid;border-width: 1px;height: 48px;left: 10px;position: absolute;top: 20px;"
            "width: 98px;\"></DIV>");
  // The buffer form writes the start and the end tag only.
  EXPECT_EQ(Written(effect), "<DIV STYLE=\"background-color: transparent; border-color: #FFA876 #842000 #842000 "
                             "#FFA876; border-style: solid; border-width: 1px; height: 48px; left: 10px; position: "
                             "absolute; top: 20px; width: 98px; \"></DIV>");

  // A hairline counts as 1 pixel; the page offsets move the frame.
  Adornment hairline(record.bytes, 5, -4, Attributes(2, 255, 1, 0));
  hairline.MakeLineFrame();
  EXPECT_EQ(hairline.ToText(),
            "\n<DIV STYLE=\"background-color: transparent;border-color: #0000FF;border-style: solid;"
            "border-width: 1px;height: 49px;left: 6px;position: absolute;top: 25px;width: 99px;\"></DIV>");
}

TEST(StyledText, RunsOverTheObjectStyle) {
  FakeLayoutHost host;
  Record record(0, 0, 100, 20, kObjectText);
  record.CharStyle(3, 12, 0, 0x02, Rgb(0, 0, 0));
  StyledText styled(host);
  // The text is passed with its length. The output buffer starts at 64 bytes, less than one span
  // tag needs, so writing also relies on it growing.
  auto write = [&](const std::string& text, const StyleRunTable& runs) {
    CharBuffer out(64, 64);
    styled.WriteRuns(nullptr, record.bytes, CharBuffer(int(text.size()), text.data(), 0), runs, out);
    return std::string(out.CStr(), size_t(out.Length()));
  };
  const std::string own = "<SPAN STYLE=\"color: #000000;font-family: 'Geneva';font-size: 12px;font-weight: normal;"
                          "text-align: center;\">";
  StyleRunTable table;
  table.textLength = 5;
  table.hasRuns = true;
  // A run holds its start, font, style, size and three colour components, and reaches to the start
  // of the next run. The first covers ab, the second the remaining three characters.
  table.runs = {StyleRun{0, 4, kBold, 20, 0xFFFF, 0, 0}, StyleRun{2, 4, kBold, 20, 0xFFFF, 0x8080, 0}};
  // Mode flags 0: one SPAN for the whole text in the object's style.
  EXPECT_EQ(write("ab&\rc", table), own + "ab&#38;<br>c</SPAN>");
  // Colour alone: font, size and style stay the object's.
  table.modeFlags = kRunColour;
  EXPECT_EQ(write("ab&\rc", table),
            "<SPAN STYLE=\"color: #FF0000;font-family: 'Geneva';font-size: 12px;font-weight: normal;"
            "text-align: center;\">ab</SPAN>"
            "<SPAN STYLE=\"color: #FF8000;font-family: 'Geneva';font-size: 12px;font-weight: normal;"
            "text-align: center;\">&#38;<br>c</SPAN>");
  // Every attribute; the alignment is the object's.
  table.modeFlags = kRunFont | kRunStyle | kRunSize | kRunColour;
  // Both runs start at 0, so the first is empty but still writes its span pair. The component 0xFF
  // gives FF, which shows that the low byte is taken; 0xFFFF and 0x8080 above would look the same
  // with either byte.
  table.runs = {StyleRun{0, 4, kBold, 20, 0, 0, 0xFF}, StyleRun{0, 3, 0, 9, 0, 0, 0}};
  EXPECT_EQ(write("xy", table),
            "<SPAN STYLE=\"color: #0000FF;font-family: 'Times New Roman';font-size: 20px;font-weight: bold;"
            "text-align: center;\"></SPAN>"
            "<SPAN STYLE=\"color: #000000;font-family: 'Geneva';font-size: 9px;font-weight: normal;"
            "text-align: center;\">xy</SPAN>");
  // Runs past the text are cut to it: a table longer than its text, a run
  // starting past the end, runs out of order.
  table.modeFlags = kRunSize;
  table.textLength = 50;
  // Start -3 becomes 0 and the run ends at 1: a. The next would reach 40 and is cut at 3: bc.
  // Start 40 is cut to 3 and its successor starts earlier, so it is empty. The last runs to the
  // end of the text, so out-of-order runs write characters twice: abc.
  table.runs = {StyleRun{-3, 0, 0, 10, 0, 0, 0}, StyleRun{1, 0, 0, 11, 0, 0, 0}, StyleRun{40, 0, 0, 12, 0, 0, 0},
                StyleRun{0, 0, 0, 13, 0, 0, 0}};
  const std::string cut = write("abc", table);
  EXPECT_NE(cut.find("font-size: 10px;font-weight: normal;text-align: center;\">a</SPAN>"), std::string::npos) << cut;
  EXPECT_NE(cut.find("font-size: 11px;font-weight: normal;text-align: center;\">bc</SPAN>"), std::string::npos) << cut;
  EXPECT_NE(cut.find("font-size: 12px;font-weight: normal;text-align: center;\"></SPAN>"), std::string::npos) << cut;
  EXPECT_NE(cut.find("font-size: 13px;font-weight: normal;text-align: center;\">abc</SPAN>"), std::string::npos) << cut;

  // The stored run array: a count, then 20-byte runs; a count past the bytes is cut.
  uint8_t bytes[2 + 40] = {};
  const int16_t count = 5;
  std::memcpy(bytes, &count, 2);
  const int32_t second = 7;
  // Offset 22 is the count's 2 bytes plus one run of 20, so this sets the second run's start; its
  // size is at offset 12 within the run.
  std::memcpy(bytes + 22, &second, 4);
  bytes[22 + 12] = 18;
  const std::vector<StyleRun> runs = ReadStyleRunArray(bytes, sizeof bytes);
  // An assertion that stops the test is needed here, since runs[1] is read next and would be out
  // of range in a shorter result.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].start, 7);
  EXPECT_EQ(runs[1].size, 18);
}

}  // namespace
}  // namespace tabulo::web::layout
