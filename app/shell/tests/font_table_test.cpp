// Font name mapping through the substitution chain, and a document's font
// table over a real database file.
#include "font_table.h"

#include <gtest/gtest.h>

#include <map>

#include "storage_fixture.h"

namespace tabulo::shell {
namespace {

class FakeFonts : public FontServices {
 public:
  std::map<std::string, int16_t> installed = {{"System", 0}, {"Arial", 3}, {"Times", 4}, {"Courier", 5}};
  std::map<std::string, std::string> substitutes;
  int reads = 0;

  // An unknown name gives 0, which is also the number of System. The caller cannot tell the two
  // apart by the number alone.
  int16_t GetFNum(const std::string& name) override {
    auto found = installed.find(name);
    return found == installed.end() ? 0 : found->second;
  }
  std::string GetFontName(int16_t number) override {
    for (auto& [name, n] : installed)
      if (n == number) return name;
    return "";
  }
  std::string ReadSubstitute(const std::string& name) override {
    ++reads;
    auto found = substitutes.find(name);
    return found == substitutes.end() ? "" : found->second;
  }
  // Number 3 is Arial, so an expected 3 means either Arial itself or the fallback.
  int16_t DefaultFont() override { return 3; }
};

TEST(FontMapping, SubstitutionChains) {
  FakeFonts fonts;
  fonts.substitutes = {{"A", "B"}, {"B", "Times"}, {"P", "Q"}, {"Q", "R"}, {"R", "Courier"}, {"S", "System"}};
  struct Case {
    std::string name;
    int16_t number;
    bool found;
  } cases[] = {
      {"Times", 4, true},
      {std::string("Times") + char(3), 4, true},  // a code-set byte is not part of the name
      {"System", 0, true},
      {"A", 4, false},   // A -> B (not installed) -> Times
      {"P", 3, false},   // P -> Q -> R: a third link is not followed, the default font
      {"S", 0, false},   // names the system font
      {"Nothing", 3, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that fails to write it cannot pass
    // by luck.
    bool found = !c.found;
    EXPECT_EQ(MapFontName(fonts, c.name, &found), c.number) << c.name;
    EXPECT_EQ(found, c.found) << c.name;
  }
  // Counts the lookups of one chain: P gives Q and Q gives R, which makes two. A lookup of R would
  // make it three and reach Courier.
  fonts.reads = 0;
  bool found;
  MapFontName(fonts, "P", &found);
  EXPECT_EQ(fonts.reads, 2);
}

TEST(FontMapping, OddSizes) {
  EXPECT_TRUE(IsOddFontSize(11));
  EXPECT_FALSE(IsOddFontSize(12));
  EXPECT_FALSE(IsOddFontSize(72));
  EXPECT_TRUE(IsOddFontSize(0));
}

class DocFonts : public core::testing::StorageTest {};

TEST_F(DocFonts, TheTableMapsStoredNamesAndAddsNewFontsOnce) {
  int16_t root = NewFile("fonts.TQ5");
  FakeFonts fonts;
  fonts.substitutes = {{"Gone", "Courier"}};
  int16_t list = 0;
  core::StoreNewCursor(&list);
  // The first byte counts the key bytes that follow.
  const uint8_t listKey[] = {2, 1, 25};
  ASSERT_TRUE(core::StoreDescendOrMake(root, listKey, list));
  // Stores a name under its index, high byte first: 5001 becomes 19 and 137. The value starts with
  // the name's length, so 256 bytes hold a name of up to 255.
  auto put = [&](int index, const std::string& name) {
    uint8_t key[4] = {3, 2, uint8_t(index >> 8), uint8_t(index)};
    uint8_t value[256];
    value[0] = uint8_t(name.size());
    std::memcpy(value + 1, name.data(), name.size());
    EXPECT_EQ(core::StorePut(list, key, value), 0);
  };
  put(0, "Arial");
  put(2, "Gone");
  put(3, std::string("Times") + char(2));
  // An index this high must be passed over when loading, so the highest index below stays 3.
  put(5001, "Ignored");
  core::StoreFreeCursor(list);

  DocFontTable table;
  LoadDocFontTable(fonts, root, &table);
  EXPECT_EQ(table.highestIndex, 3);
  EXPECT_EQ(GetDocFontNumber(fonts, root, &table, 0), 3);
  EXPECT_EQ(GetDocFontNumber(fonts, root, &table, 2), 5);
  // Index 2 has a usable number, Courier's 5, but the stored font Gone is not installed, so it
  // counts as not available.
  EXPECT_FALSE(IsDocFontAvailable(fonts, root, &table, 2));
  EXPECT_TRUE(IsDocFontAvailable(fonts, root, &table, 3));
  EXPECT_FALSE(IsDocFontAvailable(fonts, root, &table, 1));  // never stored: the default, substituted
  EXPECT_EQ(GetDocFontNumber(fonts, root, &table, 9), 3);     // above the highest

  EXPECT_EQ(GetDocFontIndex(fonts, root, true, &table, 4), 3);
  EXPECT_EQ(GetDocFontIndex(fonts, root, false, &table, 5), 2);  // Courier stands for Gone at 2
  // Adds System after the highest index, at 4, and does not fill the gap at 1. Asking again must
  // return 4 and add no second entry.
  int16_t added = GetDocFontIndex(fonts, root, true, &table, fonts.GetFNum("System"));
  EXPECT_EQ(added, 4);
  EXPECT_EQ(GetDocFontIndex(fonts, root, true, &table, 0), 4);
  // A second table loaded from the same root shows that the new font was written to the file and
  // not just kept in memory.
  DocFontTable reloaded;
  LoadDocFontTable(fonts, root, &reloaded);
  EXPECT_EQ(reloaded.highestIndex, 4);
  EXPECT_EQ(GetDocFontNumber(fonts, root, &reloaded, 4), 0);
  fonts.installed["Extra"] = 9;
  EXPECT_EQ(GetDocFontIndex(fonts, root, false, &reloaded, 9), 0);  // a document that may not be written
}

}  // namespace
}  // namespace tabulo::shell
