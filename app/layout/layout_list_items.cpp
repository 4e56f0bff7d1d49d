// Keeping a window's layout list current (layout_list_items.h).
#include "layout_list_items.h"

#include <cstring>

#include "key_schema.h"
#include "layout_keys.h"
#include "layout_requests.h"
#include "node_cursor.h"

namespace tabulo::layout {
namespace {

// Only the presence of this item below a list entry counts; its value is not read.
constexpr uint8_t kHiddenMark = 2;

// The name below a layout's data or list entry; false when the node is gone.
bool ReadNameBelow(int16_t slot, const core::StoreKey nodeKey, const std::string& defaultName, std::string* name) {
  core::NodeCursor node(slot, nodeKey);
  if (!node.open()) return false;
  // One length byte and up to 255 characters, so the longest name fits.
  uint8_t value[256] = {};
  name->clear();
  if (core::StoreGet(node.slot(), core::KeyOfByte(kNameItem), value)) name->assign(reinterpret_cast<const char*>(value + 1), value[0]);
  // A missing or empty name still counts as read and shows the default; only a node that does not
  // open gives false.
  if (name->empty()) *name = defaultName;
  return true;
}

bool HiddenMarkStored(int16_t slot, const core::StoreKey listKey) {
  core::NodeCursor entry(slot, listKey);
  return entry.open() && core::StoreKeyExists(entry.slot(), core::KeyOfByte(kHiddenMark));
}

}  // namespace

// Also brings the window's layoutCount in line with the list, which UpdateLayoutListItem relies on
// to tell whether its rows still match.
void RebuildWindowLayoutList(WindowLayoutList* owner, WindowLayout* layout, const std::string& defaultName) {
  CurrentLayoutView current;
  current.key = layout->key;
  current.changed = layout->changed;
  current.viewFlags = layout->settings.viewFlags;
  int16_t number = 0;
  RebuildLayoutList(&owner->list, layout->fileSlot, current, defaultName, &number);
  // The number stays 0 when the rebuild reports none, and the window then keeps its old one.
  if (number > 0) layout->number = number;
  layout->layoutCount = int16_t(owner->list.items.size());
  owner->built = true;
  owner->stale = false;
}

const LayoutNameList& CurrentLayoutList(WindowLayoutList* owner, WindowLayout* layout, const std::string& defaultName) {
  if (!owner->built || owner->stale) RebuildWindowLayoutList(owner, layout, defaultName);
  return owner->list;
}

// Patches one row to spare a full rebuild. A list not built yet is left alone, as
// CurrentLayoutList builds it on first use.
void UpdateLayoutListItem(WindowLayoutList* owner, WindowLayout* layout, const uint8_t* key, int number, bool remove,
                          const std::string& defaultName) {
  if (!owner->built || layout->layoutCount == 0) return;
  std::vector<LayoutListItem>& items = owner->list.items;
  // A count one ahead of the rows is taken as a layout just added: with layoutCount 5 and 4 rows,
  // a placeholder makes the fifth. Any other mismatch goes to the rebuild below.
  if (size_t(layout->layoutCount) == items.size() + 1) items.push_back(LayoutListItem{true, "?"});
  if (items.size() != size_t(layout->layoutCount) || number < 1 || number > layout->layoutCount || !IsShortKey(key)) {
    RebuildWindowLayoutList(owner, layout, defaultName);
    return;
  }
  if (remove) {
    // layoutCount is not lowered here. Until the caller does so, the list looks one row short,
    // which the next update would take for an addition.
    items.erase(items.begin() + (number - 1));
    return;
  }
  LayoutListItem item;
  core::StoreKey source;
  bool read = false;
  // While the lock is held, the current layout's name comes from its own data and its visibility
  // from the window's settings; other layouts are read from the file's list entries.
  if (layout->lockHeld && core::KeyCompare(key, layout->key)) {
    read = LayoutDataKey(key, source) && ReadNameBelow(layout->layoutSlot, source, defaultName, &item.name);
    item.shown = (layout->settings.viewFlags & kViewHidden) == 0;
  } else {
    read = LayoutListEntryKey(key, source) && ReadNameBelow(layout->fileSlot, source, defaultName, &item.name);
    item.shown = !HiddenMarkStored(layout->fileSlot, source);
  }
  // If the node could not be read, the row keeps its previous content.
  if (read) items[size_t(number - 1)] = std::move(item);
}

std::string GetLayoutNameInList(WindowLayoutList* owner, WindowLayout* layout, const uint8_t* key, int number,
                                const std::string& defaultName) {
  // A key, when given, overrides the number passed in.
  if (key != nullptr) {
    if (!IsShortKey(key)) return "";
    if (core::KeyCompare(key, layout->key)) {
      number = layout->number;
    } else {
      // The lookup replaces an unlisted key with a listed neighbour, so it works on a copy. A copy
      // that comes back changed means the key is not listed, and no name is returned.
      uint8_t asked[8] = {};
      std::memcpy(asked, key, key[0] + 1u);
      number = GetLayoutNumberByKey(layout->fileSlot, asked);
      if (!core::KeyCompare(asked, key)) return "";
    }
  }
  if (number < 1 || number > layout->layoutCount) return "";
  const LayoutNameList& list = CurrentLayoutList(owner, layout, defaultName);
  // Checked again because fetching the list may have rebuilt it with a different number of rows.
  return size_t(number) <= list.items.size() ? list.items[size_t(number - 1)].name : "";
}

bool IsLayoutShownInMenu(WindowLayoutList* owner, WindowLayout* layout, int number, const std::string& defaultName) {
  if (number < 1 || number > layout->layoutCount) return false;
  const LayoutNameList& list = CurrentLayoutList(owner, layout, defaultName);
  return size_t(number) <= list.items.size() && list.items[size_t(number - 1)].shown;
}

}  // namespace tabulo::layout
