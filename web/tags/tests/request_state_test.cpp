// The request-state tags: the logical operator, database, layout, format,
// action (its word, or its display name from the language's list of actions)
// and error field, and the request's tokens by number, in each encoding; the
// client's values come out as text unless raw is asked; the find and sort
// echo sections with their items in plain, short, url, raw and display
// words (the double's word lists checked against the plug-in's own list
// files); the web-setup tags over view setups of each kind.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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

// The view layouts, style sheet link and theme number of the open database's
// web setup: a stale or over-long layout key and an empty one write nothing,
// a setup never given a style is theme 8, a code outside the table theme 1.
TEST(RequestState, WebSetupTags) {
  const std::string tags =
      "[qvp-adjuncformlayout]|[qvp-adjunctablelayout]|[qvp-adjuncsearchlayout]|[qvp-currentstyle, raw]|"
      "[qvp-currentstyle]|[qvp-currentstyleid]";
  struct Case {
    uint8_t version, style;
    std::vector<uint8_t> form, table, search;
    const char* body;
  } cases[] = {
      {1, 3, {2, 1, 1}, {2, 1, 3}, {}, "Form|List||<LINK rel=\"stylesheet\" type=\"text/css\" href=\"Purple.css\">|"
       "&#60;LINK rel=&#34;stylesheet&#34; type=&#34;text/css&#34; href=&#34;Purple.css&#34;&#62;|3"},
      {1, 5, {2, 1, 9}, {}, {2, 1, 1}, "||Form|||5"},
      {1, 12, {6, 1, 1, 1, 1, 1, 1}, {}, {}, "|||<LINK rel=\"stylesheet\" type=\"text/css\" href=\"Classic.css\">|"
       "&#60;LINK rel=&#34;stylesheet&#34; type=&#34;text/css&#34; href=&#34;Classic.css&#34;&#62;|1"},
      {0, 3, {}, {}, {}, "|||||8"},
  };
  for (const Case& c : cases) {
    Page page(1);
    uint8_t* setup = page.host.document.viewSetup;
    setup[1] = c.version;
    setup[22] = c.style;
    for (const auto& [at, key] : {std::pair{10, c.form}, {4, c.table}, {16, c.search}})
      for (size_t i = 0; i < key.size() && i < 6; ++i) setup[size_t(at) + i] = key[i];
    EXPECT_EQ(page.Body(tags), c.body) << int(c.style);
  }
  Page closed(1);
  closed.host.document.viewSetup[22] = 3;
  closed.request.databaseName = "other.tq5";
  EXPECT_EQ(closed.Body(tags), "|||||");
}

// The value list names and web sort fields of the open database, each name
// once per body in its encoding; a later repetition as name-2; nothing for
// a database that is not open.
TEST(RequestState, ValueListNamesAndSortFields) {
  Page page(1);
  page.host.document.valueListNames = {"Sizes", "A&B <c>"};
  page.host.document.webSortFields = {{"Name", 1, 0, ""}, {"Phone", 3, 1, ""}, {"Kind", 1, 2, "Kinds"}};
  const std::string format =
      "[qvp-valuenames]<[qvp-valuenameitem]|[qvp-valuenameitem: url]|[qvp-valuenameitem, raw]>[/qvp-valuenames]"
      "[qvp-adjuncsortfields]([qvp-adjuncsortitem])[/qvp-adjuncsortfields]";
  EXPECT_EQ(page.Body(format), "<Sizes|Sizes|Sizes><A&#38;B &#60;c&#62;|A%26B%20%3cc%3e|A&B <c>>(Name)(Phone-3)(Kind)");
  page.request.databaseName = "other.tq5";
  EXPECT_EQ(page.Body(format), "");
}

TEST(RequestState, TheDoublesWordListsAreThePlugInsOwn) {
  // The page double's language lists equal the built-in lists the plug-in is built with.
  const struct {
    int list;
    const char* file;
  } lists[] = {{23006, "ZFINDOPITEMID"}, {23007, "ZSORTORDERITEMID"}, {23008, "ZACTIONID"}};
  for (const auto& l : lists) {
    std::ifstream file(std::string(TABULO_SOURCE_DIR) + "/web/plugin/lists/" + l.file + ".txt");
    std::vector<std::string> items;
    for (std::string line; std::getline(file, line);) items.push_back(line);
    EXPECT_EQ(testing::FakePageServices::LanguageList(l.list), items) << l.file;
  }
}

RequestItem Item(const char* name, const char* value, uint32_t code) {
  RequestItem item;
  item.MutableName() = name;
  item.SetValue(CharBuffer(value, 0));
  item.SetCode(code);
  return item;
}

TEST(Echo, FindAndSortSections) {
  // Each criterion with a name and a value, each named sort field, in order; nothing for -new and -edit.
  struct Case {
    int32_t action;
    const char* format;
    const char* body;
  } cases[] = {
      {kActionFind, "[qvp-currentfind]<[qvp-findfielditem] [qvp-findopitem] [qvp-findvalueitem]>[/qvp-currentfind]",
       "<name contains Sm&#60;i&#62;th><age greater than or equals 4&#38;0><x equals y>"},
      {kActionFind, "[qvp-currentfind][qvp-findopitem: short],[/qvp-currentfind]", "cn,gte,eq,"},
      {kActionFind, "[qvp-currentfind][qvp-findopitem: display],[/qvp-currentfind]",
       "contains,greater than or equals,equals,"},
      {kActionFind, "[qvp-currentfind][qvp-findvalueitem: url]|[qvp-findvalueitem: raw]|[qvp-field: name]|"
                    "[/qvp-currentfind]", "Sm%3ci%3eth|Sm<i>th|Person 1|4%260|4&0|Person 1|y|y|Person 1|"},
      {kActionNew, "[qvp-currentfind]x[/qvp-currentfind]", ""},
      {kActionEdit, "[qvp-currentfind]x[/qvp-currentfind]", ""},
      {kActionFind, "[qvp-findfielditem][qvp-currentsort][qvp-sortfielditem]=[qvp-sortorderitem];[/qvp-currentsort]",
       "[qvp-findfielditem]name=ascend;b&#60;=descend;c=custom=Col&#60;ors;d=custom;"},
      {kActionFind, "[qvp-currentsort][qvp-sortorderitem: url]|[qvp-sortorderitem: display];[/qvp-currentsort]",
       "ascend|ascending;descend|descending;custom%3dCol%3cors|custom=Col&#60;ors;custom|custom;"},
  };
  for (const Case& c : cases) {
    Page page(1);
    page.request.action = c.action;
    page.request.findItems = {Item("name", "Sm<i>th", kOpContains), Item("city", "", kOpContains),
                              Item("age", "4&0", kOpGreaterOrEqual), Item("x", "y", FourCharCode("zzzz"))};
    page.request.sortItems = {Item("name", "", 0), Item("", "", 1), Item("b<", "", 1), Item("c", "Col<ors", 2),
                              Item("d", "", 2)};
    EXPECT_EQ(page.Body(c.format), c.body) << c.format;
  }
}

}  // namespace
}  // namespace tabulo::web
