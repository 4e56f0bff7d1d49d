// The style themes: each style code's start page, style sheet and query
// suffix, theme 1 for codes outside the table, theme 8 for a setup that
// never chose a web style (the caller's copy changed); the layout each
// theme opens with (table view for 5, search page for 6, form view for the
// others; none for an empty key or a layout that is gone); the start link
// with its URL-encoded names, the error page and the web sort fields only
// when the setup asks for sorting.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "web_style_theme.h"

namespace tabulo::web {
namespace {

// Layouts by their one-byte keys 1, 2 and 3.
struct Layouts : LayoutNameSource {
  std::map<uint8_t, std::string> names = {{1, "Table & List"}, {2, "Form"}, {3, "Search"}};
  int asked = 0;
  void GetLayoutName(const uint8_t key[kLayoutKeyBytes], unsigned char name[256]) override {
    ++asked;
    const auto found = key[0] == 1 ? names.find(key[1]) : names.end();
    name[0] = 0;
    if (found == names.end()) return;
    name[0] = uint8_t(found->second.size());
    std::memcpy(name + 1, found->second.data(), found->second.size());
  }
};

struct ViewSetup {
  uint8_t bytes[kWebSetupBytes] = {22, 1};
  explicit ViewSetup(uint8_t style) {
    bytes[kWebSetupStyle] = style;
    bytes[kWebSetupTableLayout] = 1;
    bytes[kWebSetupTableLayout + 1] = 1;
    bytes[kWebSetupFormLayout] = 1;
    bytes[kWebSetupFormLayout + 1] = 2;
    bytes[kWebSetupSearchLayout] = 1;
    bytes[kWebSetupSearchLayout + 1] = 3;
  }
};

TEST(WebStyleTheme, TableOfThemes) {
  const struct {
    uint8_t style;
    const char *page, *sheet, *suffix, *layout;
  } cases[] = {
      {1, "FormVwCSS.htm", "Classic.css", "&-Token=25&-Max=1&-Format=", "Form"},
      {2, "FormVwCSS.htm", "Wheat.css", "&-Token=25&-Max=1&-Format=", "Form"},
      {3, "FormVwCSS.htm", "Purple.css", "&-Token=25&-Max=1&-Format=", "Form"},
      {4, "FormVwCSS.htm", "Neutral.css", "&-Token=25&-Max=1&-Format=", "Form"},
      {5, "TableVwTxt.htm", "", "&-Token=25&-Format=", "Table & List"},
      {6, "SearchCSS.htm", "Search.css", "&-Token=25&-Max=1&-Format=", "Search"},
      {7, "NewCSS.htm", "Entry.css", "&-Token=25&-Max=1&-Format=", "Form"},
      {8, "TableVw.htm", "", "&-Token=25&-Format=", "Form"},
      {0, "FormVwCSS.htm", "Classic.css", "&-Token=25&-Max=1&-Format=", "Form"},
      {9, "FormVwCSS.htm", "Classic.css", "&-Token=25&-Max=1&-Format=", "Form"},
      {255, "FormVwCSS.htm", "Classic.css", "&-Token=25&-Max=1&-Format=", "Form"},
  };
  Layouts layouts;
  for (const auto& c : cases) {
    ViewSetup setup(c.style);
    const WebStyleTheme& theme = GetWebStyleTheme(setup.bytes);
    EXPECT_EQ(c.page, theme.GetStartPage()) << int(c.style);
    EXPECT_EQ(c.sheet, theme.GetStyleSheet()) << int(c.style);
    EXPECT_EQ(c.suffix, theme.GetQuerySuffix()) << int(c.style);
    EXPECT_EQ(c.style, setup.bytes[kWebSetupStyle]);
    std::string name;
    EXPECT_TRUE(theme.GetLayoutName(layouts, setup.bytes, name)) << int(c.style);
    EXPECT_EQ(c.layout, name) << int(c.style);
  }
  const WebStyleTheme plain;
  EXPECT_EQ("TableVw.htm", plain.GetStartPage());
  EXPECT_EQ("Classic.css", plain.GetStyleSheet());
  EXPECT_EQ("&-Token=25&-Max=1&-Format=", plain.GetQuerySuffix());
}

TEST(WebStyleTheme, NoWebStyleChosenGivesThePlainTable) {
  ViewSetup setup(3);
  setup.bytes[kWebSetupVersion] = 0;
  EXPECT_EQ("TableVw.htm", GetWebStyleTheme(setup.bytes).GetStartPage());
  EXPECT_EQ(8, setup.bytes[kWebSetupStyle]);
}

TEST(WebStyleTheme, NoLayout) {
  Layouts layouts;
  ViewSetup search(6);
  search.bytes[kWebSetupSearchLayout] = 0;  // none chosen
  std::string name = "kept";
  EXPECT_FALSE(GetWebStyleTheme(search.bytes).GetLayoutName(layouts, search.bytes, name));
  EXPECT_EQ("kept", name);
  EXPECT_EQ(0, layouts.asked);
  ViewSetup gone(1);
  gone.bytes[kWebSetupFormLayout + 1] = 9;  // deleted since
  EXPECT_FALSE(GetWebStyleTheme(gone.bytes).GetLayoutName(layouts, gone.bytes, name));
  EXPECT_EQ(1, layouts.asked);
  ViewSetup damaged(1);
  damaged.bytes[kWebSetupFormLayout] = 200;  // longer than a key
  EXPECT_FALSE(GetWebStyleTheme(damaged.bytes).GetLayoutName(layouts, damaged.bytes, name));
  EXPECT_EQ("kept", name);
}

TEST(WebStyleTheme, StartLinks) {
  Layouts layouts;
  const std::vector<WebSortField> sort = {{"Last Name", "Ascend", ""}, {"Kind", "Custom", "Kinds & more"}};
  const struct {
    uint8_t style, sortMode;
    bool formLayout;
    const char* link;
  } cases[] = {
      {1, 0, true,
       "QVRes/QVPro?-DB=My%20%26%20Co.tq5&-Lay=Form&-Token=25&-Max=1&-Format=ZFormVwCSS.htm&-Error=ZErr.htm&-Findall"},
      {5, 0, true,
       "QVRes/QVPro?-DB=My%20%26%20Co.tq5&-Lay=Table%20%26%20List&-Token=25&-Format=ZTableVwTxt.htm"
       "&-Error=ZErr.htm&-Findall"},
      {8, 1, false,
       "QVRes/QVPro?-DB=My%20%26%20Co.tq5&-Token=25&-Format=ZTableVw.htm&-Error=ZErr.htm"
       "&-SortField=Last%20Name&-SortOrder=Ascend&-SortField=Kind&-SortOrder=Custom=Kinds%20%26%20more&-Findall"},
  };
  for (const auto& c : cases) {
    ViewSetup setup(c.style);
    setup.bytes[kWebSetupSortMode] = c.sortMode;
    if (!c.formLayout) setup.bytes[kWebSetupFormLayout] = 0;
    EXPECT_EQ(c.link, StartLink("My & Co.tq5", setup.bytes, layouts, 'Z', sort)) << int(c.style);
    EXPECT_EQ(c.style, setup.bytes[kWebSetupStyle]);
  }
}

}  // namespace
}  // namespace tabulo::web
