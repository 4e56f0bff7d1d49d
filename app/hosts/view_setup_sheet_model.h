// The rules of the view setup sheet, apart from its windows: the style
// menu and the stored style codes, the layout pop-ups of the three view
// pages and where each page's value lies in the 23-byte view setup record
// (plugin_view_setup.h).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin_view_setup.h"

namespace tabulo::hosts {

// The pages' positions in the record: the three layout keys, the sort
// mode, the style code.
enum class SetupView { kTable, kForm, kSearch };
constexpr int kViewSetupSortModeByte = 2, kViewSetupStyleByte = 22;

using LayoutKey = std::array<uint8_t, 6>;  // length-prefixed, at most 5 bytes

LayoutKey ViewLayoutKey(const uint8_t record[kViewSetupSize], SetupView view);
void SetViewLayoutKey(uint8_t record[kViewSetupSize], SetupView view, const LayoutKey& key);

// The style menu counts its items from 1; 0 is no item. A code the menu
// does not list selects none.
int StyleCodeOfMenuItem(int item);
int MenuItemOfStyleCode(int code);
// The entry (counted from 0) of the style descriptions for a code.
int StyleDescriptionEntry(int code);

// A view page's layout pop-up: item 1 no layout, item 2 a separator, then
// the document's layouts in their order. `layouts` are their keys.
constexpr int kNoLayoutItem = 1, kFirstLayoutItem = 3;
// The item that shows `key`: no layout for the empty key and for a key no
// layout has any more.
int LayoutItemOfKey(const LayoutKey& key, const std::vector<LayoutKey>& layouts);
// The key an item stands for: the empty key for no layout (and for the
// separator, which cannot be chosen).
LayoutKey KeyOfLayoutItem(int item, const std::vector<LayoutKey>& layouts);
// Whether the page lets the user choose the item: not the separator, and
// not "no layout" on the form page, which always names one.
bool LayoutItemChoosable(SetupView view, int item, size_t layoutCount);

// The sort page's list: the entries of the views' sort order whose second
// flag is set (bit 3 of the options byte) first, marked, then the others,
// each group in the order's own order. `options` is each entry's options
// byte, in entry order.
constexpr uint8_t kViewSortSecondFlag = 0x08;
struct ViewSortRow {
  size_t entry;  // counted from 0 in the order
  bool marked;
};
std::vector<ViewSortRow> ViewSortRows(const std::vector<uint8_t>& options);

}  // namespace tabulo::hosts
