// Reading the window's layout list from the file and making the layouts menu.
#include "layout_list.h"

#include "key_schema.h"
#include "layout_keys.h"
#include "layout_records.h"
#include "layout_requests.h"
#include "node_cursor.h"

namespace tabulo::layout {
namespace {

// The name and the hidden mark of one layout's list entry 4/1/L.
void ReadListEntry(int16_t slot, const uint8_t* key, const std::string& defaultName, LayoutListItem* item) {
  // Set before any read, so a layout whose entry can't be reached is still listed, shown and under
  // the default name.
  item->name.clear();
  item->shown = true;
  core::StoreKey entryKey;
  if (LayoutListEntryKey(key, entryKey)) {
    core::NodeCursor entry(slot, entryKey);
    if (entry.open()) {
      // A stored name is a length byte and up to 255 characters, which 256 bytes just hold.
      uint8_t value[256] = {};
      if (core::StoreGet(entry.slot(), core::KeyOfByte(kNameItem), value))
        item->name.assign(reinterpret_cast<const char*>(value + 1), value[0]);
      // The mark's presence alone hides the layout; its value is not read.
      item->shown = !core::StoreKeyExists(entry.slot(), core::KeyOfByte(2));
    }
  }
  if (item->name.empty()) item->name = defaultName;
}

}  // namespace

void RebuildLayoutList(LayoutNameList* list, int16_t slot, const CurrentLayoutView& current,
                       const std::string& defaultName, int16_t* currentNumber) {
  list->items.clear();
  if (currentNumber != nullptr) *currentNumber = 0;
  // The keys first: reading the entries moves the storage cursor the walk uses.
  std::vector<std::vector<uint8_t>> keys;
  ForEachLayoutKey(slot, [&](const uint8_t* key) {
    // The length byte is copied along with the key bytes: [2][1][0] gives 3 bytes.
    keys.emplace_back(key, key + key[0] + 1);
    return true;
  });
  for (const std::vector<uint8_t>& key : keys) {
    LayoutListItem item;
    ReadListEntry(slot, key.data(), defaultName, &item);
    bool isCurrent = current.key != nullptr && core::KeyCompare(key.data(), current.key);
    // Taken before the item is appended, hence the + 1: with two items listed already, the current
    // layout is number 3.
    if (isCurrent && currentNumber != nullptr) *currentNumber = int16_t(list->items.size() + 1);
    // Only the hidden flag comes from the window; the name stays the one read from the slot.
    if (isCurrent && current.changed) item.shown = (current.viewFlags & kViewHidden) == 0;
    list->items.push_back(std::move(item));
  }
}

int LayoutMenuIndexToListIndex(const LayoutNameList& list, int menuIndex, bool showAll) {
  int count = int(list.items.size());
  if (menuIndex < 0) return -1;
  if (showAll) return menuIndex < count ? menuIndex : -1;
  // With items shown, hidden, shown, menuIndex 1 passes index 0 (shown becomes 1), skips index 1
  // and returns 2.
  for (int i = 0, shown = 0; i < count; ++i) {
    if (!list.items[size_t(i)].shown) continue;
    if (shown++ == menuIndex) return i;
  }
  return -1;
}

int LayoutListIndexToMenuIndex(const LayoutNameList& list, int listIndex, bool showAll) {
  int count = int(list.items.size());
  if (listIndex < 0 || listIndex >= count) return -1;
  if (showAll) return listIndex;
  if (!list.items[size_t(listIndex)].shown) return -1;
  int before = 0;
  // Counting the shown items in front inverts the search above: in that same list, index 2 gives
  // menu position 1.
  for (int i = 0; i < listIndex; ++i) before += list.items[size_t(i)].shown ? 1 : 0;
  return before;
}

std::vector<LayoutMenuItem> LayoutMenuItems(const LayoutNameList& list, bool showAll, bool doubleAmpersands) {
  std::vector<LayoutMenuItem> menu;
  int position = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    const LayoutListItem& item = list.items[i];
    if (!item.shown && !showAll) continue;
    LayoutMenuItem entry;
    entry.listIndex = int(i);
    // A separator gets no command but still takes a position, because the index conversions count
    // it as a shown item too.
    if (item.name == "-") {
      entry.separator = true;
    } else {
      for (char c : item.name) {
        entry.text += c;
        // Windows menus take a single & as the mark of an access key, so "R&D" must become "R&&D"
        // to read correctly.
        if (c == '&' && doubleAmpersands) entry.text += '&';
      }
      // Position 2 gives 0x8602; from 255 on the command stays at 0x86FF, inside the menu's range.
      entry.command = uint16_t(kLayoutMenuFirstCommand + (position > 255 ? 255 : position));
    }
    menu.push_back(std::move(entry));
    ++position;
  }
  return menu;
}

}  // namespace tabulo::layout
