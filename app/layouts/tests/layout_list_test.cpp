// The window's layout list read from a file the builder wrote, and the
// layouts menu made from it: hidden layouts, separators, ampersands, the
// current layout's unpublished hidden flag and the menu positions past 255.
#include <gtest/gtest.h>

#include <cstring>

#include "key_schema.h"
#include "layout_keys.h"
#include "layout_list.h"
#include "layout_store_writer.h"
#include "node_cursor.h"
#include "storage_fixture.h"

namespace tabulo::layout {
namespace {

using core::testing::StorageTest;

// Gives each test its own new file, so list positions follow only from the layouts that test adds,
// in the order it adds them.
class LayoutListTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("list.TQ5");
  }
  // Creates a layout and hands back its key through key, which needs room for six bytes. The
  // return type is void because the ASSERT macros return from the function; a failure here ends
  // Add but not the calling test.
  void Add(const std::string& name, bool hidden, uint8_t* key) {
    ASSERT_TRUE(CreateLayoutStorage(slot_, name, key));
    if (!hidden) return;
    core::StoreKey entryKey;
    ASSERT_TRUE(LayoutListEntryKey(key, entryKey));
    core::NodeCursor entry(slot_, entryKey);
    ASSERT_TRUE(entry.open());
    // The hidden mark is the presence of this key in the layout's list entry; no value is stored
    // with it.
    ASSERT_EQ(core::StorePutKey(entry.slot(), core::KeyOfByte(2)), kEngineNoErr);
  }
  int16_t slot_ = 0;
};

TEST_F(LayoutListTest, ListFollowsTheFileAndTheMenuSkipsHiddenLayouts) {
  uint8_t a[6], b[6], c[6], d[6], e[6];
  Add("Form", false, a);
  Add("Secret", true, b);
  Add("-", false, c);
  Add("R&D", false, d);
  Add("", false, e);
  LayoutNameList list;
  int16_t number = -1;
  CurrentLayoutView current;
  current.key = d;
  RebuildLayoutList(&list, slot_, current, "Untitled", &number);
  ASSERT_EQ(list.items.size(), 5u);
  // The number counts from 1 and includes hidden layouts: d is at list index 3, so it is 4
  // although Secret is not shown.
  EXPECT_EQ(number, 4);
  EXPECT_EQ(list.items[1].name, "Secret");
  EXPECT_FALSE(list.items[1].shown);
  EXPECT_TRUE(list.items[0].shown);
  EXPECT_EQ(list.items[4].name, "Untitled");  // no stored name

  // Menu positions and list indexes, both ways, with and without hidden layouts.
  struct Case {
    bool showAll;
    // With Secret (index 1) left out, menu position 1 is list index 2. Positions before the first
    // or past the last give -1, and those cases are not mapped back.
    int menuIndex, listIndex;
  } cases[] = {{false, 0, 0}, {false, 1, 2}, {false, 2, 3}, {false, 3, 4}, {false, 4, -1},
               {true, 1, 1},  {true, 4, 4},  {true, 5, -1}, {false, -1, -1}};
  for (const Case& k : cases) {
    EXPECT_EQ(LayoutMenuIndexToListIndex(list, k.menuIndex, k.showAll), k.listIndex) << k.menuIndex << k.showAll;
    if (k.listIndex >= 0) {
      EXPECT_EQ(LayoutListIndexToMenuIndex(list, k.listIndex, k.showAll), k.menuIndex);
    }
  }
  // A hidden layout has no position in the short menu.
  EXPECT_EQ(LayoutListIndexToMenuIndex(list, 1, false), -1);

  // The last argument doubles ampersands in the text. Commands follow menu positions, so the
  // separator uses up 0x8601 and R&D gets 0x8602, while listIndex still holds 3.
  std::vector<LayoutMenuItem> menu = LayoutMenuItems(list, false, true);
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[0].text, "Form");
  EXPECT_EQ(menu[0].command, 0x8600);
  EXPECT_TRUE(menu[1].separator);  // "-" takes a position too
  EXPECT_EQ(menu[2].text, "R&&D");
  EXPECT_EQ(menu[2].command, 0x8602);
  EXPECT_EQ(menu[2].listIndex, 3);
  EXPECT_EQ(menu[3].command, 0x8603);
  std::vector<LayoutMenuItem> all = LayoutMenuItems(list, true, false);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[1].text, "Secret");
  EXPECT_EQ(all[1].command, 0x8601);
  EXPECT_EQ(all[3].text, "R&D");

  // The current layout's unpublished hidden flag wins over the stored one.
  current.key = b;
  // Stays set for both rebuilds below: b is stored hidden but shows with flags 0, then a is stored
  // visible but is hidden by its flag.
  current.changed = true;
  current.viewFlags = 0;
  RebuildLayoutList(&list, slot_, current, "Untitled", &number);
  EXPECT_EQ(number, 2);
  EXPECT_TRUE(list.items[1].shown);
  current.key = a;
  current.viewFlags = kViewHidden;
  RebuildLayoutList(&list, slot_, current, "Untitled", &number);
  EXPECT_FALSE(list.items[0].shown);
}

TEST_F(LayoutListTest, PositionsPastTheLastCommandShareItButKeepTheirLayout) {
  LayoutNameList list;
  // Positions 255 and 299 carry the same command, so only listIndex tells such items apart.
  for (int i = 0; i < 300; ++i) list.items.push_back({true, "L" + std::to_string(i)});
  std::vector<LayoutMenuItem> menu = LayoutMenuItems(list, false, false);
  ASSERT_EQ(menu.size(), 300u);
  EXPECT_EQ(menu[255].command, kLayoutMenuLastCommand);
  EXPECT_EQ(menu[299].command, kLayoutMenuLastCommand);
  EXPECT_EQ(menu[299].listIndex, 299);
  EXPECT_EQ(LayoutMenuIndexToListIndex(list, 299, false), 299);
}

TEST_F(LayoutListTest, FileWithoutLayoutsGivesAnEmptyList) {
  LayoutNameList list;
  // The old entry and the 7 show that a rebuild clears the list and resets the number to 0 when
  // nothing is found.
  list.items.push_back({true, "stale"});
  int16_t number = 7;
  RebuildLayoutList(&list, slot_, CurrentLayoutView{}, "Untitled", &number);
  EXPECT_TRUE(list.items.empty());
  EXPECT_EQ(number, 0);
  EXPECT_TRUE(LayoutMenuItems(list, false, true).empty());
  EXPECT_EQ(LayoutMenuIndexToListIndex(list, 0, false), -1);
}

}  // namespace
}  // namespace tabulo::layout
