// Field objects against the worked numbers: pictures fitted to their frame
// (reduce with proportions, aligned, stretched, at their own size, unknown)
// and their placement attributes; a text field in browse, edit and new
// pages; calculations and containers on edit and new pages; a related field
// in a portal row named with its row number; side-by-side repetitions as
// cells; pop-up menus framed; pop-up lists, check boxes and repetitions as
// controls in the object's style; scrolling text; border sides and the box
// they take; field tags; fields the result does not hold or the client may
// not view; a text value's style runs (a related value's ignored), names
// looked up as they stand, and a related pop-up list named with its row.
#include <gtest/gtest.h>

#include "image_placement.h"
#include "layout_field_object.h"
#include "layout_test_support.h"

namespace tabulo::web::layout {
namespace {

using testing::LayoutPage;
using testing::Record;
using testing::Rgb;
using web::testing::FakeField;

TEST(FitPictureInFrame, WorkedPlacements) {
  const Bounds frame{0, 0, 100, 100};
  const struct {
    Bounds picture;
    uint16_t flags;
    Bounds placed;
  } cases[] = {
      {{0, 0, 200, 100}, kReduce | kKeepProportions, {0, 25, 100, 75}},
      {{0, 0, 200, 100}, kReduce | kKeepProportions | kAlignTop | kAlignLeft, {0, 0, 100, 50}},
      {{0, 0, 100, 200}, kReduce | kKeepProportions | kAlignRight | kAlignBottom, {50, 0, 100, 100}},
      {{0, 0, 200, 100}, kReduce, {0, 0, 100, 100}},
      {{0, 0, 40, 30}, 0, {30, 35, 70, 65}},
      {{0, 0, 40, 30}, kEnlarge | kKeepProportions, {0, 13, 100, 88}},
      {{-1, -1, -1, -1}, kReduce, {50, 50, 50, 50}},
      {{0, 0, 0, 0}, kEnlarge | kKeepProportions, {0, 0, 100, 100}},
  };
  for (const auto& c : cases) {
    const Bounds r = FitPictureInFrame(c.picture, frame, c.flags);
    EXPECT_EQ(r.left, c.placed.left) << c.flags << " " << c.picture.right;
    EXPECT_EQ(r.top, c.placed.top) << c.flags << " " << c.picture.right;
    EXPECT_EQ(r.right, c.placed.right) << c.flags << " " << c.picture.right;
    EXPECT_EQ(r.bottom, c.placed.bottom) << c.flags << " " << c.picture.right;
  }
}

// The people database with a calculation, a picture, a list of colours
// shown as chosen by the test and a field of sizes with two of its three
// repetitions filled.
struct FieldPage : LayoutPage {
  FieldPage() : LayoutPage(4) {
    FakeField total("Total");
    total.storageKind = kStorageUnstoredCalculation;
    FakeField picture("Picture");
    picture.dataType = kTypeContainer;
    FakeField colour("Colour");
    colour.valueList = "Colours";
    colour.valueListItems = {"Red", "Green", "", "Blue"};
    FakeField sizes("Sizes");
    sizes.repetitions = 3;
    sizes.valueList = "Sizes";
    sizes.valueListItems = {"S", "M", "L"};
    host.document.fields.insert(host.document.fields.end(), {total, picture, colour, sizes});
    for (auto& record : host.document.records) {
      record.values["Total"] = {"17"};
      record.values["Picture"] = {std::string("\x01\x2A", 2)};  // the picture's key: ID 42
      record.values["Colour"] = {"Green"};
      record.values["Sizes"] = {"S", "M"};
    }
    layoutHost.pictureFrames[42] = {0, 0, 200, 100};
    Load();
  }
  // Field n's object at 0, 0, 90, 20 (or the bounds given) with its value list.
  Record Object(uint8_t n, uint8_t style = kEditBox, int16_t right = 90, int16_t bottom = 20) {
    Record record(0, 0, right, bottom, kObjectField);
    if (n < host.document.fields.size()) record.Pascal(kValueListKeyAt, host.document.fields[n].valueList);
    record.Field(n).CharStyle(3, 12, 0, 0x01, 0).Word(kRepetitionsShownAt, 1);
    record.bytes[kDisplayStyleAt] = style;
    record.Attributes(kFieldAttributesAt, 1, 0, 0, 1, 0, 0);
    return record;
  }
  std::string Content(const Record& record, FieldItemMode mode, int row = 0, int recordIndex = 0) {
    object = std::make_unique<LayoutFieldObject>(Site(record), mode);
    output.Clear();
    object->Build(Args(nullptr, recordIndex, row));
    return object->Content() ? *object->Content() : std::string("(none)");
  }
  std::unique_ptr<LayoutFieldObject> object;
};

constexpr uint8_t kName = 0, kPhone = 2, kItem = 3, kTotal = 6, kPicture = 7, kColour = 8, kSizes = 9;
const char kSpan[] = "<SPAN STYLE=\"color: #000000;font-family: 'Geneva';font-size: 12px;font-weight: normal;"
                     "text-align: left;\">";
const char kCharDeclarations[] =
    "color: #000000;font-family: 'Geneva';font-size: 12px;font-weight: normal;text-align: left;";

TEST(LayoutFieldObject, TextFieldByMode) {
  FieldPage page;
  const Record name = page.Object(kName);
  EXPECT_EQ(page.Content(name, FieldItemMode::kFormat), std::string(kSpan) + "Person 1</SPAN>");
  EXPECT_EQ(page.object->Property("overflow"), "hidden");
  EXPECT_EQ(page.object->Property("position"), "absolute");
  EXPECT_EQ(page.object->Property("width"), "90px");
  const std::string box = std::string("border: none;background-color:transparent;overflow: auto;top:0px;left:0px;"
                                      "height:20px;width:90px;overflow: auto;\">");
  EXPECT_EQ(page.Content(name, FieldItemMode::kEdit),
            std::string("<textarea name=\"Name\" style=\"") + kCharDeclarations + box + "Person 1</textarea>\n");
  EXPECT_EQ(page.Content(name, FieldItemMode::kNew),
            std::string("<textarea name=\"Name\" style=\"") + kCharDeclarations + box + "</textarea>\n");
  // The client may not change it: its value on an edit page, nothing on a new one.
  page.services.readOnlyFields = {"name"};
  EXPECT_EQ(page.Content(name, FieldItemMode::kEdit), std::string(kSpan) + "Person 1</SPAN>");
  EXPECT_EQ(page.Content(name, FieldItemMode::kNew), "(none)");
  // The client may not view it: nothing at all.
  page.services.hiddenFields = {"name"};
  EXPECT_EQ(page.Content(name, FieldItemMode::kFormat), "(none)");
  // Hidden though it may be changed: no box on an edit or new page either,
  // for an empty box sent back would overwrite the value the client never saw.
  page.services.readOnlyFields.clear();
  EXPECT_EQ(page.Content(name, FieldItemMode::kEdit), "(none)");
  EXPECT_EQ(page.Content(name, FieldItemMode::kNew), "(none)");
}

TEST(LayoutFieldObject, CalculationsAndContainers) {
  FieldPage page;
  EXPECT_EQ(page.Content(page.Object(kTotal), FieldItemMode::kEdit), std::string(kSpan) + "17</SPAN>");
  Record picture = page.Object(kPicture, kEditBox, 100, 100);
  picture.Word(kPictureFormatAt, int16_t(kReduce | kKeepProportions));
  const std::string image =
      "<IMG SRC=\"QVPro?-db=people.tq5&key=42&-IMG\" WIDTH=100 HEIGHT=50 ALIGN=MIDDLE style=\"text-align: middle;"
      "vertical-align: middle;top:25px;left:0px;width:100px;height:50px;position: absolute;\">";
  EXPECT_EQ(page.Content(picture, FieldItemMode::kEdit), image);
  EXPECT_EQ(page.object->Property("text-align"), "center");
  EXPECT_EQ(page.Content(picture, FieldItemMode::kNew), "(none)");
  // A movie's controller adds 32 to the height.
  CharBuffer movie(0, 64);
  WriteImagePlacement(*page.object, page.layoutHost, page.host.Doc(), picture.bytes, CharBuffer("42", 0), "PATH",
                      movie);
  EXPECT_STREQ(movie.CStr(), " WIDTH=100 HEIGHT=82 ALIGN=MIDDLE style=\"text-align: middle;vertical-align: middle;"
                             "top:25px;left:0px;width:100px;height:82px;position: absolute;\"");
  // No frame from the host: zero by zero in the frame's centre, no size attributes.
  page.layoutHost.pictureFrames.clear();
  CharBuffer unknown(0, 64);
  WriteImagePlacement(*page.object, page.layoutHost, page.host.Doc(), picture.bytes, CharBuffer("42", 0), "JPEG",
                      unknown);
  EXPECT_STREQ(unknown.CStr(), " ALIGN=MIDDLE style=\"text-align: middle;vertical-align: middle;top:50px;left:50px;"
                               "width:0px;height:0px;position: absolute;\"");
}

// Files a container refers to: in the Web folder (the fake's C:\Tabulo\Web
// at 192.0.2.7) by their own URL, a movie as EMBED 32 higher for its
// controller; elsewhere through the plug-in's picture URL.
TEST(LayoutFieldObject, ReferredFilesOfTheWebFolder) {
  const std::string place = " ALIGN=MIDDLE style=\"text-align: middle;vertical-align: middle;top:25px;left:0px;";
  struct Case {
    const char* kind;
    const char* path;
    std::string content;
  } cases[] = {
      {"PATH", "C:\\Tabulo\\Web\\Films\\Walk.MOV",
       "<EMBED SRC=\"http://192.0.2.7/films/walk.mov\" PLUGINSPACE=\"about:blank\" WIDTH=100 HEIGHT=82" + place +
           "width:100px;height:82px;position: absolute;\" CONTROLLER=TRUE>"},
      {"PTFR", "C:\\Tabulo\\Web\\a.gif",
       "<IMG SRC=\"http://192.0.2.7/a.gif\" WIDTH=100 HEIGHT=50" + place + "width:100px;height:50px;position: absolute;\">"},
      {"PTFR", "C:\\Other\\a.gif",
       "<IMG SRC=\"QVPro?-db=people.tq5&key=42&-IMG\" WIDTH=100 HEIGHT=50" + place +
           "width:100px;height:50px;position: absolute;\">"},
      {"PATH", "C:\\Other\\Walk.mov",
       "<IMG SRC=\"QVPro?-db=people.tq5&key=42&-IMG\" WIDTH=100 HEIGHT=50" + place +
           "width:100px;height:50px;position: absolute;\">"},
  };
  for (const Case& c : cases) {
    FieldPage page;
    Record picture = page.Object(kPicture, kEditBox, 100, 100);
    picture.Word(kPictureFormatAt, int16_t(kReduce | kKeepProportions));
    page.host.document.pictures[std::string("\x01\x2A", 2)] = {{c.kind[1] == 'T' ? ContainerItemType("PTFR") : ContainerItemType("PATH"), "ref"}};
    page.host.referencePaths[std::string("\x01\x2A", 2)] = c.path;
    EXPECT_EQ(page.Content(picture, FieldItemMode::kEdit), c.content) << c.path;
  }
}

// A related field's picture is linked in the file that holds the field, as
// the host names that file to the plug-in (here "Crew File.tq5", while the
// request names people.tq5); the page's own picture keeps the request's file.
TEST(LayoutFieldObject, ARelatedPictureNamesTheFileHoldingIt) {
  FieldPage page;
  FakeField photo("Lines::Photo");
  photo.dataType = kTypeContainer;
  photo.relationship = "Lines";
  page.host.document.fields.push_back(photo);
  const uint8_t related = uint8_t(page.host.document.fields.size() - 1);
  for (auto& record : page.host.document.records) record.values["Lines::Photo"] = {std::string("\x01\x2A", 2)};
  page.Load();
  page.host.openDocumentNames = {"Crew File.tq5"};
  Record picture = page.Object(related, kEditBox, 100, 100);
  picture.Field(related, "Lines");
  const std::string content = page.Content(picture, FieldItemMode::kFormat);
  EXPECT_EQ(content.find("<IMG SRC=\"QVPro?-db=Crew%20File.tq5&key=42&-IMG\" WIDTH=200 HEIGHT=100"), 0u) << content;
  const std::string own = page.Content(page.Object(kPicture, kEditBox, 100, 100), FieldItemMode::kFormat);
  EXPECT_EQ(own.find("<IMG SRC=\"QVPro?-db=people.tq5&key=42&-IMG\""), 0u) << own;
}

TEST(LayoutFieldObject, PortalRowsAndRepetitions) {
  FieldPage page;
  Record item = page.Object(kItem);
  item.Field(kItem, "Lines").Word(kPortalIndexAt, 4);
  // Record 3 has three related rows; row 2 is "item 3.2".
  const std::string edit = page.Content(item, FieldItemMode::kEdit, 2, 2);
  EXPECT_EQ(edit.find("<textarea name=\"Lines::Item.3\""), 0u) << edit;
  EXPECT_NE(edit.find(">item 3.2</textarea>"), std::string::npos) << edit;
  EXPECT_EQ(page.Content(item, FieldItemMode::kNew, 0, 2).find("<textarea name=\"Lines::Item.0\""), 0u);

  // Three repetitions side by side in 90 pixels: cells of 30, each an edit box.
  Record phone = page.Object(kPhone);
  phone.Word(kRepetitionsShownAt, -3);
  const std::string cells = page.Content(phone, FieldItemMode::kEdit);
  for (const char* cell : {"left: 1px;height: 20px;width: 30px;\"><textarea name=\"Phone\"",
                           "left: 31px;height: 20px;width: 30px;\"><textarea name=\"Phone\"",
                           "left: 61px;height: 20px;width: 30px;\"><textarea name=\"Phone\""})
    EXPECT_NE(cells.find(cell), std::string::npos) << cell << "\n" << cells;
  EXPECT_NE(cells.find("height:20px;width:30px;overflow: auto;\">111-1</textarea>"), std::string::npos);
  EXPECT_NE(cells.find("width:30px;overflow: auto;\">333</textarea>"), std::string::npos);
  // Lines between repetitions take their width from the cells.
  phone.bytes[kBorderSidesAt] = 0x10;
  phone.Attributes(kFieldAttributesAt, 2, 1, 0, 1, 0, 0);
  const std::string separated = page.Content(phone, FieldItemMode::kFormat);
  EXPECT_NE(separated.find("left: 1px;height: 20px;width: 29px;\">"), std::string::npos) << separated;
  EXPECT_NE(separated.find("left: 31px;height: 20px;width: 29px;\">"), std::string::npos) << separated;
  EXPECT_NE(separated.find("left: 30px;top: 0px;width: 1px;height: 20px;"), std::string::npos) << separated;
  // A stored 0 repetitions shows one: nothing divides by it.
  phone.Word(kRepetitionsShownAt, 0);
  EXPECT_EQ(page.Content(phone, FieldItemMode::kFormat), std::string(kSpan) + "111-1</SPAN>");
}

TEST(LayoutFieldObject, PopupsChecksAndScrollingText) {
  FieldPage page;
  // A pop-up menu in browse: its value, a 1-pixel frame, a right-and-bottom frame in layer 1.
  Record menu = page.Object(kColour, kPopUpMenu);
  menu.Attributes(kFieldAttributesAt, 2, 1, Rgb(0, 0, 255), 1, 0, 0);
  EXPECT_EQ(page.Content(menu, FieldItemMode::kFormat), std::string(kSpan) + "Green</SPAN>");
  EXPECT_EQ(page.object->Property("border-width"), "1px");
  EXPECT_EQ(page.object->Property("border-color"), "#0000FF");
  EXPECT_EQ(page.object->Property("width"), "87px");
  EXPECT_EQ(page.object->Property("height"), "17px");
  ASSERT_EQ(page.object->Layers().count(1), 1u);
  EXPECT_NE(page.object->Layers().at(1).find("border-right-width: 2px;"), std::string::npos);

  const std::string style = " style=\"background-color: transparent;" + std::string(kCharDeclarations) + "\"";
  // A pop-up list on an edit page: a one-line select in the object's style.
  const std::string list = page.Content(page.Object(kColour, kPopUpList), FieldItemMode::kEdit);
  EXPECT_EQ(list, "<select name=\"Colour\" size=\"1\"" + style +
                      ">\n<option>Red\n<option selected>Green\n<option>\n<option>Blue\n<option>\n</select>\n");
  // On display too it is a select, holding the chosen item.
  EXPECT_EQ(page.Content(page.Object(kColour, kCheckBoxes), FieldItemMode::kFormat),
            "<input type=\"checkbox\" name=\"Colour\" value=\"Red\"" + style +
                ">Red\n<input type=\"checkbox\" name=\"Colour\" value=\"Green\" checked" + style +
                ">Green\n<BR><input type=\"checkbox\" name=\"Colour\" value=\"Blue\"" + style + ">Blue\n");
  // In browse, a field with check boxes and no value shows them unchecked.
  for (auto& record : page.host.document.records) record.values["Colour"] = {""};
  page.Load();
  const std::string unchecked = page.Content(page.Object(kColour, kCheckBoxes), FieldItemMode::kFormat);
  EXPECT_EQ(unchecked.find("checked"), std::string::npos) << unchecked;
  EXPECT_NE(unchecked.find("value=\"Blue\""), std::string::npos) << unchecked;

  // Two values in three repetitions on an edit page: two chosen, one empty control.
  Record sizes = page.Object(kSizes, kPopUpList);
  sizes.Word(kRepetitionsShownAt, 3);
  const std::string controls = page.Content(sizes, FieldItemMode::kEdit);
  EXPECT_NE(controls.find("<option selected>S\n<option>M\n<option>L\n<option>\n"), std::string::npos) << controls;
  EXPECT_NE(controls.find("<option>S\n<option selected>M\n<option>L\n<option>\n"), std::string::npos) << controls;
  EXPECT_NE(controls.find("<option>S\n<option>M\n<option>L\n<option selected>\n"), std::string::npos) << controls;
  EXPECT_NE(controls.find("top: 1px;left: 0px;height: 6px;width: 90px;"), std::string::npos) << controls;

  // Scrolling text scrolls.
  page.Content(page.Object(kName, kScrollingText), FieldItemMode::kFormat);
  EXPECT_EQ(page.object->Property("overflow"), "auto");
}

TEST(LayoutFieldObject, StyleRunsAndRelatedControls) {
  FieldPage page;
  // A text field with style runs is written run by run; a related one in its object's style.
  StyleRunTable runs;
  runs.hasRuns = true;
  runs.modeFlags = kRunColour;
  runs.textLength = 8;
  runs.runs = {StyleRun{0, 0, 0, 0, 0xFF, 0, 0}, StyleRun{6, 0, 0, 0, 0, 0, 0xFF}};
  page.layoutHost.fieldRuns["Name"] = runs;
  page.layoutHost.fieldRuns["Lines::Item"] = runs;
  EXPECT_EQ(page.Content(page.Object(kName), FieldItemMode::kFormat),
            "<SPAN STYLE=\"color: #FF0000;font-family: 'Geneva';font-size: 12px;font-weight: normal;text-align: left;\">"
            "Person</SPAN><SPAN STYLE=\"color: #0000FF;font-family: 'Geneva';font-size: 12px;font-weight: normal;"
            "text-align: left;\"> 1</SPAN>");
  Record item = page.Object(kItem);
  item.Field(kItem, "Lines").Word(kPortalIndexAt, 4);
  EXPECT_EQ(page.Content(item, FieldItemMode::kFormat, 1, 2), std::string(kSpan) + "item 3.1</SPAN>");
  // A field name holding a variable is looked up as it stands, braces included.
  page.host.document.fields[kName].name = "{currentdatabase}";
  for (auto& record : page.host.document.records) record.values["{currentdatabase}"] = {"literal"};
  page.Load();
  EXPECT_EQ(page.Content(page.Object(kName), FieldItemMode::kFormat), std::string(kSpan) + "literal</SPAN>");

  // A pop-up list of a related field on an edit page, in portal row 2 (0-based): named ".3".
  FieldPage edit;
  edit.host.document.fields[kItem].valueList = "Items";
  edit.host.document.fields[kItem].valueListItems = {"item 3.0", "item 3.1", "item 3.2"};
  edit.Load();
  Record list = edit.Object(kItem, kPopUpList);
  list.Field(kItem, "Lines").Word(kPortalIndexAt, 4);
  const std::string control = edit.Content(list, FieldItemMode::kEdit, 2, 2);
  EXPECT_EQ(control.find("<select name=\"Lines::Item.3\" size=\"1\""), 0u) << control;
  EXPECT_NE(control.find("<option selected>item 3.2\n"), std::string::npos) << control;
  EXPECT_EQ(edit.Content(list, FieldItemMode::kNew, 0, 2).find("<select name=\"Lines::Item.0\""), 0u);
}

TEST(LayoutFieldObject, BorderSidesTagsAndUnknownFields) {
  FieldPage page;
  Record name = page.Object(kName);
  name.bytes[kBorderSidesAt] = 1 | 2;
  name.Attributes(kFieldAttributesAt, 2, 2, Rgb(9, 9, 9), 1, 0, 0);
  page.Content(name, FieldItemMode::kFormat);
  EXPECT_EQ(page.object->Property("border-top-width"), "2px");
  EXPECT_EQ(page.object->Property("border-left-width"), "2px");
  EXPECT_EQ(page.object->Property("border-right-width"), "0px");
  EXPECT_EQ(page.object->Property("border-bottom-width"), "0px");
  EXPECT_EQ(page.object->Property("border-color"), "#090909");
  EXPECT_EQ(page.object->Property("width"), "88px");
  EXPECT_EQ(page.object->Property("height"), "18px");

  // Field tags instead of content: the tag first, then a DIV without content or position.
  const Record plain = page.Object(kName);
  LayoutFieldObject tagged(page.Site(plain, 0, 0, false), FieldItemMode::kFormat);
  page.output.Clear();
  tagged.Build(page.Args());
  tagged.WriteElement(page.output);
  EXPECT_EQ(page.Output(),
            "[QVP-Field:Name,format]\n<DIV STYLE=\"background-color: transparent;text-align: left;\"></DIV>");

  // A field the host does not know shows no other field's value.
  EXPECT_EQ(page.Content(page.Object(99), FieldItemMode::kFormat), "(none)");
  EXPECT_EQ(page.Content(page.Object(99, kCheckBoxes), FieldItemMode::kFormat), "<UL><LI></LI></UL>");
  page.services.hiddenFields = {"colour"};
  EXPECT_EQ(page.Content(page.Object(kColour, kCheckBoxes), FieldItemMode::kFormat), "<UL><LI></LI></UL>");
}

}  // namespace
}  // namespace tabulo::web::layout
