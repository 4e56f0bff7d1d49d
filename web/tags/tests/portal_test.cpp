// Portals and repeating sections over a database of doubles: record n has
// n % 4 rows of Lines ("item n.r") and Phone's three repetitions
// ("111-n", "", "333"). Checked: a portal's body once per related row with
// the row's number and related value, nothing (body and header) for a
// record without rows; a repeating body once per repetition the layout
// shows, with the repetition and its number, its header pass once per
// value; the item's encodings; a portal or repeating section inside either
// dropped with its body; comments left out; a field the client may not view
// repeating nothing; the number tags outside their sections literal text.
#include <gtest/gtest.h>

#include <string>

#include "page_test_support.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::Page;

void ShowRepetitions(Page& page, const char* field, int16_t shown) {
  for (FakeField& f : page.host.document.fields)
    if (f.name == field) f.repetitionsShown = shown;
}

TEST(PortalsAndRepetitions, SectionsOverRowsAndRepetitions) {
  struct Case {
    int16_t phonesShown;
    const char* format;
    const char* body;
  } cases[] = {
      {3, "[qvp-portal: Lines]<[qvp-currentportalrownumber]:[qvp-field: Lines::Item]>[/qvp-portal]",
       "<1:item 1.0>|<1:item 2.0><2:item 2.1>|<1:item 3.0><2:item 3.1><3:item 3.2>||"},
      {3, "[qvp-repeating: Phone]<[qvp-currentrepeatnumber]=[qvp-repeatingitem]>[/qvp-repeating]",
       "<1=111-1><2=><3=333>|<1=111-2><2=><3=333>|<1=111-3><2=><3=333>|<1=111-4><2=><3=333>|"},
      {2, "[qvp-repeating: phone, xx]<[qvp-repeatingitem: url]>[/qvp-repeating]", "<111-1><>|<111-2><>|<111-3><>|<111-4><>|"},
      // A repeating section's own field tag writes the first repetition each time.
      {3, "[qvp-repeating: Phone][qvp-field: Phone];[/qvp-repeating]",
       "111-1;111-1;111-1;|111-2;111-2;111-2;|111-3;111-3;111-3;|111-4;111-4;111-4;|"},
      {3, "[qvp-portal: Lines]r[qvp-repeating: Phone]x[/qvp-repeating][qvp-portal: Lines]y[/qvp-portal]<!-- c -->"
          "[/qvp-portal]",
       "r|rr|rrr||"},
      {3, "[qvp-repeating: Phone]p[qvp-portal: Lines]y[/qvp-portal][/qvp-repeating]", "ppp|ppp|ppp|ppp|"},
      // Without ":" a section has no body: the rest of its tag is page text.
      {3, "[qvp-repeating: Secret]x[/qvp-repeating][qvp-portal]y", "qvp-portal]y|qvp-portal]y|qvp-portal]y|qvp-portal]y|"},
      {3, "[qvp-currentrepeatnumber][qvp-currentportalrownumber]",
       "[qvp-currentrepeatnumber][qvp-currentportalrownumber]|[qvp-currentrepeatnumber][qvp-currentportalrownumber]|"
       "[qvp-currentrepeatnumber][qvp-currentportalrownumber]|[qvp-currentrepeatnumber][qvp-currentportalrownumber]|"},
  };
  for (const Case& c : cases) {
    Page page(4);
    page.services.hiddenFields = {"secret"};
    ShowRepetitions(page, "Phone", c.phonesShown);
    EXPECT_EQ(page.Body(std::string("[qvp-record]") + c.format + "|[/qvp-record]"), c.body) << c.format;
  }
}

TEST(PortalsAndRepetitions, ItemEncodingsAndHeaders) {
  Page page(1, "a<b\rc");
  ShowRepetitions(page, "Phone", 1);
  EXPECT_EQ(page.Body("[qvp-repeating: Note]<[qvp-repeatingitem]>[qvp-repeatingitem: break]"
                      "[qvp-repeatingitem, raw][/qvp-repeating]"),
            "<a&#60;b\rc>a&#60;b<br>ca<b\rc");
  // A portal's header pass runs over its rows: none for a record without them (record 4).
  const std::string format = "[qvp-portal: Lines][qvp-header]X-P: y\r\n[/qvp-header][/qvp-portal]";
  EXPECT_NE(page.Header(format).find("X-P: y\r\n"), std::string::npos);
  Page alone(4);
  alone.singleRecordAt = 4;
  EXPECT_EQ(alone.Header(format).find("X-P"), std::string::npos) << alone.Header(format);
}

}  // namespace
}  // namespace tabulo::web
