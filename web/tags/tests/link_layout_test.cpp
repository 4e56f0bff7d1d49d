// Link, image and layout field tags over pages of doubles: the paging links'
// absence on the first and last pages and their skips, the part letters of
// "qvp-link", record links with their arguments, a paging tag with an
// argument, nested links and comments dropped from a link's body, image URLs
// of local and related fields and of fields without a value; the listing's
// names in and out of portal groups, size attributes of plain and turned
// objects, placeholders by storage kind and mode, select elements outside
// the edit modes, a no-entry object and a calculation shown as text, fields
// the client may not view, and values holding markup coming out as text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "page_test_support.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::Page;

TEST(LinkTags, PagingRecordAndPartLetters) {
  struct Case {
    int records;
    int32_t skip, maximum;
    const char* format;
    std::string body;
  } cases[] = {
      {60, 0, 25, "[QVP-LinkPrevious]p[/QVP-LinkPrevious]|[qvp-linkfirst]f[/qvp-linkfirst]", "|"},
      {40, 25, 25, "[qvp-linknext]n[/qvp-linknext]|[qvp-linklast]l[/qvp-linklast]|[qvp-linkprevious]p[/qvp-linkprevious]",
       "||<a href=\"QVPro?-db=people.tq5&-find=\">p</a>"},
      {60, 0, 25, "[qvp-linknext]n[/qvp-linknext][qvp-linklast]l[/qvp-linklast]",
       "<a href=\"QVPro?-db=people.tq5&-skip=25&-find=\">n</a><a href=\"QVPro?-db=people.tq5&-skip=35&-find=\">l</a>"},
      // A maximum other than 25 is written; a link in a link's body goes with its body; comments are dropped.
      {60, 10, 20, "[qvp-linkprevious]<!-- c -->[qvp-link]x[qvp-linkrecid]y[/qvp-linkprevious]",
       "<a href=\"QVPro?-db=people.tq5&-max=20&-find=\">xy</a>"},
      {3, 0, 25, "[QVP-Link: dl]|[qvp-link: nolayout]|[qvp-link]", "QVPro?-find=|QVPro?-db=people.tq5|QVPro?-db=people.tq5&-lay=form&-find="},
      {3, 0, 25, "[qvp-record][QVP-LinkRecID: layout=Detail, format=detail.htm] [/qvp-record]",
       "QVPro?-db=people.tq5&-format=detail.htm&-lay=detail&-recid=1&-find= "
       "QVPro?-db=people.tq5&-format=detail.htm&-lay=detail&-recid=2&-find= "
       "QVPro?-db=people.tq5&-format=detail.htm&-lay=detail&-recid=3&-find= "},
      {3, 0, 25, "[qvp-record][qvp-linkrecid]|[/qvp-record]",
       "QVPro?-db=people.tq5&-recid=1&-find=|QVPro?-db=people.tq5&-recid=2&-find=|QVPro?-db=people.tq5&-recid=3&-find=|"},
      // A paging tag with an argument is an empty link; its closing tag stays text.
      {3, 0, 25, "[qvp-linknext: x]b[/qvp-linknext]", "<a href=\"QVPro?-db=people.tq5&-lay=form&-find=\"></a>b[/qvp-linknext]"},
  };
  for (const Case& c : cases) {
    Page page(c.records);
    page.request.layoutName = "form";
    if (c.skip == 0 && c.records == 60) page.request.layoutName = "";
    if (c.records == 40 || c.maximum == 20) page.request.layoutName = "";
    EXPECT_EQ(page.Body(c.format, c.skip, c.maximum), c.body) << c.format;
  }
}

TEST(LinkTags, FindSortTokensAndHostileValues) {
  Page page(3);
  page.request.action = kActionFindAll;
  page.request.findItems.emplace_back();
  page.request.findItems.back().MutableName() = "Name";
  page.request.findItems.back().SetValue(CharBuffer("<b>\"x\"&y", 0));
  page.request.findItems.back().SetCode(kOpEquals);
  page.request.logicalOperator = kLogicalOr;
  page.request.sortItems.emplace_back();
  page.request.sortItems.back().MutableName() = "Amount";
  page.request.sortItems.back().SetCode(2);
  page.request.sortItems.back().SetValue(CharBuffer("Sizes", 0));
  page.request.SetToken(3, CharBuffer("\"><script>", 0));
  EXPECT_EQ(page.Body("[qvp-link: drl]"),
            "QVPro?-sortfield=Amount&-sortorder=custom%3DSizes&-op=eq&Name=%3cb%3e%22x%22%26y&-lop=or"
            "&-token.3=%22%3e%3cscript%3e&-findall=");
  // Only find criteria: the first follows "QVPro?" directly.
  EXPECT_EQ(page.Body("[qvp-link: drlsmkta]"), "QVPro?-op=eq&Name=%3cb%3e%22x%22%26y&-lop=or");
}

TEST(ImageTag, LocalRelatedAndMissingFields) {
  Page page(2);
  FakeField picture("Picture");
  picture.dataType = kTypeContainer;
  page.host.document.fields.push_back(picture);
  page.host.document.records[0].values["Picture"] = {std::string("\x01\x07", 2)};
  page.services.hiddenFields = {"secret"};
  const std::string body = page.Body("[qvp-image: Picture]|[qvp-image: Lines::Item]|[qvp-image: Secret]|[qvp-image]");
  const std::string key = page.Body("[qvp-field: Picture]");
  const std::string id = page.Body("[qvp-currentrecid]");
  // By record and field, a related one too; hidden, missing and unnamed fields ask for none.
  EXPECT_EQ(body, "QVPro?-db=people.tq5&-recid=" + id + "&picture.1=&-img|QVPro?-db=people.tq5&-recid=" + id +
                      "&lines::item.1=&-img|QVPro?-db=people.tq5&key=null&-img|QVPro?-db=people.tq5&key=null&-img");
  EXPECT_FALSE(key.empty());
  EXPECT_FALSE(id.empty());
  // A record whose picture field is empty asks for none.
  page.host.document.records[0].values["Picture"] = {""};
  EXPECT_EQ(page.Body("[qvp-image: Picture]"), "QVPro?-db=people.tq5&key=null&-img");
}

// A form of fields with objects: Name 140 by 20, a portal of two related
// fields (group 1), and others as each case sets them.
struct Form : Page {
  Form() : Page(2) {
    auto& fields = host.document.fields;
    fields[0].right = 140, fields[0].bottom = 20;  // Name
    fields[3].portalGroup = 1;                       // Lines::Item
    FakeField qty("Lines::Qty");
    qty.relationship = "Lines";
    qty.portalGroup = 1;
    fields.insert(fields.begin() + 4, qty);
    for (auto& record : host.document.records) record.values["Lines::Qty"] = record.values["Lines::Item"];
  }
};

// A picture in its own frame (40 by 30 here), scaled down into a smaller
// object keeping its proportions; the object's size when the frame cannot
// be read; no size without either. Its URL names the record and field.
TEST(LayoutFields, PicturesInTheirOwnFrames) {
  const struct {
    int16_t right, bottom;
    bool known;
    const char* size;
  } cases[] = {
      {100, 100, true, " WIDTH=40 HEIGHT=30"}, {20, 30, true, " WIDTH=20 HEIGHT=15"},
      {80, 10, true, " WIDTH=13 HEIGHT=10"},   {100, 50, false, " WIDTH=100 HEIGHT=50"},
      {0, 0, false, ""},                       {0, 0, true, " WIDTH=40 HEIGHT=30"},
  };
  for (const auto& c : cases) {
    Page page(1);
    FakeField picture("Picture");
    picture.dataType = kTypeContainer;
    picture.right = c.right, picture.bottom = c.bottom;
    page.host.document.fields = {picture};
    page.host.document.records[0].values["Picture"] = {std::string("\x01\x07", 2)};
    if (c.known) page.host.document.pictures[std::string("\x01\x07", 2)] = {{ContainerItemType("JPEG"), "jpeg"}};
    const std::string id = page.Body("[qvp-currentrecid]");
    EXPECT_EQ(page.Body("[qvp-record][qvp-layoutfields][qvp-fieldoutput][/qvp-layoutfields][/qvp-record]"),
              "<img src=\"QVPro?-db=people.tq5&-recid=" + id + "&Picture.1=&-img\"" + c.size + ">")
        << c.right << "x" << c.bottom << (c.known ? " known" : "");
  }
}

// A listing in format mode writes numbers, dates and times of fields on the
// layout through the host's value formatting (the fake marks a number "$",
// a date "D ", a time "T "); text, and a number not on the layout, as stored.
// The html mode writes every value as stored.
TEST(LayoutFields, FormatModeFormatsNumbersDatesAndTimes) {
  Page page(1);
  FakeField amount("Amount"), when("When"), at("At"), off("Off");
  amount.dataType = off.dataType = kTypeNumber;
  when.dataType = kTypeDate;
  at.dataType = kTypeTime;
  off.onLayout = false;
  page.host.document.fields = {FakeField("Name"), amount, when, at, off};
  auto& values = page.host.document.records[0].values;
  values["When"] = {"1/2/2024"};
  values["At"] = {"9:30:00"};
  values["Off"] = {"5"};
  const std::string listing = "[qvp-record][qvp-layoutfields][qvp-fieldoutput: MODE]|[/qvp-layoutfields][/qvp-record]";
  const auto with = [&](const char* mode) {
    std::string format = listing;
    format.replace(format.find("MODE"), 4, mode);
    return page.Body(format);
  };
  EXPECT_EQ(with("format"), "Person 1|$-2|D 1/2/2024|T 9:30:00|5|");
  EXPECT_EQ(with("html"), "Person 1|-2|1/2/2024|9:30:00|5|");
}

TEST(LayoutFields, NamesSizesAndGroups) {
  Form form;
  auto& fields = form.host.document.fields;
  fields[1].right = 100, fields[1].bottom = 20, fields[1].rotation = 900;   // Amount turned
  fields[2].onLayout = false;                                             // Phone
  EXPECT_EQ(form.Body("[qvp-layoutfields]<[qvp-fieldname]:[qvp-fieldwidth][qvp-fieldheight]>[/qvp-layoutfields]"),
            "<Name: width=148  height=28 ><Amount: height=28  width=108 ><Phone:><Lines: width=8  height=8 >"
            "<Note: width=8  height=8 ><Secret: width=8  height=8 >");
  // Outside the section the item tags are text.
  EXPECT_EQ(form.Body("[qvp-fieldname]"), "[qvp-fieldname]");
}

// A page naming one field elsewhere still lists every field of the layout,
// as a format page's request loads it (the fields the page names); a page
// without the listing loads only the field it names.
TEST(LayoutFields, TheListingTakesEveryLayoutFieldWhateverElseThePageNames) {
  Form form;
  form.notedFieldsOnly = true;
  EXPECT_EQ(form.Body("[qvp-record][qvp-field: Amount]|[qvp-layoutfields]<[qvp-fieldname]>[/qvp-layoutfields]"
                      "[/qvp-record]"),
            "-2|<Name><Amount><Phone><Lines><Note><Secret>-1|<Name><Amount><Phone><Lines><Note><Secret>");
  EXPECT_EQ(form.Body("[qvp-field: Amount]|[qvp-field: Name]"), "-2|Person 1");
  EXPECT_EQ(form.result.FieldCount(), 2);
}

TEST(LayoutFields, ValuesControlsAndPlaceholders) {
  struct Case {
    const char* format;
    std::function<void(Form&)> set;
    std::string body;
  } cases[] = {
      // A group: one column per field, a row per related row (record 2 has two).
      {"[qvp-record][qvp-layoutfields][qvp-fieldoutput][/qvp-layoutfields][/qvp-record]",
       [](Form& f) {
         auto& fields = f.host.document.fields;
         fields.erase(fields.begin(), fields.begin() + 3);
         fields.erase(fields.begin() + 2, fields.end());
       },
       "<TABLE BORDER=1 SPACING=4><TR><TH>Item</TH><TH>Qty</TH></TR>\n"
       "<TR><TD>item 1.0</TD><TD>item 1.0</TD></TR>\n</TABLE>\n"
       "<TABLE BORDER=1 SPACING=4><TR><TH>Item</TH><TH>Qty</TH></TR>\n"
       "<TR><TD>item 2.0</TD><TD>item 2.0</TD></TR>\n<TR><TD>item 2.1</TD><TD>item 2.1</TD></TR>\n</TABLE>\n"},
      // Edit mode shows one row of the group; an empty summary field gets the placeholder.
      {"[qvp-layoutfields][qvp-fieldinput: edit][/qvp-layoutfields]",
       [](Form& f) {
         auto& fields = f.host.document.fields;
         fields.erase(fields.begin(), fields.begin() + 3);
         fields.erase(fields.begin() + 3, fields.end());
         fields[2].storageKind = kStorageSummary;
       },
       "<TABLE BORDER=1 SPACING=4><TR><TH>Item</TH><TH>Qty</TH></TR>\n"
       "<TR><TD><input type=\"text\" name=\"Lines::Item\" value=\"item 1.0\" size=60>\n</TD>"
       "<TD><input type=\"text\" name=\"Lines::Qty\" value=\"item 1.0\" size=60>\n</TD></TR>\n</TABLE>\n<br>"},
      // No entry, a calculation and a field the client may not edit show text; a hidden field an empty list.
      {"[qvp-layoutfields][qvp-fieldinput][/qvp-layoutfields]",
       [](Form& f) {
         auto& fields = f.host.document.fields;
         fields.erase(fields.begin() + 2, fields.end());
         fields[0].entryFlags = 0x0004;
         fields[1].storageKind = kStorageUnstoredCalculation;
         f.host.document.records[0].values["Name"] = {"<b>A&B</b>\rtwo"};
         FakeField other("Other");
         fields.push_back(other);
         f.host.document.records[0].values["Other"] = {"x"};
         f.services.readOnlyFields = {"other"};
         fields.push_back(FakeField("Secret"));
         f.services.hiddenFields = {"secret"};
       },
       "<table width=140 border=0><tr><td>\n&#60;b&#62;A&#38;B&#60;/b&#62;<br>two\n</td></tr></table>\n"
       "-2x<UL><LI></LI></UL>"},
      // A pop-up menu outside the edit modes holds only the selected items; check boxes mark CHECKED.
      {"[qvp-layoutfields][qvp-fieldoutput][/qvp-layoutfields]",
       [](Form& f) {
         auto& fields = f.host.document.fields;
         fields.erase(fields.begin() + 2, fields.end());
         fields[0].controlStyle = 2;
         fields[0].valueList = "names";
         fields[0].valueListItems = {"Person 1", "-", "Other"};
         fields[1].controlStyle = 3;
         fields[1].valueList = "amounts";
         fields[1].valueListItems = {"-2", "-", "7"};
       },
       "<select name=\"Name\" size=\"1\">\n<option selected>Person 1\n</select>\n"
       "<input type=\"checkbox\" name=\"Amount\" value=\"-2\" CHECKED>-2\n<BR>"
       "<input type=\"checkbox\" name=\"Amount\" value=\"7\">7\n"},
      // A repeating field of three stacked rows in new mode: empty controls; in find mode one control.
      {"[qvp-layoutfields][qvp-fieldinput: new]|[qvp-fieldinput: find][/qvp-layoutfields]",
       [](Form& f) {
         auto& fields = f.host.document.fields;
         fields.erase(fields.begin(), fields.begin() + 2);
         fields.erase(fields.begin() + 1, fields.end());
         fields[0].repetitionsShown = 3;
         fields[0].sideBySide = false;
       },
       "<TABLE BORDER=1 SPACING=4>\n"
       "<TR><TD><input type=\"text\" name=\"Phone\" value=\"\" size=60>\n</TD></TR>\n"
       "<TR><TD><input type=\"text\" name=\"Phone\" value=\"\" size=60>\n</TD></TR>\n"
       "<TR><TD><input type=\"text\" name=\"Phone\" value=\"\" size=60>\n</TD></TR>\n</TABLE>\n"
       "|<input type=\"text\" name=\"Phone\" value=\"\" size=60>\n"},
  };
  for (const Case& c : cases) {
    Form form;
    c.set(form);
    EXPECT_EQ(form.Body(c.format), c.body) << c.format;
  }
}

}  // namespace
}  // namespace tabulo::web
