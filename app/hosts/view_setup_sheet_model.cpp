// The view setup sheet's rules (view_setup_sheet_model.h).
#include "view_setup_sheet_model.h"

#include <algorithm>
#include <cstring>

namespace tabulo::hosts {
namespace {

// Indexed by the SetupView value, so the order must match the enum. Each field takes six bytes, a
// length and up to five characters: 4 to 9, 10 to 15 and 16 to 21, which ends just before the
// style byte at 22.
constexpr int kLayoutKeyOffset[] = {4, 10, 16};
// Item n of the style menu (from 1) stores code kStyleCodes[n - 1].
constexpr int kStyleCodes[] = {4, 3, 2, 1, 8, 5, 0, 6, 7};
constexpr int kStyleItems = int(sizeof kStyleCodes / sizeof kStyleCodes[0]);

// Only the bytes the length counts are compared, so leftovers behind a short key do not matter. A
// length over 5 matches nothing, not even itself, which keeps memcmp inside the array.
bool SameKey(const LayoutKey& a, const LayoutKey& b) {
  return a[0] == b[0] && a[0] <= 5 && std::memcmp(a.data() + 1, b.data() + 1, a[0]) == 0;
}

}  // namespace

LayoutKey ViewLayoutKey(const uint8_t record[kViewSetupSize], SetupView view) {
  LayoutKey key{};
  const uint8_t* stored = record + kLayoutKeyOffset[int(view)];
  // A length beyond the field is no key at all.
  if (stored[0] <= 5) std::memcpy(key.data(), stored, size_t(stored[0]) + 1);
  return key;
}

void SetViewLayoutKey(uint8_t record[kViewSetupSize], SetupView view, const LayoutKey& key) {
  uint8_t* stored = record + kLayoutKeyOffset[int(view)];
  // Clearing the whole field first leaves no tail of a longer old key, and turns a key of invalid
  // length into the empty key.
  std::memset(stored, 0, 6);
  if (key[0] <= 5) std::memcpy(stored, key.data(), size_t(key[0]) + 1);
}

int StyleCodeOfMenuItem(int item) { return item >= 1 && item <= kStyleItems ? kStyleCodes[item - 1] : 0; }

int MenuItemOfStyleCode(int code) {
  // Code 0 (the menu's seventh item) is no style a record keeps.
  if (code < 1) return 0;
  // Code 8 sits at index 4 and so gives item 5; code 9 is not in the table and gives 0.
  for (int item = 1; item <= kStyleItems; ++item)
    if (kStyleCodes[item - 1] == code) return item;
  return 0;
}

int StyleDescriptionEntry(int code) { return code <= 1 ? 0 : code - 1; }

int LayoutItemOfKey(const LayoutKey& key, const std::vector<LayoutKey>& layouts) {
  if (key[0] == 0) return kNoLayoutItem;
  for (size_t index = 0; index < layouts.size(); ++index)
    if (SameKey(layouts[index], key)) return kFirstLayoutItem + int(index);
  return kNoLayoutItem;
}

LayoutKey KeyOfLayoutItem(int item, const std::vector<LayoutKey>& layouts) {
  const int index = item - kFirstLayoutItem;
  // The separator, item 2, gives index -1; the sign is tested before the cast, which would turn it
  // into a huge number.
  return index >= 0 && size_t(index) < layouts.size() ? layouts[size_t(index)] : LayoutKey{};
}

bool LayoutItemChoosable(SetupView view, int item, size_t layoutCount) {
  if (item == kNoLayoutItem) return view != SetupView::kForm;
  return item >= kFirstLayoutItem && size_t(item - kFirstLayoutItem) < layoutCount;
}

std::vector<ViewSortRow> ViewSortRows(const std::vector<uint8_t>& options) {
  std::vector<ViewSortRow> rows;
  // One pass for each group keeps the entry order within it: options {0x00, 0x08, 0x00, 0x08} give
  // entries 1, 3, 0, 2.
  for (bool marked : {true, false})
    for (size_t entry = 0; entry < options.size(); ++entry)
      if (((options[entry] & kViewSortSecondFlag) != 0) == marked) rows.push_back({entry, marked});
  return rows;
}

}  // namespace tabulo::hosts
