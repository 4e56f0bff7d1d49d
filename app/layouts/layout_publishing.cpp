// Publishing a layout's list entry and data (layout_publishing.h).
#include "layout_publishing.h"

#include <cstring>

#include "core/byte_order.h"
#include "os/engine_errors.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_records.h"
#include "node_cursor.h"
#include "sharing/guest_locks.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "window_layout.h"

namespace tabulo::layout {

// A key that gives no list entry, an absent entry, an absent item and an item shorter than two
// bytes all read as 0x3FFF, so a caller cannot tell them from a stored 0x3FFF.
uint16_t GetLayoutChangeCounter(int16_t slot, const uint8_t* layoutKey) {
  core::StoreKey listKey;
  if (!LayoutListEntryKey(layoutKey, listKey)) return kFirstChangeCounter;
  core::NodeCursor entry(slot, listKey);
  uint8_t bytes[8] = {};
  uint16_t length = 0;
  if (!entry.open() || !core::StoreGetData(entry.slot(), core::KeyOfByte(kChangeCounterItem), bytes, &length) ||
      length < 2)
    return kFirstChangeCounter;
  return ReadBig16(bytes);
}

bool GetLayoutChangeCounterLocked(int16_t slot, const uint8_t* layoutKey, uint16_t* counter) {
  core::StoreKey listKey;
  // The lock is taken only for a hosted slot whose key gives a list entry. In the other cases the
  // read goes ahead unlocked and the result is true.
  const bool guest = core::KindOfSlot(slot) == core::kSlotHosted && LayoutListEntryKey(layoutKey, listKey);
  // A refused lock leaves *counter unwritten.
  if (guest && !core::sharing::HostLockKey(slot, listKey, 0)) return false;
  *counter = GetLayoutChangeCounter(slot, layoutKey);
  if (guest) core::sharing::HostUnlockKey(slot, listKey);
  return true;
}

namespace {

// SyncLayoutListEntry calls this with the entry's lock held when the file is hosted. Everything is
// read first (name, settings, old counter), then the entry is opened for writing.
int16_t WriteListEntry(int16_t fileSlot, int16_t layoutSlot, const uint8_t* layoutKey, const uint8_t* dataKey,
                       const uint8_t* listKey) {
  core::NodeCursor data(layoutSlot, dataKey);
  if (!data.open()) return kEngineNoErr;  // nothing to publish
  uint8_t name[256] = {1, '?'};
  // Names are a length byte followed by the characters. A failed read or an empty name sets both
  // bytes again, so nothing the read left in the buffer gets published.
  if (!core::StoreGet(data.slot(), core::KeyOfByte(kNameItem), name) || name[0] == 0) {
    name[0] = 1;
    name[1] = '?';
  }
  LayoutSettings settings;
  // Settings that cannot be read count as not hidden.
  const bool hidden = ReadLayoutSettings(layoutSlot, layoutKey, &settings) && (settings.viewFlags & kViewHidden) != 0;
  // A list entry without a counter starts again at the first counter.
  bool counted = false;
  {
    // Asked separately because GetLayoutChangeCounter gives 0x3FFF for an absent counter too:
    // raising that by one would start a new entry at 0x4000 instead of 0x3FFF.
    core::NodeCursor existing(fileSlot, listKey);
    counted = existing.open() && core::StoreKeyExists(existing.slot(), core::KeyOfByte(kChangeCounterItem));
  }
  // The cast makes 0xFFFF wrap to 0.
  const uint16_t counter = counted ? uint16_t(GetLayoutChangeCounter(fileSlot, layoutKey) + 1) : kFirstChangeCounter;
  core::NodeCursor entry(fileSlot, listKey, core::NodeCursor::Missing::kCreate);
  if (!entry.open()) return entry.error();
  uint8_t word[2];
  WriteBig16(word, counter);
  // The first error ends the writing with no rollback, so a failure at the name leaves the raised
  // counter stored.
  if (int16_t error = core::StorePutData(entry.slot(), core::KeyOfByte(kChangeCounterItem), word, 2)) return error;
  if (int16_t error = core::StorePut(entry.slot(), core::KeyOfByte(kNameItem), name)) return error;
  if (hidden) return core::StorePutKey(entry.slot(), core::KeyOfByte(kHiddenMarkItem));
  // A layout that was already visible has no mark to delete, and that must not count as an error.
  return IgnoreMissing(core::StoreDelete(entry.slot(), core::KeyOfByte(kHiddenMarkItem)));
}

}  // namespace

int16_t SyncLayoutListEntry(int16_t fileSlot, int16_t layoutSlot, const uint8_t* layoutKey) {
  core::StoreKey dataKey, listKey;
  // Both keys are built before the lock is asked for, so a bad key returns with nothing to unlock.
  if (!LayoutDataKey(layoutKey, dataKey) || !LayoutListEntryKey(layoutKey, listKey)) return kErrBadParameter;
  // A guest's read, raise and write of the counter is one step for the
  // others: they read it under the same lock.
  const bool guest = core::KindOfSlot(fileSlot) == core::kSlotHosted;
  constexpr uint8_t kEntryWriteLock = 2;
  if (guest && !core::sharing::HostLockKey(fileSlot, listKey, kEntryWriteLock)) return kErrWriteFailed;
  const int16_t error = WriteListEntry(fileSlot, layoutSlot, layoutKey, dataKey, listKey);
  if (guest) core::sharing::HostUnlockKey(fileSlot, listKey);
  return error;
}

// The list entry goes first, so when the copy fails the counter in the file has already been
// raised.
int16_t PublishLayout(int16_t fileSlot, int16_t layoutSlot, const uint8_t* layoutKey) {
  if (int16_t error = SyncLayoutListEntry(fileSlot, layoutSlot, layoutKey)) return error;
  // With one slot for both, the data already stands in the file.
  if (fileSlot == layoutSlot) return kEngineNoErr;
  core::StoreKey dataKey;
  if (!LayoutDataKey(layoutKey, dataKey)) return kErrBadParameter;
  return core::StoreCopyTree(layoutSlot, dataKey, fileSlot, dataKey, false) ? int16_t(kEngineNoErr)
                                                                           : int16_t(kErrWriteFailed);
}

}  // namespace tabulo::layout
