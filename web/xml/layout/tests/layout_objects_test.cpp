// Layout objects against the worked numbers: the white rectangle's exact
// DIV, with and without a go-to-layout button; boxes never below 1 pixel;
// text style bits; negative page offsets; the three-cell strip; lines
// (drawn only when horizontal or vertical, their colour as background);
// rectangles without content; text blocks (styled runs, placeholders
// dropped, one-character texts kept); picture tags (empty key, database
// name encoded, never cut inside their markup); parts; portals (row cells
// and separators, scrolling, alternate rows, no strip without lines, a
// rows-shown of 0); button scripts (other steps, nested buttons, names
// that would end the script string).
#include <gtest/gtest.h>

#include <sstream>

#include "layout_part_portal.h"
#include "layout_shapes.h"
#include "layout_test_support.h"

namespace tabulo::web::layout {
namespace {

using testing::LayoutPage;
using testing::Record;
using testing::Rgb;

constexpr uint32_t kWhite = 0xFFFFFF;

// Length() bounds the copy instead of a terminating zero, so a test compares all that WriteElement
// put in the buffer, including the newline that stands before the DIV.
std::string Element(const LayoutObject& object) {
  CharBuffer out(256, 256);
  object.WriteElement(out);
  return std::string(out.CStr(), size_t(out.Length()));
}

// The stack holds a single button, read back from a group-start record so that the tests go
// through the same parsing as a stored layout. The step's parameter sits as a Pascal string at
// kPictureKeyAt, which group starts share with pictures.
ButtonScriptStack Buttons(uint16_t step, const std::string& parameter) {
  Record record(0, 0, 0, 0, kObjectGroupStart);
  record.Pascal(kPictureKeyAt, parameter).Word(kStepCodeAt, int16_t(step));
  return ButtonScriptStack{ButtonScript::FromRecord(record.bytes)};
}

// The shape kinds' corners as browse mode draws them: an oval as an ellipse
// (border-radius 50%), a rounded rectangle's corners of diameter 16 when both
// sides are at least 36 long, else 10; a rectangle keeps square corners.
TEST(LayoutRectangle, ShapeKindsKeepTheirCorners) {
  struct Case {
    uint8_t kind;
    // These are edges, not sizes: the record starts at left 10, top 20. So 46, 56 is 36 by 36 and
    // takes radius 8 (half of 16), while 46, 45 is 36 by 25 and 45, 80 is 35 by 60, each with one
    // side under 36 and therefore radius 5.
    int16_t right, bottom;
    const char* radius;
  } cases[] = {
      {kObjectOval, 60, 40, "50%"},          {kObjectOval, 20, 10, "50%"},
      {kObjectRoundRectangle, 46, 56, "8px"}, {kObjectRoundRectangle, 46, 45, "5px"},
      {kObjectRoundRectangle, 45, 80, "5px"}, {kObjectRectangle, 60, 60, ""},
  };
  for (const Case& c : cases) {
    LayoutPage page;
    Record record(10, 20, c.right, c.bottom, c.kind);
    record.Attributes(kShapeAttributesAt, 1, 1, 0, 2, 0, kWhite);
    LayoutRectangleObject shape(page.Site(record));
    shape.Build(page.Args());
    EXPECT_EQ(shape.Property("border-radius"), c.radius) << int(c.kind) << " " << c.right << " " << c.bottom;
  }
}

TEST(LayoutRectangle, WhiteRectangleWithAndWithoutButton) {
  LayoutPage page;
  Record record(10, 20, 110, 70);
  // The arguments after the offset are line pattern, line width, line colour, fill pattern, effect
  // and fill colour. Pattern 1 means none and 2 means solid, so this is a white fill without a
  // line.
  record.Attributes(kShapeAttributesAt, 1, 0, 0, 2, 0, kWhite);
  LayoutRectangleObject plain(page.Site(record));
  plain.Build(page.Args());
  // The whole element is compared, so the alphabetical order of the declarations counts as well.
  // Height is 70 - 20 = 50 and width 110 - 10 = 100.
  EXPECT_EQ(Element(plain),
            "\n<DIV STYLE=\"background-color: #FFFFFF;height: 50px;left: 10px;overflow: hidden;position: absolute;"
            "top: 20px;visibility: visible;width: 100px;\"></DIV>");
  // A rectangle has no content, also when the page asks for field tags.
  LayoutRectangleObject tags(page.Site(record, 0, 0, false));
  tags.Build(page.Args());
  EXPECT_EQ(Element(tags), Element(plain));
  // A field's Build writes its tag straight to the page's output, ahead of the element. An empty
  // output shows that the rectangle wrote none, which comparing the two elements alone would not
  // reveal.
  EXPECT_EQ(page.Output(), "");

  // The button asks for "detail" and the script below calls 'Detail': the name is matched without
  // regard to case, and the layout's own spelling goes into the call.
  const ButtonScriptStack buttons = Buttons(kStepGotoLayout, "detail");
  LayoutRectangleObject button(page.Site(record));
  button.Build(page.Args(&buttons));
  EXPECT_EQ(Element(button),
            "\n<DIV STYLE=\"background-color: #FFFFFF;cursor: hand;height: 50px;left: 10px;overflow: hidden;"
            "position: absolute;top: 20px;visibility: visible;width: 100px;\"onClick=\"kvr.gotolay('Detail')\""
            "onMouseOver=\"anim.on(this)\" onMouseOut=\"anim.off(this)\" ></DIV>");
}

TEST(LayoutObject, BoxesStylesAndOffsets) {
  LayoutPage page;
  // A 4 by 4 text block with a 3-pixel line and a raised fill: the insets
  // (3, 9) exceed the box, which keeps 1 pixel.
  Record small(10, 10, 14, 14, kObjectText);
  // Across the 4 pixels the insets leave 4 - 3 - 9 = -8, which the content box raises to 1. Its
  // left edge is still 10 + 3 = 13.
  small.Attributes(kShapeAttributesAt, 2, 3, 0, 2, kEffectRaised, kWhite);
  LayoutTextObject tiny(page.Site(small));
  const Box box = tiny.GetContentBox();
  EXPECT_EQ(box.width, 1);
  EXPECT_EQ(box.height, 1);
  EXPECT_EQ(box.left, 13);
  const Bounds inner = tiny.GetInnerRect();
  // The inner rectangle is not held to a minimum as the content box is: its right edge is 5, left
  // of the block's own left edge at 10. Code that takes a width from it has to expect a negative
  // one.
  EXPECT_EQ(inner.right, 14 - 9);

  // Some rows combine bits to fix which one wins: 0x0030 is the uppercase and lowercase bits
  // together and gives capitalize, and 0x000C is super and sub together, where super wins.
  const struct {
    uint16_t style;
    const char *name, *value;
  } styles[] = {
      {0x0041, "text-decoration", "underline"}, {0x0030, "text-transform", "capitalize"},
      {0x0010, "text-transform", "uppercase"},  {0x0020, "text-transform", "lowercase"},
      {0x0004, "vertical-align", "super"},      {0x000C, "vertical-align", "super"},
      {0x0008, "vertical-align", "sub"},        {0x0100, "font-weight", "bold"},
      {0x0002, "font-variant", "small-caps"},   {0x0200, "font-style", "italic"},
  };
  for (const auto& c : styles) {
    Record record(0, 0, 50, 20, kObjectText);
    record.CharStyle(3, 12, c.style, 0x40, 0);
    LayoutTextObject text(page.Site(record));
    text.Build(page.Args());
    EXPECT_EQ(text.Property(c.name), c.value) << c.style;
  }
  // Inside a portal row, offsets are the negated portal corner.
  Record member(105, 210, 145, 230, kObjectRectangle);
  member.Attributes(kShapeAttributesAt, 1, 0, 0, 1, 0, 0);
  // The offsets are given top first, then left, and are added to the record's edges: 210 - 201 = 9
  // for top and 105 - 101 = 4 for left.
  LayoutRectangleObject row(page.Site(member, -201, -101));
  row.Build(page.Args());
  EXPECT_EQ(row.Property("top"), "9px");
  EXPECT_EQ(row.Property("left"), "4px");
  EXPECT_EQ(row.Property("background-color"), "transparent");
  Record before(5, 5, 20, 20);
  LayoutRectangleObject negative(page.Site(before, -201, -101));
  negative.Build(page.Args());
  // 5 - 201 = -196 is written as it is. Clamping it to 0 would move an object that starts above
  // its container.
  EXPECT_EQ(negative.Property("top"), "-196px");

  // A sunken frame with a line: an effect frame in layer 1 before the element.
  Record framed(0, 0, 40, 40);
  // The frame's colours come from the fill, 200, 100, 50, by taking away or adding 68 and holding
  // the result within 0 to 255. Darker is 132, 32, 0 (#842000) and lighter is 255, 168, 118
  // (#FFA876).
  framed.Attributes(kShapeAttributesAt, 2, 1, Rgb(0, 0, 255), 2, kEffectSunken, Rgb(200, 100, 50));
  LayoutRectangleObject sunken(page.Site(framed));
  sunken.Build(page.Args());
  const std::string written = Element(sunken);
  // CSS lists border colours as top, right, bottom, left, so the dark shade falls on top and left
  // and the light one on right and bottom, which makes the box look sunken.
  EXPECT_EQ(written.find("\n<DIV STYLE=\"background-color: transparent;border-color: #842000 #FFA876 #FFA876 #842000;"),
            0u) << written;
  // The effect frame is closed before the element opens, so the two are siblings and the element,
  // coming later, is painted over the frame. The element keeps its own fill and its own blue line.
  EXPECT_NE(written.find("</DIV>\n\n<DIV STYLE=\"background-color: #C86432;border-color: #0000FF;"), std::string::npos)
      << written;
  EXPECT_NE(written.find("left: 1px;"), std::string::npos) << written;
}

TEST(LayoutObject, CellStripAndBoxes) {
  LayoutPage page;
  Record record(0, 0, 100, 20);
  record.Attributes(kShapeAttributesAt, 2, 1, Rgb(1, 2, 3), 1, 0, 0);
  Record portal(0, 0, 100, 20, kObjectPortal);
  // A portal keeps its line and fill attributes at kCharStyleAt, where text objects keep their
  // character style; shapes have theirs at kShapeAttributesAt. The strip below draws its
  // separators from this portal's line.
  portal.Attributes(kCharStyleAt, 2, 1, Rgb(1, 2, 3), 1, 0, 0);
  LayoutPortalObject lined(page.Site(portal));
  std::ostringstream out;
  // The pitch is 100 / 3 = 33 in whole pixels. Separators stand at 33 and 66, cells start one
  // pixel after each multiple of 33 (1, 34, 67), and each cell gives a pixel to the line, leaving
  // 32. There is no separator before the first cell or after the last.
  LayoutObject::WriteCellStrip({"a", "b", "c"}, Box{0, 0, 100, 20}, true, out, lined, 3);
  EXPECT_EQ(out.str(),
            "<DIV STYLE=\"position: absolute;overflow: hidden;top: 0px;left: 1px;height: 20px;width: 32px;\">a</DIV>"
            "<DIV STYLE=\"position: absolute;overflow: hidden;visibility: visible;left: 33px;top: 0px;width: 1px;"
            "height: 20px;border: none;background-color: #010203;\"></DIV>"
            "<DIV STYLE=\"position: absolute;overflow: hidden;top: 0px;left: 34px;height: 20px;width: 32px;\">b</DIV>"
            "<DIV STYLE=\"position: absolute;overflow: hidden;visibility: visible;left: 66px;top: 0px;width: 1px;"
            "height: 20px;border: none;background-color: #010203;\"></DIV>"
            "<DIV STYLE=\"position: absolute;overflow: hidden;top: 0px;left: 67px;height: 20px;width: 32px;\">c</DIV>");
  std::ostringstream framed;
  LayoutObject::WriteFramedBox(Box{0, 0, 17, 7}, Rgb(255, 0, 0), 1, framed);
  // The order of the declarations matters: "border: none" resets all border properties, so the
  // style, width and colour must follow it to take effect. The size is written as given, with
  // nothing taken off for the border.
  EXPECT_EQ(framed.str(),
            "<DIV STYLE=\"position: absolute;overflow: hidden;visibility: visible;left: 0px;top: 0px;width: 17px;"
            "height: 7px;border: none;border-style: solid;border-width: 1px;border-color: #FF0000;"
            "background-color: transparent;\"></DIV>");
}

TEST(LayoutLine, HorizontalVerticalAndDiagonal) {
  LayoutPage page;
  Record line(10, 20, 110, 21, kObjectLine);
  line.Attributes(kShapeAttributesAt, 2, 1, Rgb(0, 128, 0), 1, 0, 0);
  EXPECT_TRUE(LayoutLineObject::IsDrawn(line.bytes));
  LayoutLineObject drawn(page.Site(line));
  drawn.Build(page.Args());
  // The DIV itself is the line: its box is 100 by 1, the line's colour becomes the background and
  // the border is switched off, since a border would add to the thickness.
  EXPECT_EQ(Element(drawn),
            "\n<DIV STYLE=\"background-color: #008000;border: none;height: 1px;left: 10px;overflow: hidden;"
            "position: absolute;top: 20px;width: 100px;\"></DIV>");
  Record none(10, 20, 110, 21, kObjectLine);
  none.Attributes(kShapeAttributesAt, 1, 1, Rgb(0, 128, 0), 1, 0, 0);
  LayoutLineObject invisible(page.Site(none));
  invisible.Build(page.Args());
  // Line pattern 1 means no line, so the stored green is ignored. The element is still written,
  // with a transparent background.
  EXPECT_EQ(invisible.Property("background-color"), "transparent");
  Record vertical(10, 20, 12, 200, kObjectLine);
  // The box is 2 wide and 180 high with a line width of 2, so a line thicker than one pixel still
  // counts as vertical.
  vertical.Attributes(kShapeAttributesAt, 2, 2, 0, 1, 0, 0);
  EXPECT_TRUE(LayoutLineObject::IsDrawn(vertical.bytes));
  Record diagonal(10, 20, 60, 70, kObjectLine2);
  // At 50 by 50 with a line of 1, neither side is thin enough to be the line's thickness. A DIV
  // could show this only as a filled square, so it is left out.
  diagonal.Attributes(kShapeAttributesAt, 2, 1, 0, 1, 0, 0);
  EXPECT_FALSE(LayoutLineObject::IsDrawn(diagonal.bytes));
  Record hairline(0, 0, 80, 1, kObjectLine);
  // A stored width of 255 on a box one pixel high must not keep the line from being drawn.
  hairline.Attributes(kShapeAttributesAt, 2, 255, 0, 1, 0, 0);
  EXPECT_TRUE(LayoutLineObject::IsDrawn(hairline.bytes));
}

TEST(LayoutText, StyledTextAndPlaceholders) {
  // A doubled mark anywhere drops the whole text and not just the mark, as "Total ## of" shows,
  // while a single ":" or "/" is ordinary text. An empty text gives no content at all rather than
  // an empty SPAN.
  const struct {
    const char* text;
    bool shown;
  } cases[] = {
      {"Total ## of", false}, {"<<Name>>", false}, {"::", false}, {"a//b", false}, {"x||y", false},
      {"@@", false},         {":", true},         {"/", true},   {"Hello & <bye>", true}, {"", false},
  };
  for (const auto& c : cases) {
    LayoutPage page;
    // The text comes from the host and not from the record, so it has to be set before Build runs.
    page.layoutHost.objectText = c.text;
    Record record(0, 0, 120, 20, kObjectText);
    record.CharStyle(4, 10, kBold, 0x01, Rgb(255, 0, 0));
    record.Attributes(kShapeAttributesAt, 1, 0, 0, 1, 0, 0);
    LayoutTextObject text(page.Site(record));
    text.Build(page.Args());
    EXPECT_EQ(text.Content().has_value(), c.shown) << c.text;
    // The box is written in every case.
    EXPECT_EQ(text.Property("width"), "120px") << c.text;
    EXPECT_EQ(text.Property("font-weight"), "bold") << c.text;
  }
  LayoutPage page;
  page.layoutHost.objectText = "Hello & <bye>";
  Record record(0, 0, 120, 20, kObjectText);
  record.CharStyle(4, 10, 0, 0x01, Rgb(255, 0, 0));
  LayoutTextObject text(page.Site(record));
  text.Build(page.Args());
  // Markup characters in the text become numeric references: 38 for the ampersand, 60 and 62 for
  // the angle brackets. Without this "<bye>" would reach the browser as a tag.
  EXPECT_EQ(*text.Content(),
            "<SPAN STYLE=\"color: #FF0000;font-family: 'Times New Roman';font-size: 10px;font-weight: normal;"
            "text-align: left;\">Hello &#38; &#60;bye&#62;</SPAN>");
}

TEST(LayoutPicture, TagsNeverCutInsideMarkup) {
  LayoutPage page;
  Record record(10, 10, 110, 110, kObjectPicture);
  record.Attributes(kShapeAttributesAt, 1, 0, 0, 1, 0, 0);
  record.Word(kPictureFormatAt, int16_t(0x0001 | 0x0004));
  LayoutGraphicObject empty(page.Site(record));
  // An empty key still produces an image tag, with nothing after "key=". Only the start is
  // compared, so the placement that follows is left open here.
  empty.Build(page.Args());
  ASSERT_TRUE(empty.Content().has_value());
  EXPECT_EQ(empty.Content()->find("<IMG SRC=\"QVPro?-db=people.tq5&key=&-IMG\""), 0u) << *empty.Content();
  EXPECT_EQ(empty.Property("text-align"), "justify");

  // The key is a Pascal string: length 2, then the bytes 1 and 42. The tag names it 42; both bytes
  // read as one number would give 298.
  record.bytes[kPictureKeyAt] = 2;
  record.bytes[kPictureKeyAt + 1] = 1;
  record.bytes[kPictureKeyAt + 2] = 42;
  page.layoutHost.pictureFrames[42] = {0, 0, 200, 100};
  page.request.databaseName = "a&b c.tq5";
  LayoutGraphicObject picture(page.Site(record));
  picture.Build(page.Args());
  // The 200 by 100 picture is halved to fit the 100 by 100 frame, and the 50 pixels left over in
  // height are split evenly, hence top 25. In the database name the ampersand must be encoded, or
  // the query would break into another parameter there.
  EXPECT_EQ(*picture.Content(),
            "<IMG SRC=\"QVPro?-db=a%26b%20c.tq5&key=42&-IMG\" WIDTH=100 HEIGHT=50 ALIGN=MIDDLE style=\"text-align: "
            "middle;vertical-align: middle;top:25px;left:0px;width:100px;height:50px;position: absolute;\">");

  // A database name long enough to take the tag past 255 characters: no tag
  // at all, never one cut in the middle of its markup.
  page.request.databaseName = std::string(150, 'x').c_str();
  LayoutGraphicObject cut(page.Site(record));
  cut.Build(page.Args());
  // The tag has 179 characters besides the database name. The encoded name of 13 characters above
  // gives 192, which fits, while 150 gives 329. The object then reports no content instead of an
  // empty string.
  EXPECT_FALSE(cut.Content().has_value());
}

TEST(LayoutPart, Bands) {
  // The second number is a height and not a bottom edge: the band runs from 40 to 160. The 2 is
  // the fill pattern.
  PartEntry filled{40, 120, Rgb(0xAA, 0xBB, 0xCC), 2, 0};
  EXPECT_EQ(testing::Written(LayoutPart(filled)),
            "<DIV STYLE=\"background-color: #AABBCC; height: 120px; left: 0px; top: 40px; width: 2000px; \"></DIV>");
  // With fill pattern 1 the background declaration is left out altogether, though a colour is
  // stored. Layout objects write "transparent" in the same case.
  PartEntry clear{0, 30, Rgb(0xAA, 0xBB, 0xCC), 1, 0};
  EXPECT_EQ(testing::Written(LayoutPart(clear)),
            "<DIV STYLE=\"height: 30px; left: 0px; top: 0px; width: 2000px; \"></DIV>");
}

// Background cell i of a portal strip: its top and height.
std::vector<std::pair<int, int>> CellTops(const std::string& content) {
  std::vector<std::pair<int, int>> cells;
  // Only cells have "top: " directly after "overflow: hidden;". Separators and row backgrounds
  // have "visibility: visible;" there, so this opening passes over them.
  const std::string open = "<DIV STYLE=\"position: absolute;overflow: hidden;top: ";
  for (size_t at = content.find(open); at != std::string::npos; at = content.find(open, at + 1)) {
    const int top = std::stoi(content.substr(at + open.size()));
    const size_t height = content.find("height: ", at + open.size());
    cells.emplace_back(top, std::stoi(content.substr(height + 8)));
  }
  return cells;
}

TEST(LayoutPortal, RowsSeparatorsScrollingAndAlternates) {
  LayoutPage page;
  // 200 wide, 90 high, 3 rows, line width 1.
  Record record(0, 0, 200, 90, kObjectPortal);
  record.Attributes(kCharStyleAt, 2, 1, Rgb(0, 0, 0), 2, 0, Rgb(255, 255, 255));
  // In a portal's record this word is the number of rows shown. 90 / 3 makes rows of 30 pixels,
  // one of which goes to the line.
  record.Word(kEntryFlagsAt, 3);
  {
    LayoutPortalObject portal(page.Site(record));
    portal.Build(page.Args(), {"<row1>", "<row2>"});
    const std::string content = *portal.Content();
    // Two row texts still give three cells, since the strip covers the rows shown even where no
    // record fills them. The tops are 30 * i + 1 and the heights 30 - 1 = 29.
    EXPECT_EQ(CellTops(content), (std::vector<std::pair<int, int>>{{1, 29}, {31, 29}, {61, 29}}));
    EXPECT_NE(content.find("visibility: visible;left: 0px;top: 30px;width: 200px;height: 1px;"), std::string::npos);
    EXPECT_NE(content.find("visibility: visible;left: 0px;top: 60px;width: 200px;height: 1px;"), std::string::npos);
    // The row texts follow the whole strip in the order given, so they are painted over the
    // backgrounds. The 12 is the length of the two texts together.
    EXPECT_EQ(content.substr(content.size() - 12), "<row1><row2>");
    EXPECT_EQ(portal.Property("overflow"), "hidden");
  }
  // The word that holds a field's number of repetitions holds option bits in a portal.
  record.Word(kRepetitionsShownAt, kPortalScrollBar);
  {
    LayoutPortalObject portal(page.Site(record));
    portal.Build(page.Args(), {"1", "2", "3", "4", "5"});
    EXPECT_EQ(portal.Property("overflow"), "auto");
    // Five records in three visible rows extend the strip to five cells. The last ends at 121 + 29
    // = 150, beyond the box's 90, and is reached through the "auto" overflow.
    EXPECT_EQ(CellTops(*portal.Content()),
              (std::vector<std::pair<int, int>>{{1, 29}, {31, 29}, {61, 29}, {91, 29}, {121, 29}}));
  }
  record.Word(kRepetitionsShownAt, kPortalScrollBar | kPortalAlternateRows);
  // Offsets 12 and 14 in the portal's attributes hold the alternate rows' fill pattern, here
  // solid, and their colour.
  record.bytes[kCharStyleAt + 12] = 2;
  record.Colour(kCharStyleAt + 14, 0xDD, 0xEE, 0xFF);
  {
    LayoutPortalObject portal(page.Site(record));
    portal.Build(page.Args(), {"1", "2", "3", "4", "5"});
    const std::string content = *portal.Content();
    std::vector<std::string> colours;
    const std::string key = "border: none;background-color: ";
    // Row backgrounds and separators share this opening, so one pass collects both in the order
    // they are written and the expected list can check how they interleave.
    for (size_t at = content.find("visibility: visible;left: 0px;top: "); at != std::string::npos;
         at = content.find("visibility: visible;left: 0px;top: ", at + 1)) {
      const size_t colour = content.find(key, at) + key.size();
      if (content.compare(at, 60, "visibility: visible;left: 0px;top: 30px;width: 200px;height: 1px;") == 0) continue;
      colours.push_back(content.substr(colour, 7));
    }
    // Row backgrounds and the four separators (black) in between.
    EXPECT_EQ(colours, (std::vector<std::string>{"#FFFFFF", "#000000", "#DDEEFF", "#000000", "#FFFFFF", "#000000",
                                                 "#DDEEFF", "#000000", "#FFFFFF"}));
  }
  // Both colours equal: every row takes the fill.
  record.Colour(kCharStyleAt + 14, 0xFF, 0xFF, 0xFF);
  {
    LayoutPortalObject portal(page.Site(record));
    portal.Build(page.Args(), {"1", "2", "3"});
    EXPECT_EQ(portal.Content()->find("#DDEEFF"), std::string::npos);
  }
  // No line and no alternate rows: the row texts alone.
  Record bare(0, 0, 200, 90, kObjectPortal);
  bare.Attributes(kCharStyleAt, 1, 0, 0, 1, 0, 0);
  bare.Word(kEntryFlagsAt, 3);
  {
    LayoutPortalObject portal(page.Site(bare));
    portal.Build(page.Args(), {"<a>", "<b>"});
    EXPECT_EQ(*portal.Content(), "<a><b>");
    // The 14 characters are the quote and bracket that close the opening tag, both texts and the
    // end tag, which shows that nothing stands between the tag and the first row.
    EXPECT_EQ(Element(portal).substr(Element(portal).size() - 14), "\"><a><b></DIV>");
  }
  // A rows-shown of 0 counts as one row: nothing divides by it.
  record.Word(kEntryFlagsAt, 0);
  // Clearing this word also removes the scroll bar and alternate-row bits set earlier, so only the
  // row count is tested.
  record.Word(kRepetitionsShownAt, 0);
  {
    LayoutPortalObject portal(page.Site(record));
    portal.Build(page.Args(), {});
    // One cell has no separator, so its height is the full 90 and not 89, though its top is still
    // 1. It is drawn even though no row text was passed.
    EXPECT_EQ(CellTops(*portal.Content()), (std::vector<std::pair<int, int>>{{1, 90}}));
  }
}

TEST(ButtonScript, StepsNestingAndHostileNames) {
  LayoutPage page;
  Record record(0, 0, 10, 10);
  const struct {
    uint16_t step;
    std::string parameter;
    std::string attributes;
  } cases[] = {
      {kStepGotoLayout, "Detail",
       "onClick=\"kvr.gotolay('Detail')\"onMouseOver=\"anim.on(this)\" onMouseOut=\"anim.off(this)\" "},
      // A name that names no layout calls with an empty one.
      {kStepGotoLayout, "Nowhere", "onClick=\"kvr.gotolay('')\"onMouseOver=\"anim.on(this)\" onMouseOut=\"anim.off(this)\" "},
      {kStepGotoLayout, "hostile",
       "onClick=\"kvr.gotolay('\\x27);document.title=1;(\\x27')\"onMouseOver=\"anim.on(this)\" "
       "onMouseOut=\"anim.off(this)\" "},
      {17, "Detail", ""},
      {0, "Detail", ""},
  };
  for (const auto& c : cases) {
    const ButtonScriptStack buttons = Buttons(c.step, c.parameter);
    LayoutRectangleObject object(page.Site(record));
    object.Build(page.Args(&buttons));
    // Steps other than go-to-layout, here 17 and 0, give an empty string even with a valid layout
    // name. In the "hostile" case the layout's name contains single quotes, written as \x27 so
    // that they cannot close the script's string.
    EXPECT_EQ(object.AttributeText(), c.attributes) << c.parameter;
    // The hand cursor and the script attributes go together: an object whose step has no script
    // must not look clickable.
    EXPECT_EQ(object.Property("cursor"), c.attributes.empty() ? "" : "hand") << c.parameter;
  }
  // Nested buttons: the innermost counts.
  ButtonScriptStack nested = Buttons(kStepGotoLayout, "Detail");
  nested.push_back(Buttons(kStepGotoLayout, "list").back());
  LayoutRectangleObject inner(page.Site(record));
  inner.Build(page.Args(&nested));
  EXPECT_NE(inner.AttributeText().find("kvr.gotolay('List')"), std::string::npos);
  // An innermost step without a script silences the object. The search does not fall back to the
  // outer buttons, though both of them go to a layout.
  nested.push_back(Buttons(39, "x").back());
  LayoutRectangleObject sorting(page.Site(record));
  sorting.Build(page.Args(&nested));
  EXPECT_EQ(sorting.AttributeText(), "");
  // No open database: no attributes.
  const ButtonScriptStack buttons = Buttons(kStepGotoLayout, "Detail");
  LayoutObjectSite closed = page.Site(record);
  // The step and the name are valid, so the missing file alone accounts for the empty result.
  // Build still has to run through without it.
  closed.file = nullptr;
  LayoutRectangleObject unopened(closed);
  unopened.Build(page.Args(&buttons));
  EXPECT_EQ(unopened.AttributeText(), "");
  // Every character a script string or an attribute could end on is escaped.
  const unsigned char hostile[] = {7, '\\', '"', '<', '>', '&', '\n', 'a'};
  // The first byte is the length, 7, and the text starts after it. A \x escape in a script takes
  // exactly two hex digits, so the letter after \x0A stays a separate character although it is
  // itself a hex digit.
  EXPECT_EQ(ScriptStringInAttribute(hostile + 1, hostile[0]), "\\x5C\\x22\\x3C\\x3E\\x26\\x0Aa");
}

}  // namespace
}  // namespace tabulo::web::layout
