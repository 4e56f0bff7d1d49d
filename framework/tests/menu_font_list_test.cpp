// The menu font list over the test font host: faces of printer and display
// listed once, vertical faces left out, the system's code set first and the
// others by number, shown faces from their profile values, samples from the
// cache, and the font menus told of rebuilds and of the samples switch.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "font_test_host.h"
#include "xmenufontlist.h"

namespace {

using font_test::Face;
using font_test::TableHost;

std::vector<std::string> Names(const XMenuFontList& list) {
  std::vector<std::string> names;
  for (long i = 0; i < list.GetListSize(); ++i) names.emplace_back(list.GetFontName(i));
  return names;
}

class RecordingMenu : public XFontMenuClient {
 public:
  std::vector<std::string> log;
  void Rebuild() override { log.push_back("rebuild"); }
  void SetDrawSamples(int drawSamples) override { log.push_back("samples " + std::to_string(drawSamples)); }
};

TEST(MenuFontList, ListsEachFaceOnceInCodeSetThenNameOrder) {
  TableHost host("tabulo_menu_fonts.ORF");
  host.systemCodeSet = 1;
  host.printer = {Face("Zapf", 4), Face("Mincho", 4), Face("courier", 8)};
  host.display = {Face("Arial", 4), Face("@Mincho", 4), Face("Courier", 4), Face("Gothic", 4), Face("Batang", 2),
                  Face("Song", 4), Face("beta", 2)};
  host.codeSets = {{"Mincho", 2}, {"@Mincho", 2}, {"Gothic", 2}, {"Batang", 3}, {"Song", 1}, {"Zapf", 1},
                   {"courier", 1}, {"Courier", 1}, {"Arial", 1}, {"beta", 1}};
  host.profile = {{"Arial", "1"}, {"Gothic", "1"}, {"Zapf", "0"}};
  XMenuFontList list(&host);
  // The system's code set (1) first, then 2 and 3; "@Mincho" never; the
  // printer's "courier" stands for the display's "Courier".
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Arial", "beta", "courier", "Song", "Zapf", "Gothic", "Mincho", "Batang"}));
  struct Expect {
    const char* name;
    int shown;
    int16_t codeSet;
  };
  const Expect expected[] = {{"Arial", 1, 1}, {"Zapf", 0, 1}, {"Gothic", 1, 2}, {"Mincho", 0, 2}, {"Batang", 0, 3}};
  for (const Expect& e : expected) {
    long index = -1;
    ASSERT_TRUE(list.GetFontIndex(e.name, &index)) << e.name;
    EXPECT_STREQ(list.GetFontName(index), e.name);
    EXPECT_EQ(list.FontInMenu(index), e.shown) << e.name;
    EXPECT_EQ(list.GetFontCodeSet(index), e.codeSet) << e.name;
    EXPECT_EQ(list.FontHasBitmap(index), 1) << e.name;  // the cache was built on construction
  }
  long index = -1;
  host.codeSets["Bodoni"] = 1;
  EXPECT_FALSE(list.GetFontIndex("Bodoni", &index));
  EXPECT_EQ(index, 2);  // between beta and courier
  host.codeSets["Bodoni"] = 0;  // another code set: after all of the system's, whatever its name
  EXPECT_FALSE(list.GetFontIndex("Bodoni", &index));
  EXPECT_EQ(index, 5);
  std::string first;
  EXPECT_TRUE(list.GetFirstFontInCodeSet(&first, 2));
  EXPECT_EQ(first, "Gothic");
  EXPECT_FALSE(list.GetFirstFontInCodeSet(&first, 9));
  EXPECT_EQ(first, "");
  EXPECT_NE(list.GetFontBitmap("Batang"), nullptr);
}

// Before the font menus are set up no face has a value, and every face is
// shown; once any face has one (set up, even with every face turned off),
// the values alone decide, a face without one staying out.
TEST(MenuFontList, EveryFaceIsShownUntilAnyFaceHasAValue) {
  TableHost host("tabulo_menu_fonts_fresh.ORF");
  host.display = {Face("Arial", 4), Face("Beta", 2), Face("Gamma", 4)};
  struct Case {
    std::map<std::string, std::string> profile;
    std::vector<int> shown;  // Arial, Beta, Gamma
  };
  const Case cases[] = {
      {{}, {1, 1, 1}},
      {{{"Beta", "1"}}, {0, 1, 0}},
      {{{"Arial", "0"}, {"Beta", "0"}, {"Gamma", "0"}}, {0, 0, 0}},
      {{{"Gamma", "0"}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    host.profile = c.profile;
    XMenuFontList list(&host);
    ASSERT_EQ(list.GetListSize(), 3);
    for (long index = 0; index < 3; ++index)
      EXPECT_EQ(list.FontInMenu(index), c.shown[size_t(index)]) << list.GetFontName(index) << " of " << c.profile.size();
  }
  // The menus' set-up stores a value for each face; the list made again follows them.
  host.profile = {};
  XMenuFontList list(&host);
  host.profile = {{"Arial", "1"}, {"Beta", "0"}, {"Gamma", "0"}};
  list.UpdateList();
  EXPECT_EQ(list.FontInMenu(0), 1);
  EXPECT_EQ(list.FontInMenu(1), 0);
  EXPECT_EQ(list.FontInMenu(2), 0);
}

TEST(MenuFontList, CacheSwitchedOffMeansNoSamplesAndMenusHearOfChanges) {
  TableHost host("tabulo_menu_fonts_off.ORF");
  host.display = {Face("Arial", 4), Face("Beta", 2)};
  host.settings = {{kFontSettingCacheOff, "1"}};
  XMenuFontList list(&host);
  EXPECT_FALSE(list.FontBitmapsInstalled());
  EXPECT_EQ(host.opens + host.creates, 0);
  EXPECT_TRUE(list.CacheSwitchedOff());
  EXPECT_EQ(list.FontHasBitmap(0), 0);
  RecordingMenu first;
  RecordingMenu second;
  list.AddMenu(&first);
  list.AddMenu(&second);
  list.AddMenu(&first);
  host.display.push_back(Face("Gamma", 4));
  list.OnFontChange();
  EXPECT_EQ(list.GetListSize(), 3);
  list.SetNativeFaceFlag(0);
  list.RemoveMenu(&second);
  list.SetNativeFaceFlag(1);
  EXPECT_EQ(first.log, (std::vector<std::string>{"rebuild", "samples 0", "samples 1"}));
  EXPECT_EQ(second.log, (std::vector<std::string>{"rebuild", "samples 0"}));
}

}  // namespace
