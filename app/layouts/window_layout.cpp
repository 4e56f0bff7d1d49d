// Opening, switching and unloading a window's layout.
#include "window_layout.h"

#include <cstring>

#include "key_schema.h"
#include "layout_keys.h"
#include "layout_publishing.h"
#include "layout_requests.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "sharing/guest_locks.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::layout {
namespace {

// 2/1: the layout shown last in the file.
void LastLayoutKey(core::StoreKey out) { core::KeyJoin2(out, core::KeyOfByte(2), core::KeyOfByte(1)); }

}  // namespace

void DefaultLayoutSettings(LayoutSettings* settings) {
  std::memset(settings, 0, sizeof *settings);
  settings->length = 15;
  settings->columnCount = 2;
  for (int16_t& margin : settings->margins) margin = 36;
}

bool ReadLayoutSettings(int16_t slot, const uint8_t* layoutKey, LayoutSettings* settings) {
  DefaultLayoutSettings(settings);
  core::StoreKey dataKey;
  if (!LayoutDataKey(layoutKey, dataKey)) return false;
  core::NodeCursor data(slot, dataKey);
  LayoutSettings stored = {};
  if (!data.open() || !core::StoreGetRecord(data.slot(), core::KeyOfByte(kSettingsItem), &stored, sizeof stored))
    return false;
  SwapLayoutSettings(&stored);
  *settings = stored;
  return true;
}

void ApplyViewFlagBit(uint16_t* flags, int bit, bool toggle, bool value) {
  uint16_t mask = uint16_t(1u << bit);
  if (toggle) value = !(*flags & mask);
  if (bit == 9 || bit == 14) *flags &= uint16_t(~(kViewListBit | kViewTableBit));
  if (bit == 14) mask = kViewListBit | kViewTableBit;
  if (value) *flags |= mask;
  else *flags &= uint16_t(~mask);
}

bool OpenWindowLayout(WindowLayout* layout, int16_t fileSlot, const uint8_t* key) {
  return OpenWindowLayoutCopy(layout, fileSlot, fileSlot, key);
}

bool OpenWindowLayoutCopy(WindowLayout* layout, int16_t fileSlot, int16_t copySlot, const uint8_t* key) {
  UnloadWindowLayout(layout);
  layout->fileSlot = fileSlot;
  layout->layoutSlot = copySlot;
  uint8_t chosen[8] = {};
  if (key != nullptr && key[0] > 0 && IsShortKey(key)) {
    std::memcpy(chosen, key, key[0] + 1);
  } else {
    core::StoreKey last;
    uint8_t stored[256] = {};
    LastLayoutKey(last);
    // The window's own keys: a guest's last layout is its own, not the host's.
    if (core::StoreGet(copySlot, last, stored) && stored[0] > 0 && IsShortKey(stored))
      std::memcpy(chosen, stored, stored[0] + 1);
    else
      std::memcpy(chosen, kFirstLayoutKey, sizeof kFirstLayoutKey);
  }
  layout->layoutCount = CountLayouts(fileSlot);
  if (layout->layoutCount == 0) return false;
  std::memset(layout->key, 0, sizeof layout->key);
  SwitchToLayout(layout, chosen);
  return layout->id >= 0;
}

void SwitchToLayout(WindowLayout* layout, uint8_t* key) {
  bool same = core::KeyCompare(key, layout->key) && key[0] > 0;
  if (same && layout->id >= 0) return;
  UnloadWindowLayout(layout);
  layout->number = GetLayoutNumberByKey(layout->fileSlot, key);
  std::memcpy(layout->key, key, key[0] + 1);
  // A copy that cannot be made leaves nothing loaded, as a missing layout.
  if (!RefreshLayoutCopy(layout, layout->key, false, !layout->lockHeld)) return;
  core::StoreKey dataKey;
  if (!LayoutDataKey(layout->key, dataKey) || !core::NodeCursor(layout->layoutSlot, dataKey).open()) return;
  ReadLayoutSettings(layout->layoutSlot, layout->key, &layout->settings);
  layout->id = LoadLayoutEntry(layout->layoutSlot, dataKey, core::KeyOfByte(kObjectArrayItem), false);
  if (layout->id < 0) layout->id = MakeLayoutEntry(layout->layoutSlot, dataKey, false, {});
  LoadLayoutParts(&layout->parts, layout->id, &layout->metrics);
  // Selection marks survive only inside an editing phase.
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layout->id, &count);
  for (int16_t i = 0; i < count; ++i) records[i].stateFlags &= uint8_t(~0x40);
  MarkWindowFieldRights(layout);
}

bool RefreshLayoutCopy(WindowLayout* layout, const uint8_t* key, bool fresh, bool lock) {
  if (layout->layoutSlot == layout->fileSlot) return true;
  core::StoreKey dataKey;
  if (!IsShortKey(key) || !LayoutDataKey(key, dataKey)) return false;
  if (!fresh && core::StoreKeyExists(layout->layoutSlot, dataKey)) return true;
  // A copy of a reader lock: it waits only for a publish under way.
  constexpr uint8_t kCopyLockKind = 0;
  // Only a host keeps locks; a local file's copy is this program's alone.
  lock = lock && core::KindOfSlot(layout->fileSlot) == core::kSlotHosted;
  if (lock && !core::sharing::HostLockKey(layout->fileSlot, dataKey, kCopyLockKind)) return false;
  // A layout deleted meanwhile leaves no copy behind. Its list entry comes
  // with it: the copy's change counter tells which publish it holds.
  core::StoreKey listKey;
  const bool copied = core::StoreCopyTree(layout->fileSlot, dataKey, layout->layoutSlot, dataKey, false) &&
                      LayoutListEntryKey(key, listKey) &&
                      core::StoreCopyTree(layout->fileSlot, listKey, layout->layoutSlot, listKey, false);
  if (lock) core::sharing::HostUnlockKey(layout->fileSlot, dataKey);
  return copied;
}

bool LayoutCopyIsCurrent(const WindowLayout& layout) {
  if (layout.layoutSlot == layout.fileSlot) return true;
  uint16_t published = 0;
  return GetLayoutChangeCounterLocked(layout.fileSlot, layout.key, &published) &&
         GetLayoutChangeCounter(layout.layoutSlot, layout.key) == published;
}

void DropLayoutCopy(WindowLayout* layout, const uint8_t* key) {
  core::StoreKey dataKey;
  if (layout->layoutSlot == layout->fileSlot || !IsShortKey(key) || !LayoutDataKey(key, dataKey)) return;
  // A copy the disk will not drop is shown again rather than lost: the
  // next fresh copy replaces it.
  core::ShowStoreFailure(core::IgnoreMissing(core::StoreDelete(layout->layoutSlot, dataKey)), layout->layoutSlot);
}

void MarkWindowFieldRights(WindowLayout* layout) {
  if (layout->id < 0 || !layout->fieldAccess) return;
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layout->id, &count);
  if (records != nullptr) MarkLayoutFieldRights(records, count, layout->fieldAccess);
}

void UnloadWindowLayout(WindowLayout* layout) {
  if (layout->id < 0) return;
  UnloadLayoutParts(&layout->parts);
  DisposeLayoutEntry(layout->id);
  layout->id = -1;
  layout->tableVariantActive = false;
}

void CloseWindowLayout(WindowLayout* layout, bool storeLast) {
  UnloadWindowLayout(layout);
  if (!storeLast || layout->key[0] == 0) return;
  core::StoreKey last;
  LastLayoutKey(last);
  // The layout the window showed last is where the next opening starts: one
  // the disk refused to note opens the file on the layout noted before.
  static_cast<void>(core::StorePut(layout->layoutSlot, last, layout->key));
}

bool AcquireLayoutObjects(WindowLayout* layout, LayoutObjectRecord** records, int16_t* count) {
  if (layout->id < 0 && layout->key[0] > 0) {
    uint8_t key[8];
    std::memcpy(key, layout->key, layout->key[0] + 1);
    layout->key[0] = 0;
    SwitchToLayout(layout, key);
  }
  *records = LookupLayoutEntry(layout->id, count);
  if (layout->id < 0) return false;
  ++layout->useCount;
  return true;
}

void ReleaseLayoutObjects(WindowLayout* layout, LayoutObjectRecord** records) {
  if (*records == nullptr && layout->useCount == 0) return;
  if (layout->useCount > 0) --layout->useCount;
  *records = nullptr;
}

}  // namespace tabulo::layout
