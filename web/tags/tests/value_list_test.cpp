// Value lists in format files over a database of doubles. Note shows the
// list "colours" (red, Green, BLUE and an item holding "<", "&" and a
// quote); record 1's Note holds the lines Red and Blue. Checked: the
// section's body once per item of the field's own list and of the list
// asked by name; items HTML-, URL- or Windows-encoded; "checked" items and
// marks only for the lines the record holds, letter case aside; a field the
// client may not view writes nothing, not even the body's text; a field not
// in the result is an empty list; option elements with " selected" for the
// record's lines and none on an empty found set; item tags in a condition of
// the section, and the item as a variable of a condition and of an inline
// action's arguments (the field's own list), while a named list's item is
// no variable (index -1: nothing written).
#include <gtest/gtest.h>

#include <string>

#include "page_test_support.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::Page;

constexpr char kItems[] = "a<b & \"c\"";

void GiveNoteItsList(Page& page) {
  for (FakeField& field : page.host.document.fields) {
    if (field.name != "Note") continue;
    field.valueList = "colours";
    field.valueListItems = {"red", "Green", "BLUE", kItems};
  }
}

TEST(ValueList, SectionsItemsAndMarks) {
  struct Case {
    const char* format;
    const char* body;
  } cases[] = {
      {"[qvp-valuelist: Note]<[qvp-valuelistitem]>[/qvp-valuelist]",
       "<red><Green><BLUE><a&#60;b &#38; &#34;c&#34;>"},
      {"[qvp-valuelist: note]([qvp-valuelistitem: checked])[/qvp-valuelist]", "(red)()(BLUE)()"},
      {"[qvp-valuelist: Note][qvp-valuelistchecked],[/qvp-valuelist]", "checked,,checked,,"},
      // url wins over raw; an option word is read by its first seven letters.
      {"[qvp-valuelist: Note][qvp-valuelistitem: raw, url] [/qvp-valuelist]", "red Green BLUE a%3cb%20%26%20%22c%22 "},
      {"[qvp-valuelist: Note][qvp-valuelistitem, checkedness][/qvp-valuelist]", "redBLUE"},
      {"[qvp-valuelist: Note, list=colours][qvp-valuelistitem]:[qvp-valuelistchecked];[/qvp-valuelist]",
       "red:checked;Green:;BLUE:checked;a&#60;b &#38; &#34;c&#34;:;"},
      {"[qvp-valuelist: Note, list=nothing]x[/qvp-valuelist]", ""},
      {"[qvp-valuelist: Secret]x[qvp-valuelistitem][/qvp-valuelist]", ""},
      {"[qvp-valuelist: Nothing]x[/qvp-valuelist]", ""},
      {"[qvp-valuelist: {currenttoken}]<[qvp-valuelistitem]>[/qvp-valuelist]",
       "<red><Green><BLUE><a&#60;b &#38; &#34;c&#34;>"},
      {"[qvp-option: Note]", "<option selected>red<option>Green<option selected>BLUE<option>a&#60;b &#38; &#34;c&#34;"},
      {"[qvp-option: Note, list=colours]",
       "<option selected>red<option>Green<option selected>BLUE<option>a&#60;b &#38; &#34;c&#34;"},
      {"[qvp-option: Secret]", ""},
      // Item tags in a condition of the section: the field's own list gives
      // them the item, a named list does not.
      {"[qvp-valuelist: Note][qvp-if: valuelistitem .eq. checked]<[qvp-valuelistitem]>[/qvp-if][/qvp-valuelist]",
       "<red><BLUE>"},
      {"[qvp-valuelist: Note, list=colours][qvp-if: currentmax .eq. 25]<[qvp-valuelistitem]>[/qvp-if][/qvp-valuelist]",
       "<><><><>"},
      {"[qvp-valuelist: Note][qvp-if: valuelistitem .eq. green]G[qvp-else]-[/qvp-if][/qvp-valuelist]", "-G--"},
  };
  for (const Case& c : cases) {
    Page page(1, "Red\rBlue");
    GiveNoteItsList(page);
    page.services.hiddenFields = {"secret"};
    page.request.SetToken(0, CharBuffer("Note", 0));
    EXPECT_EQ(page.Body(std::string("[qvp-record]") + c.format + "[/qvp-record]"), c.body) << c.format;
    EXPECT_EQ(page.host.openCursors, 0) << c.format;
  }
}

TEST(ValueList, NoOptionIsSelectedOnAnEmptyFoundSet) {
  Page page(1, "Red");
  GiveNoteItsList(page);
  page.host.document.foundSet.clear();
  EXPECT_EQ(page.Body("[qvp-option: Note]"), "<option>red<option>Green<option>BLUE<option>a&#60;b &#38; &#34;c&#34;");
}

// An inline action in the section runs once per item, the item filling in
// its arguments: a find for each name of Name's own list.
TEST(ValueList, TheItemIsAVariableOfAnInlineAction) {
  Page page(3);
  for (FakeField& field : page.host.document.fields) {
    if (field.name != "Name") continue;
    field.valueList = "names";
    field.valueListItems = {"Person 2", "Person 9", "Person 3"};
  }
  EXPECT_EQ(page.Body("[qvp-valuelist: Name][qvp-inlineaction: -db=people.tq5, Name={valuelistitem}, -find=]"
                      "[qvp-currenterror]:[qvp-record][qvp-field: Name][/qvp-record][/qvp-inlineaction];"
                      "[/qvp-valuelist]"),
            "0:Person 2;401:;0:Person 3;");
  // A named list's item is no variable: "{valuelistitem}Person 2" finds Person 2 each time.
  EXPECT_EQ(page.Body("[qvp-valuelist: Name, list=names][qvp-inlineaction: -db=people.tq5, "
                      "Name={valuelistitem}Person 2, -find=][qvp-record][qvp-field: Name][/qvp-record]"
                      "[/qvp-inlineaction];[/qvp-valuelist]"),
            "Person 2;Person 2;Person 2;");
  page.result.Clear();
  EXPECT_EQ(page.host.openSets, 0);
}

}  // namespace
}  // namespace tabulo::web
