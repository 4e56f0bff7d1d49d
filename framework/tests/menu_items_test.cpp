// Items of the application's menus: indexed commands (renumbering, the index
// cap, building from a string list), kept texts of owner-drawn menus,
// measuring, pop-up placement, owner counts and column breaks.
#include <gtest/gtest.h>

#include <vector>

#include "menu_fixture_support.h"
#include "test_desktop.h"
#include "test_support.h"
#include "xapp.h"

namespace {

// Exercises menu editing, measuring, placement and ownership on menus that each test makes for
// itself and gives back with Destroy. The desktop call runs while static objects are initialised,
// ahead of the test bodies. The fixture then constructs its XApp, checks the resource library in
// SetUp and offers MenuWith and Ids, so that a test can state a menu as a list of ids before and
// after a change.
const bool gOwnDesktop = TabuloUseOwnDesktop();

class MenuItemsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test goes on without
  // the resources.
  void SetUp() override { ASSERT_TRUE(UseResourceLibrary()); }
  // A new empty menu with the given ids (0 for a separator).
  XMenu* MenuWith(std::vector<UINT> ids) {
    XMenu* menu = XMenu::Create(900, XString("Test"), nullptr);
    for (UINT id : ids) {
      if (id == 0)
        menu->AddSeparator();
      else
        menu->AddItem(id, XString("Item"), 0);
    }
    return menu;
  }
  static std::vector<UINT> Ids(const CMenu& menu) {
    std::vector<UINT> ids;
    for (UINT pos = 0; pos < menu.GetMenuItemCount(); ++pos) ids.push_back(menu.GetMenuItemID(static_cast<int>(pos)));
    return ids;
  }
  // As a fixture member it is constructed before SetUp and outlives the test body, so menus are
  // made and destroyed while it exists.
  XApp app;
};

TEST_F(MenuItemsTest, InsertingAndDeletingInAnIndexedRunRenumbersItsItems) {
  XMenu* menu = MenuWith({0x5000, 0x1200, 0x1201, 0x1202});
  // An indexed item's id is the base plus its index: "New" takes 0x1201, and the old 0x1201 and
  // 0x1202 move up to 0x1202 and 0x1203.
  ASSERT_TRUE(menu->InsertIndexedCmdItem(0x1200, 1, XString("New"), 0));
  EXPECT_EQ(Ids(*menu), (std::vector<UINT>{0x5000, 0x1200, 0x1201, 0x1202, 0x1203}));
  XString text;
  ASSERT_TRUE(menu->GetIndexedItemString(0x1200, 1, text));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Text()), text.Length()), "New");
  ASSERT_TRUE(menu->DeleteIndexedCmdItem(0x1200, 0));
  EXPECT_EQ(Ids(*menu), (std::vector<UINT>{0x5000, 0x1200, 0x1201, 0x1202}));
  // The results are menu positions, not indexes; 0x5000 holds position 0, so the run covers 1 to
  // 3.
  EXPECT_EQ(menu->FindFirstIndexedCmd(0x1200), 1);
  EXPECT_EQ(menu->FindLastIndexedCmd(0x1200), 3);
  // An index past the run's end changes nothing.
  EXPECT_TRUE(menu->DeleteIndexedCmdItem(0x1200, 5));
  EXPECT_EQ(Ids(*menu), (std::vector<UINT>{0x5000, 0x1200, 0x1201, 0x1202}));
  EXPECT_TRUE(menu->DeleteIndexedCmd(0x1200));
  EXPECT_EQ(Ids(*menu), (std::vector<UINT>{0x5000}));
  EXPECT_EQ(menu->FindFirstIndexedCmd(0x1200), 1);  // none: the item count
  menu->Destroy();
}

TEST_F(MenuItemsTest, IndexesAreCappedAt255) {
  XMenu* menu = MenuWith({});
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(menu->AddIndexedCmdItem(0x2000, XString("x"), 0));
  EXPECT_EQ(menu->GetMenuItemID(254), 0x20FEu);
  // From position 255 on the index stays at 255, so positions 255 and 299 share 0x2000 + 0xFF, yet
  // the count below still includes all 300 items.
  EXPECT_EQ(menu->GetMenuItemID(255), 0x20FFu);
  EXPECT_EQ(menu->GetMenuItemID(299), 0x20FFu);
  EXPECT_EQ(menu->GetIndexedCmdCount(0x2000), 300);
  menu->Destroy();
}

TEST_F(MenuItemsTest, AMenuIsBuiltFromAStringList) {
  XMenu* menu = MenuWith({0x7000});
  // The three strings go after the existing item and take ids upwards from 0x1300. The text getter
  // further down returns the length, 5 for "Gamma".
  ASSERT_TRUE(menu->BuildMenuFromStringList(246, 0x1300));
  EXPECT_EQ(Ids(*menu), (std::vector<UINT>{0x7000, 0x1300, 0x1301, 0x1302}));
  CString text;
  EXPECT_EQ(menu->GetIndexedItemString(0x1300, 2, text), 5);
  EXPECT_STREQ(text, "Gamma");
  menu->Destroy();
}

TEST_F(MenuItemsTest, OwnerDrawnMenusKeepTheirTextsAndAcceleratorTexts) {
  XMenu* menu = XMenu::Create(0xF3);  // "&Bold\tCtrl+B", "&Italic\tCtrl+I"
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->MakeItemsOwnerDraw());
  EXPECT_TRUE(menu->GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);
  // Only the part before the tab is replaced; the accelerator text "Ctrl+I" stays with the item.
  ASSERT_TRUE(menu->SetItemString(1, XString("&Slanted"), 0));
  CString text;
  menu->GetItemCString(1, text, 0, 0);
  EXPECT_STREQ(text, "&Slanted\tCtrl+I");
  // With both flags set, the mnemonic's ampersand and the accelerator text are left out of the
  // result.
  menu->GetItemCString(1, text, 1, 1);
  EXPECT_STREQ(text, "Slanted");
  // Inserting keeps the texts in step with the positions; empty is a separator.
  ASSERT_TRUE(menu->InsertItemByPosition(1, 0, XString(""), 0));
  EXPECT_TRUE(menu->IsItemSeparator(1));
  EXPECT_TRUE(menu->GetMenuState(1, MF_BYPOSITION) & MF_OWNERDRAW);
  menu->GetItemCString(2, text, 0, 0);
  EXPECT_STREQ(text, "&Slanted\tCtrl+I");
  // Matching ignores case: 's' finds "&Slanted", now at 2 because the separator went in at 1. No
  // match gives -1.
  EXPECT_EQ(menu->FindMnemonic('s'), 2);
  EXPECT_EQ(menu->FindMnemonic('B'), 0);
  EXPECT_EQ(menu->FindMnemonic('z'), -1);
  menu->Destroy();
}

TEST_F(MenuItemsTest, SeparatorsMeasureHalfTheCustomMinimumHeight) {
  XMenu* menu = MenuWith({0x6001, 0, 0x6002});
  ASSERT_TRUE(menu->MakeItemsOwnerDraw());
  // MeasureItem is called directly here, so the test fills in the item data that Windows would
  // otherwise pass with its measure message.
  MEASUREITEMSTRUCT separator{ODT_MENU, 0, 0, 0, 0, menu->GetMenuItemData(1)};
  MEASUREITEMSTRUCT item{ODT_MENU, 0, 0x6001, 0, 0, menu->GetMenuItemData(0)};
  menu->MeasureItem(&separator);
  menu->MeasureItem(&item);
  EXPECT_EQ(separator.itemHeight, item.itemHeight);  // a text line without a look
  EXPECT_GT(item.itemWidth, separator.itemWidth);
  LOGFONTA font{};
  font.lfHeight = 12;
  std::strcpy(font.lfFaceName, "Tahoma");
  // The custom minimum height of 20 makes a separator 20 / 2 = 10 high, while a text item may grow
  // beyond 20.
  ASSERT_TRUE(menu->SetWinCustomPopup(&font, 100, 20, nullptr, nullptr, nullptr));
  menu->MeasureItem(&separator);
  EXPECT_EQ(separator.itemHeight, 10u);
  menu->MeasureItem(&item);
  EXPECT_GE(item.itemHeight, 20u);
  menu->Destroy();
}

TEST_F(MenuItemsTest, DoubledAmpersandsAreCutAt254) {
  XString text("Salt & Pepper");
  XDoubleAmpersands(text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Text()), text.Length()), "Salt && Pepper");
  // Doubling would give 400 characters; the cut at 254 leaves 127 whole pairs.
  std::string many(200, '&');
  XString all(many.c_str());
  XDoubleAmpersands(all);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(all.Text()), all.Length()), std::string(254, '&'));
}

TEST_F(MenuItemsTest, PopupPointPutsTheChosenItemUnderThePoint) {
  XMenu* menu = MenuWith({0x6001});
  POINT out;
  // XPoint holds the vertical value first, so {100, 200} becomes x = 200 - 1 and y = 100 - 1. With
  // the last argument 1, y also rises by three menu rows to bring item 3 to the point; with 0, the
  // item number has no effect.
  menu->CalcPopupPoint(XPoint{100, 200}, out, 3, 1);
  EXPECT_EQ(out.x, 199);
  EXPECT_EQ(out.y, 99 - 3 * ::GetSystemMetrics(SM_CYMENU));
  menu->CalcPopupPoint(XPoint{100, 200}, out, 3, 0);
  EXPECT_EQ(out.y, 99);
  menu->Destroy();
}

TEST_F(MenuItemsTest, AnInstalledMenuIsDestroyedOnlyAfterItIsRemoved) {
  XMenuBar* bar = XMenuBar::Create();
  ASSERT_NE(bar, nullptr);
  XMenu* format = bar->InsertMenuByID(0xF3, -1);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->GetOwnerCount(), 1);
  format->Destroy();  // owned: nothing happens
  EXPECT_EQ(bar->GetMenu(0xF3), format);
  // The bar passes the command on to the submenu that holds it, so the change shows in the Format
  // menu itself.
  EXPECT_TRUE(bar->EnableItem(0xC105, FALSE));
  EXPECT_FALSE(format->IsItemEnabled(0));
  // Removal hands the menu back and drops its owner count to 0; only then does Destroy take
  // effect.
  EXPECT_EQ(bar->RemoveMenuByID(0xF3), format);
  EXPECT_EQ(format->GetOwnerCount(), 0);
  EXPECT_EQ(bar->GetMenu(0xF3), nullptr);
  format->Destroy();
  // The map goes with its last menu, although the bar still exists at this point.
  EXPECT_EQ(XGetFrameworkGlobals()->fMenuMap, nullptr);
  bar->Destroy();
}

TEST_F(MenuItemsTest, ACloneCopiesItemsStatesAndAccelerators) {
  XMenu* format = XMenu::Create(0xF3);
  format->MarkItemByCmd(0xC106, 1);
  // The copy's text loses the ampersand and "Ctrl+B", but its accelerator table still has the
  // entry for 0xC105.
  XMenu* copy = format->Clone(901, 1, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Ids(*copy), (std::vector<UINT>{0xC105, 0xC106}));
  CString text;
  copy->GetItemCString(0, text, 0, 0);
  EXPECT_STREQ(text, "Bold");
  EXPECT_TRUE(copy->IsItemMarked(1));
  ACCEL found{};
  EXPECT_TRUE(copy->GetAccelerator(0xC105, found));
  copy->Destroy();
  format->Destroy();
}

bool gScrolls = true;
bool FakeSystemScrolls() { return gScrolls; }

TEST_F(MenuItemsTest, LongMenusBreakIntoColumnsOnlyOnSystemsThatDoNotScroll) {
  auto saved = XMenu::s_pfnSystemScrollsMenus;
  // The hook is static and so shared by all menus; the saved pointer is put back at the end for
  // the tests that follow.
  XMenu::s_pfnSystemScrollsMenus = &FakeSystemScrolls;
  // Rows that fit on the screen: a height of 1080 with rows of 20 + 1 gives 51. The menu then gets
  // 54 items, and the single break falls on position 51, the first row that does not fit.
  int perColumn = ::GetSystemMetrics(SM_CYSCREEN) / (::GetSystemMetrics(SM_CYMENU) + ::GetSystemMetrics(SM_CYBORDER));
  XMenu* menu = MenuWith({});
  for (int i = 0; i < perColumn + 3; ++i) menu->AddItem(0x3000 + static_cast<UINT>(i), XString("Row"), 0);
  auto breaks = [&] {
    std::vector<int> at;
    for (UINT pos = 0; pos < menu->GetMenuItemCount(); ++pos)
      if (menu->GetMenuState(pos, MF_BYPOSITION) & MF_MENUBARBREAK) at.push_back(static_cast<int>(pos));
    return at;
  };
  gScrolls = true;
  menu->CalcMenuBreaks();
  EXPECT_TRUE(breaks().empty());
  gScrolls = false;
  menu->CalcMenuBreaks();
  EXPECT_EQ(breaks(), (std::vector<int>{perColumn}));
  // Shrunk again: the break goes.
  for (int i = 0; i < 4; ++i) menu->DeleteItemByPosition(0);
  // Four deletions leave one row fewer than fits, 50 in the example, so recalculating must also
  // clear a break set earlier.
  menu->CalcMenuBreaks();
  EXPECT_TRUE(breaks().empty());
  menu->Destroy();
  XMenu::s_pfnSystemScrollsMenus = saved;
}

}  // namespace
