// The page composer over a layout of doubles: arguments (none, offsets,
// field tags, -edit and -new by access and privileges, a tag cut at 63
// characters), parts (the 127th never shown, none without a layout),
// objects in stored order (a diagonal line left out, group starts and ends
// giving their objects the button's call only with script steps), portals
// (one row per related record, each a row height lower, a new row in edit
// mode when related records may be created, no rows on a new-record page,
// members never written at page level), and the object cursor closed.
#include <gtest/gtest.h>

#include "layout_object_formatter.h"
#include "layout_test_support.h"

namespace tabulo::web::layout {
namespace {

using testing::LayoutPage;
using testing::Record;
using testing::Rgb;

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

struct ComposerPage : LayoutPage {
  ComposerPage() : LayoutPage(3) {
    host.document.records[0].values["Lines::Item"] = {"row A", "row B", "row C", "row D", "row E"};
    Load();
    layoutHost.parts = {PartEntry{0, 100, Rgb(1, 1, 1), 2, 0}, PartEntry{100, 300, Rgb(2, 2, 2), 1, 0}};
    auto add = [&](Record record) {
      record.Word(kObjectIndexAt, int16_t(layoutHost.objects.size()));
      layoutHost.objects.push_back(record.bytes);
    };
    Record rectangle(10, 20, 110, 70, kObjectRectangle);
    rectangle.Attributes(kShapeAttributesAt, 1, 0, 0, 2, 0, Rgb(255, 255, 255));
    add(rectangle);                                                            // 0
    Record start(0, 0, 0, 0, kObjectGroupStart);
    start.Pascal(kPictureKeyAt, "detail").Word(kStepCodeAt, kStepGotoLayout);
    add(start);                                                                // 1
    Record text(10, 80, 110, 95, kObjectText);
    text.CharStyle(3, 10, 0, 1, 0).Attributes(kShapeAttributesAt, 1, 0, 0, 1, 0, 0);
    add(text);                                                                 // 2
    add(Record(0, 0, 0, 0, kObjectGroupEnd));                                  // 3
    Record diagonal(10, 100, 60, 150, kObjectLine);
    diagonal.Attributes(kShapeAttributesAt, 2, 1, 0, 1, 0, 0);
    add(diagonal);                                                             // 4
    Record line(10, 160, 300, 161, kObjectLine);
    line.Attributes(kShapeAttributesAt, 2, 1, Rgb(0, 0, 255), 1, 0, 0);
    add(line);                                                                 // 5
    Record portal(10, 200, 210, 290, kObjectPortal);
    portal.Attributes(kCharStyleAt, 2, 1, 0, 1, 0, 0).Word(kEntryFlagsAt, 3).Pascal(kRelationshipKeyAt, "Lines");
    add(portal);                                                               // 6
    Record item(12, 202, 200, 220, kObjectField);
    item.Field(3, "Lines").Word(kPortalIndexAt, 6).Word(kRepetitionsShownAt, 1).CharStyle(3, 10, 0, 1, 0);
    item.Attributes(kFieldAttributesAt, 1, 0, 0, 1, 0, 0);
    add(item);                                                                 // 7
    Record name(10, 300, 110, 320, kObjectField);
    name.Field(0).Word(kRepetitionsShownAt, 1).CharStyle(3, 10, 0, 1, 0).Attributes(kFieldAttributesAt, 1, 0, 0, 1, 0, 0);
    add(name);                                                                 // 8
    add(Record(120, 20, 160, 60, kObjectOval));                               // 9
    layoutHost.members[6] = {7};
    layoutHost.objectText = "Go";
  }
  std::string Compose(const std::string& tag) {
    const CharBuffer text(int(tag.size()), tag.data(), 0);
    LayoutObjectFormatter composer(host, layoutHost);
    int position = 0;
    composer.Parse(text, position, result);
    output.Clear();
    composer.Render(text, output, context, RenderPosition{});
    EXPECT_EQ(layoutHost.openCursors, 0);
    // The result keeps its own record set; the composer keeps none.
    EXPECT_EQ(host.openSets, result.recordSet ? 1 : 0);
    return Output();
  }
};

TEST(LayoutComposer, BrowseWithoutArguments) {
  ComposerPage page;
  const std::string html = page.Compose("[qvp-layoutobjects]");
  // Parts first, then the objects in stored order.
  EXPECT_EQ(html.find("<DIV STYLE=\"background-color: #010101; height: 100px; left: 0px; top: 0px; width: 2000px; \"></DIV>"
                      "<DIV STYLE=\"height: 300px; left: 0px; top: 100px; width: 2000px; \"></DIV>\n<DIV STYLE=\"background-color: #FFFFFF;"),
            0u) << html;
  EXPECT_NE(html.find("left: 10px;overflow: hidden;position: absolute;top: 20px;"), std::string::npos);
  EXPECT_EQ(html.find("onClick"), std::string::npos);
  EXPECT_EQ(html.find("top: 100px;width: 50px;"), std::string::npos) << "a diagonal line";
  EXPECT_NE(html.find("height: 1px;left: 10px;overflow: hidden;position: absolute;top: 160px;width: 290px;"),
            std::string::npos);
  // The oval is a plain box after the field.
  EXPECT_GT(html.find("left: 120px;"), html.find(">Person 1</SPAN>"));
  // Five related records in a portal of three rows: five rows, each 30 pixels lower, relative to the portal.
  for (const char* row : {"row A", "row B", "row C", "row D", "row E"}) EXPECT_EQ(Count(html, std::string(">") + row + "<"), 1u) << row;
  for (int i = 0; i < 5; ++i)
    EXPECT_NE(html.find("left: 1px;overflow: hidden;position: absolute;text-align: left;top: " + std::to_string(1 + 30 * i) +
                        "px;"),
              std::string::npos)
        << i;
  EXPECT_NE(html.find("<DIV STYLE=\"background-color: transparent;border-color: #000000;border-style: solid;"
                      "border-width: 1px;height: 88px;left: 10px;overflow: hidden;position: absolute;top: 200px;"),
            std::string::npos) << html;
}

TEST(LayoutComposer, OffsetsFieldTagsAndTagLength) {
  ComposerPage page;
  const std::string moved = page.Compose("[qvp-layoutobjects: top=20 left=10]");
  EXPECT_NE(moved.find("left: 20px;overflow: hidden;position: absolute;top: 40px;"), std::string::npos);
  EXPECT_NE(moved.find("top: 0px; width: 2000px;"), std::string::npos) << "parts stay";
  // Members keep their place in the portal's box.
  EXPECT_NE(moved.find("left: 1px;overflow: hidden;position: absolute;text-align: left;top: 1px;"), std::string::npos);

  const std::string tags = page.Compose("[qvp-layoutobjects: -includefieldtag]");
  EXPECT_EQ(Count(tags, "[QVP-Field:Lines::Item,format]"), 5u);
  EXPECT_EQ(Count(tags, "[QVP-Field:Name,format]"), 1u);
  EXPECT_EQ(tags.find("Person 1"), std::string::npos);

  // Arguments past the 63rd character of the tag are not seen.
  const std::string cut = page.Compose("[qvp-layoutobjects: top=5                                            left=7]");
  EXPECT_NE(cut.find("left: 10px;overflow: hidden;position: absolute;top: 25px;"), std::string::npos) << cut;
}

TEST(LayoutComposer, ModesByAccessAndPrivileges) {
  ComposerPage page;
  page.layoutHost.relationFlags = 0x0002;
  // -edit with full access and the right to edit: edit boxes, and a new related row.
  page.services.privileges = {kAccessKindEdit, kAccessKindCreate};
  const std::string edit = page.Compose("[qvp-layoutobjects: -edit]");
  EXPECT_NE(edit.find("<textarea name=\"Name\""), std::string::npos);
  EXPECT_EQ(Count(edit, "<textarea name=\"Lines::Item."), 6u);
  EXPECT_NE(edit.find("<textarea name=\"Lines::Item.5\""), std::string::npos);
  EXPECT_NE(edit.find("<textarea name=\"Lines::Item.0\""), std::string::npos);
  // -edit -new: new mode wins; a new record's portal shows no rows.
  const std::string fresh = page.Compose("[qvp-layoutobjects: -edit -new]");
  EXPECT_NE(fresh.find("overflow: auto;\"></textarea>"), std::string::npos);
  EXPECT_EQ(fresh.find("Lines::Item"), std::string::npos);
  // Without full access to the layout, or without the privilege, browse mode.
  page.layoutHost.access = 2;
  EXPECT_EQ(page.Compose("[qvp-layoutobjects: -edit -new]").find("<textarea"), std::string::npos);
  page.layoutHost.access = 1;
  page.services.privileges = {};
  EXPECT_EQ(page.Compose("[qvp-layoutobjects: -edit -new]").find("<textarea"), std::string::npos);
  page.services.privileges = {kAccessKindEdit};
  const std::string editOnly = page.Compose("[qvp-layoutobjects: -edit -new]");
  EXPECT_NE(editOnly.find(">Person 1</textarea>"), std::string::npos);
}

TEST(LayoutComposer, ButtonsPartsAndUnresolvedLayouts) {
  ComposerPage page;
  const std::string scripts = page.Compose("[qvp-layoutobjects: -includescriptsteps]");
  EXPECT_EQ(Count(scripts, "onClick=\"kvr.gotolay('Detail')\""), 1u);
  EXPECT_NE(scripts.find(">Go</SPAN></DIV>"), std::string::npos);
  EXPECT_GT(scripts.find("onClick"), scripts.find("top: 20px;"));
  // An end without a start closes nothing.
  page.layoutHost.objects.insert(page.layoutHost.objects.begin(), Record(0, 0, 0, 0, kObjectGroupEnd).bytes);
  page.layoutHost.members.clear();
  EXPECT_EQ(Count(page.Compose("[qvp-layoutobjects: -includescriptsteps]"), "onClick="), 1u);

  page.layoutHost.parts.assign(127, PartEntry{1, 1, 0, 1, 0});
  EXPECT_EQ(Count(page.Compose("[qvp-layoutobjects]"), "width: 2000px;"), 126u);
  page.layoutHost.requestStatus = 100;
  EXPECT_EQ(page.Compose("[qvp-layoutobjects: -edit]"), "");
}

}  // namespace
}  // namespace tabulo::web::layout

namespace tabulo::web::layout {
namespace {

// The tag reaches the composer through the tag table once its factory is
// installed, and is literal text before.
TEST(LayoutComposer, TheTagTableMakesTheComposer) {
  ComposerPage page;
  TagTable::InstallHostedCreator(nullptr, "");
  EXPECT_EQ(TagTable::Instance().Create(CharBuffer(kLayoutObjectsTag, 0)), nullptr);
  TagTable::InstallHostedCreator(std::make_shared<LayoutObjectsCreator>(page.host, page.layoutHost), kLayoutObjectsTag);
  std::unique_ptr<HTMLformatter> made = TagTable::Instance().Create(CharBuffer(kLayoutObjectsTag, 0));
  EXPECT_NE(dynamic_cast<LayoutObjectFormatter*>(made.get()), nullptr);
  TagTable::InstallHostedCreator(nullptr, "");
  EXPECT_EQ(TagTable::Instance().Create(CharBuffer(kLayoutObjectsTag, 0)), nullptr);
}

}  // namespace
}  // namespace tabulo::web::layout
