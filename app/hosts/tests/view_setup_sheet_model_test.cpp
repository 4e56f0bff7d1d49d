// The view setup sheet's rules: the style menu against its table, the
// layout pop-ups and the record's fields for each page.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "view_setup_sheet_model.h"

namespace tabulo::hosts {
namespace {

TEST(ViewSetupSheet, TheStyleMenuAndTheStoredCodes) {
  // item, the code it stores, the item that code selects again.
  struct Row {
    int item, code, shownItem;
  };
  const Row rows[] = {{1, 4, 1}, {2, 3, 2}, {3, 2, 3}, {4, 1, 4}, {5, 8, 5},
                      {6, 5, 6}, {7, 0, 0}, {8, 6, 8}, {9, 7, 9}, {0, 0, 0}, {10, 0, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(StyleCodeOfMenuItem(row.item), row.code) << "item " << row.item;
    EXPECT_EQ(MenuItemOfStyleCode(StyleCodeOfMenuItem(row.item)), row.shownItem) << "item " << row.item;
  }
  // Codes the record may hold: 1 to 9 each select one item, the others none.
  const int itemOfCode[] = {0, 4, 3, 2, 1, 6, 8, 9, 5, 0, 0};
  for (int code = 0; code <= 10; ++code) EXPECT_EQ(MenuItemOfStyleCode(code), itemOfCode[code]) << "code " << code;
  EXPECT_EQ(MenuItemOfStyleCode(-1), 0);
  EXPECT_EQ(MenuItemOfStyleCode(255), 0);
  const int entryOfCode[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int code = 0; code <= 9; ++code) EXPECT_EQ(StyleDescriptionEntry(code), entryOfCode[code]) << "code " << code;
}

TEST(ViewSetupSheet, LayoutPopUpItems) {
  const std::vector<LayoutKey> layouts = {{1, 1}, {1, 2}, {2, 1, 7}, {1, 9}};
  struct Row {
    LayoutKey key;
    int item;
  };
  const Row rows[] = {
      {{0}, kNoLayoutItem}, {{1, 1}, 3}, {{1, 2}, 4}, {{2, 1, 7}, 5}, {{1, 9}, 6},
      {{1, 5}, kNoLayoutItem},     // a layout deleted since
      {{2, 1, 8}, kNoLayoutItem},  // same length, other bytes
      {{1, 7}, kNoLayoutItem},     // the tail of a longer key
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LayoutItemOfKey(row.key, layouts), row.item) << int(row.key[0]) << " " << int(row.key[1]);
    if (row.item != kNoLayoutItem) {
      EXPECT_EQ(KeyOfLayoutItem(row.item, layouts), row.key);
    }
  }
  for (int item : {0, 1, 2, 7, 100}) EXPECT_EQ(KeyOfLayoutItem(item, layouts), LayoutKey{}) << item;

  struct Choice {
    SetupView view;
    int item;
    bool choosable;
  };
  const Choice choices[] = {
      {SetupView::kTable, 1, true},  {SetupView::kSearch, 1, true}, {SetupView::kForm, 1, false},
      {SetupView::kTable, 2, false}, {SetupView::kForm, 2, false},  {SetupView::kForm, 3, true},
      {SetupView::kForm, 6, true},   {SetupView::kForm, 7, false},  {SetupView::kTable, 0, false},
  };
  for (const Choice& c : choices)
    EXPECT_EQ(LayoutItemChoosable(c.view, c.item, layouts.size()), c.choosable) << int(c.view) << " " << c.item;
}

TEST(ViewSetupSheet, EachPageKeepsItsKeyInItsField) {
  // The record with distinct bytes everywhere: writing one view's key
  // changes its six bytes only.
  uint8_t record[kViewSetupSize];
  for (int i = 0; i < kViewSetupSize; ++i) record[i] = uint8_t(0xA0 + i);
  struct Row {
    SetupView view;
    int offset;
  };
  const Row rows[] = {{SetupView::kTable, 4}, {SetupView::kForm, 10}, {SetupView::kSearch, 16}};
  for (const Row& row : rows) {
    uint8_t changed[kViewSetupSize];
    std::memcpy(changed, record, sizeof changed);
    SetViewLayoutKey(changed, row.view, {2, 0x11, 0x22});
    for (int i = 0; i < kViewSetupSize; ++i) {
      const bool inside = i >= row.offset && i < row.offset + 6;
      const uint8_t expected = !inside ? record[i] : (i == row.offset ? 2 : i == row.offset + 1 ? 0x11 : i == row.offset + 2 ? 0x22 : 0);
      EXPECT_EQ(changed[i], expected) << "view " << int(row.view) << " byte " << i;
    }
    EXPECT_EQ(ViewLayoutKey(changed, row.view), (LayoutKey{2, 0x11, 0x22}));
    SetViewLayoutKey(changed, row.view, LayoutKey{});
    EXPECT_EQ(ViewLayoutKey(changed, row.view), LayoutKey{});
  }
  // A stored length beyond five bytes reads as no key.
  record[4] = 6;
  EXPECT_EQ(ViewLayoutKey(record, SetupView::kTable), LayoutKey{});
}

TEST(ViewSetupSheet, SortListPutsTheSecondFlagFirst) {
  struct Case {
    std::vector<uint8_t> options;
    std::vector<std::pair<size_t, bool>> rows;  // entry, marked
  };
  const Case cases[] = {
      {{}, {}},
      {{0x00, 0x02, 0x00}, {{0, false}, {1, false}, {2, false}}},
      {{0x08, 0x0A, 0x18}, {{0, true}, {1, true}, {2, true}}},
      {{0x00, 0x08, 0x02, 0x0C, 0x10}, {{1, true}, {3, true}, {0, false}, {2, false}, {4, false}}},
      {{0x07, 0xF7, 0xFF}, {{2, true}, {0, false}, {1, false}}},  // only bit 3 counts
  };
  for (const Case& c : cases) {
    std::vector<std::pair<size_t, bool>> rows;
    for (const ViewSortRow& row : ViewSortRows(c.options)) rows.emplace_back(row.entry, row.marked);
    EXPECT_EQ(rows, c.rows) << c.options.size() << " entries";
  }
}

}  // namespace
}  // namespace tabulo::hosts
