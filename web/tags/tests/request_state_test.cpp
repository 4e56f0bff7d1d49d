// The request-state tags: the logical operator, database, layout, format,
// action (its word, or its display name from the language's list of actions)
// and error field, and the request's tokens by number, in each encoding; the
// client's values come out as text unless raw is asked.
#include <gtest/gtest.h>

#include <string>

#include "page_test_support.h"
#include "request_item.h"

namespace tabulo::web {
namespace {

using testing::Page;

TEST(RequestState, NamesActionsAndTokens) {
  struct Case {
    int32_t action;
    const char* format;
    const char* body;
  } cases[] = {
      {kActionFind, "[qvp-currentlop]", "or"},
      {kActionFind, "[QVP-CurrentDatabase]|[qvp-currentdatabase,raw]|[qvp-currentdatabase: url]",
       "a&#60;b&#62;.tq5|a<b>.tq5|a%3cb%3e.tq5"},
      {kActionFind, "[QVP-CURRENTLAYOUT: HTML]|[qvp-currentformat]|[qvp-currenterrorfield]", "form&#38;list|f.htm|"},
      {kActionFind, "[qvp-currentaction]|[qvp-currentaction: display]", "find|find"},
      {kActionFindAll, "[QVP-CurrentAction: Display]", "find all"},
      {kActionDuplicate, "[qvp-currentaction]/[qvp-currentaction, display]", "dup/duplicate"},
      {kActionImage, "[qvp-currentaction]|[qvp-currentaction: display]", "|"},
      {kActionFind, "[QVP-CurrentToken:0,url]|[QVP-CurrentToken]|[qvp-currenttoken:1]|[qvp-currenttoken:2, raw]",
       "%3ci%3e%20t0|&#60;i&#62; t0|one|<two>"},
      {kActionFind, "[qvp-currenttoken:{currenttoken.3}]|[qvp-currenttoken:7]|[qvp-currenttoken:12]", "one||"},
  };
  for (const Case& c : cases) {
    Page page(1);
    page.request.action = c.action;
    page.request.logicalOperator = kLogicalOr;
    page.request.databaseName = "a<b>.tq5";
    page.request.layoutName = "form&list";
    page.request.formatFileName = "f.htm";
    page.request.SetToken(0, CharBuffer("<i> t0", 0));
    page.request.SetToken(1, CharBuffer("one", 0));
    page.request.SetToken(2, CharBuffer("<two>", 0));
    page.request.SetToken(3, CharBuffer("1", 0));
    EXPECT_EQ(page.Body(c.format), c.body) << c.format;
  }
  Page andPage(1);
  EXPECT_EQ(andPage.Body("[qvp-currentlop: url]"), "and");
}

}  // namespace
}  // namespace tabulo::web
