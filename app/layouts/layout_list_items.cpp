// Keeping a window's layout list current (layout_list_items.h).
#include "layout_list_items.h"

#include <cstring>

#include "key_schema.h"
#include "layout_keys.h"
#include "layout_requests.h"
#include "node_cursor.h"
#include "sharing/guest_locks.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::layout {
namespace {

constexpr uint8_t kHiddenMark = 2;

// The name below a layout's data or list entry; false when the node is gone.
bool ReadNameBelow(int16_t slot, const core::StoreKey nodeKey, const std::string& defaultName, std::string* name) {
  core::NodeCursor node(slot, nodeKey);
  if (!node.open()) return false;
  uint8_t value[256] = {};
  name->clear();
  if (core::StoreGet(node.slot(), core::KeyOfByte(kNameItem), value)) name->assign(reinterpret_cast<const char*>(value + 1), value[0]);
  if (name->empty()) *name = defaultName;
  return true;
}

bool HiddenMarkStored(int16_t slot, const core::StoreKey listKey) {
  core::NodeCursor entry(slot, listKey);
  return entry.open() && core::StoreKeyExists(entry.slot(), core::KeyOfByte(kHiddenMark));
}

// Where a guest's window sets its own copies of list entries aside (their
// change counters tell which publish each layout copy holds) while the
// file's list is copied in.
constexpr uint8_t kSetAsideBranch = 0xF1;
// A reader's lock of the file's names: it waits only for a change under way.
constexpr uint8_t kReaderLockKind = 0;

// A window reading copies of the layouts (a guest's): the file's names 4/1
// and order 4/3 are copied into the window's slot under the host's lock of
// 4/1, given back at once, so that a layout being added or renamed is seen
// whole or not at all; the list is read from the copies, which then go.
// False, the list untouched, when the lock or a copy was refused.
bool RebuildFromCopies(LayoutNameList* list, WindowLayout* layout, const CurrentLayoutView& current,
                       const std::string& defaultName, int16_t* number) {
  const int16_t own = layout->layoutSlot, file = layout->fileSlot;
  core::StoreKey names, order, aside;
  core::KeyJoin2(names, core::KeyOfByte(4), core::KeyOfByte(1));
  LayoutOrderKey(order);
  core::KeyJoin2(aside, core::KeyOfByte(4), core::KeyOfByte(kSetAsideBranch));
  if (!core::StoreCopyTree(own, names, own, aside, false)) return false;
  // Only a host keeps locks.
  const bool hosted = core::KindOfSlot(file) == core::kSlotHosted;
  bool copied = !hosted || core::sharing::HostLockKey(file, names, kReaderLockKind);
  if (copied) {
    copied = core::StoreCopyTree(file, names, own, names, false) && core::StoreCopyTree(file, order, own, order, false);
    if (hosted) core::sharing::HostUnlockKey(file, names);
  }
  LayoutNameList read;
  if (copied) RebuildLayoutList(&read, own, current, defaultName, number);
  // The window's own entries back (none set aside removes the copy).
  const bool restored = core::StoreCopyTree(own, aside, own, names, false);
  const int16_t cleared = core::FirstFailure(core::IgnoreMissing(core::StoreDelete(own, order)),
                                             core::IgnoreMissing(core::StoreDelete(own, aside)));
  core::ShowStoreFailure(cleared, own);
  if (!copied || !restored) return false;
  *list = std::move(read);
  return true;
}

}  // namespace

void RebuildWindowLayoutList(WindowLayoutList* owner, WindowLayout* layout, const std::string& defaultName) {
  CurrentLayoutView current;
  current.key = layout->key;
  current.changed = layout->changed;
  current.viewFlags = layout->settings.viewFlags;
  int16_t number = 0;
  if (layout->layoutSlot != layout->fileSlot) {
    // Refused: the list stays as it was, still to be made at the next use.
    if (!RebuildFromCopies(&owner->list, layout, current, defaultName, &number)) {
      owner->stale = true;
      return;
    }
  } else {
    RebuildLayoutList(&owner->list, layout->fileSlot, current, defaultName, &number);
  }
  if (number > 0) layout->number = number;
  layout->layoutCount = int16_t(owner->list.items.size());
  owner->built = true;
  owner->stale = false;
}

const LayoutNameList& CurrentLayoutList(WindowLayoutList* owner, WindowLayout* layout, const std::string& defaultName) {
  if (!owner->built || owner->stale) RebuildWindowLayoutList(owner, layout, defaultName);
  return owner->list;
}

void UpdateLayoutListItem(WindowLayoutList* owner, WindowLayout* layout, const uint8_t* key, int number, bool remove,
                          const std::string& defaultName) {
  if (!owner->built || layout->layoutCount == 0) return;
  std::vector<LayoutListItem>& items = owner->list.items;
  if (size_t(layout->layoutCount) == items.size() + 1) items.push_back(LayoutListItem{true, "?"});
  if (items.size() != size_t(layout->layoutCount) || number < 1 || number > layout->layoutCount || !IsShortKey(key)) {
    RebuildWindowLayoutList(owner, layout, defaultName);
    return;
  }
  if (remove) {
    items.erase(items.begin() + (number - 1));
    return;
  }
  LayoutListItem item;
  core::StoreKey source;
  bool read = false;
  if (layout->lockHeld && core::KeyCompare(key, layout->key)) {
    read = LayoutDataKey(key, source) && ReadNameBelow(layout->layoutSlot, source, defaultName, &item.name);
    item.shown = (layout->settings.viewFlags & kViewHidden) == 0;
  } else if (LayoutListEntryKey(key, source)) {
    // Under the host's lock of the names, so that a rename under way is not
    // half read; refused, the item stays as it is.
    core::StoreKey names;
    core::KeyJoin2(names, core::KeyOfByte(4), core::KeyOfByte(1));
    const bool hosted = core::KindOfSlot(layout->fileSlot) == core::kSlotHosted;
    if (!hosted || core::sharing::HostLockKey(layout->fileSlot, names, kReaderLockKind)) {
      read = ReadNameBelow(layout->fileSlot, source, defaultName, &item.name);
      item.shown = !HiddenMarkStored(layout->fileSlot, source);
      if (hosted) core::sharing::HostUnlockKey(layout->fileSlot, names);
    }
  }
  if (read) items[size_t(number - 1)] = std::move(item);
}

std::string GetLayoutNameInList(WindowLayoutList* owner, WindowLayout* layout, const uint8_t* key, int number,
                                const std::string& defaultName) {
  if (key != nullptr) {
    if (!IsShortKey(key)) return "";
    if (core::KeyCompare(key, layout->key)) {
      number = layout->number;
    } else {
      uint8_t asked[8] = {};
      std::memcpy(asked, key, key[0] + 1u);
      number = GetLayoutNumberByKey(layout->fileSlot, asked);
      if (!core::KeyCompare(asked, key)) return "";
    }
  }
  if (number < 1 || number > layout->layoutCount) return "";
  const LayoutNameList& list = CurrentLayoutList(owner, layout, defaultName);
  return size_t(number) <= list.items.size() ? list.items[size_t(number - 1)].name : "";
}

bool IsLayoutShownInMenu(WindowLayoutList* owner, WindowLayout* layout, int number, const std::string& defaultName) {
  if (number < 1 || number > layout->layoutCount) return false;
  const LayoutNameList& list = CurrentLayoutList(owner, layout, defaultName);
  return size_t(number) <= list.items.size() && list.items[size_t(number - 1)].shown;
}

}  // namespace tabulo::layout
