// A layout's tab order index in its stored form.
#include "tab_order_index.h"

#include "core/byte_order.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::layout {
namespace {
constexpr uint8_t kEntryKind = 2;
}

// Opens the layout's data node and then its index node, and collects the entries in the store's
// order. A refused key, a missing node and an empty index all give an empty list, so callers can't
// tell them apart.
std::vector<TabOrderEntry> ReadTabOrderIndex(int16_t slot, const uint8_t* layoutKey) {
  std::vector<TabOrderEntry> entries;
  core::StoreKey dataKey;
  if (!LayoutDataKey(layoutKey, dataKey)) return entries;
  core::NodeCursor data(slot, dataKey);
  if (!data.open()) return entries;
  core::NodeCursor index(data.slot(), core::KeyOfByte(kTabOrderArea));
  if (!index.open()) return entries;
  core::StoreKey key;
  uint8_t bytes[1024];
  uint16_t length = 0;
  core::StoreSeekFirst(index.slot());
  while (core::StoreNextData(index.slot(), key, bytes, &length)) {
    // Both numbers together reach up to byte 4, so a shorter value is passed over.
    if (length < 5) continue;
    entries.push_back(TabOrderEntry{int16_t(ReadBig16(bytes + 1)), int16_t(ReadBig16(bytes + 3))});
  }
  return entries;
}

bool WriteTabOrderIndex(int16_t slot, const uint8_t* layoutKey, const std::vector<TabOrderEntry>& entries) {
  core::StoreKey dataKey;
  if (!LayoutDataKey(layoutKey, dataKey)) return false;
  core::NodeCursor data(slot, dataKey);
  if (!data.open()) return false;
  // Numbering restarts at 1 below, so entries of a longer old list would otherwise stay behind the
  // new ones.
  core::StoreDelete(data.slot(), core::KeyOfByte(kTabOrderArea));
  core::NodeCursor index(data.slot(), core::KeyOfByte(kTabOrderArea), core::NodeCursor::Missing::kCreate);
  if (!index.open()) return false;
  uint16_t position = 0;
  for (const TabOrderEntry& entry : entries) {
    // Object index 3 with repetition 1 is stored as 02 00 03 00 01.
    uint8_t value[5] = {kEntryKind};
    WriteBig16(value + 1, uint16_t(entry.objectIndex));
    WriteBig16(value + 3, uint16_t(entry.repetition));
    core::StoreKey key;
    // The position exists only in the key, the first entry getting 1.
    core::KeyFromNumber(key, ++position);
    core::StorePutData(index.slot(), key, value, sizeof value);
  }
  return true;
}

}  // namespace tabulo::layout
