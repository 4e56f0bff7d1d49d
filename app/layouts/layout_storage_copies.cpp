// Copying and deleting whole layouts (layout_storage_copies.h).
#include "layout_storage_copies.h"

#include <vector>

#include "key_schema.h"
#include "layout_keys.h"
#include "layout_requests.h"
#include "node_cursor.h"
#include "storage_facade.h"

namespace tabulo::layout {
namespace {

using Key = std::vector<uint8_t>;

// The first byte is the length, so the copy takes that many bytes plus one and no longer depends
// on the buffer it was read from.
Key KeyBytes(const uint8_t* key) { return Key(key, key + key[0] + 1); }

}  // namespace

// Both the data node and a listed key are required. The null test must come first because the
// later tests read the key. The callback answers false at the match, and `listed` keeps the
// result.
bool IsStoredLayout(int16_t slot, const uint8_t* layoutKey) {
  core::StoreKey dataKey;
  if (layoutKey == nullptr || !IsShortKey(layoutKey) || layoutKey[0] == 0 || !LayoutDataKey(layoutKey, dataKey))
    return false;
  if (!core::NodeCursor(slot, dataKey).open()) return false;
  bool listed = false;
  ForEachLayoutKey(slot, [&](const uint8_t* key) { return !(listed = core::KeyCompare(key, layoutKey)); });
  return listed;
}

bool CopyLayoutData(int16_t slot, const uint8_t* fromKey, const uint8_t* toKey) {
  core::StoreKey from, to;
  if (!IsShortKey(fromKey) || !IsShortKey(toKey) || !LayoutDataKey(fromKey, from) || !LayoutDataKey(toKey, to))
    return false;
  return core::StoreCopyTree(slot, from, slot, to, false);
}

bool DeleteLayoutStorage(int16_t slot, const uint8_t* layoutKey) {
  if (!IsStoredLayout(slot, layoutKey)) return false;
  // The order's places and keys first: rewriting them moves the walk's cursor.
  std::vector<std::pair<Key, Key>> places;
  core::StoreKey orderKey;
  LayoutOrderKey(orderKey);
  {
    // This cursor lives only in the inner block. The rewriting below opens a fresh one.
    core::NodeCursor order(slot, orderKey);
    if (!order.open()) return false;
    core::StoreSeekFirst(order.slot());
    core::StoreKey place;
    uint8_t value[256];
    while (core::StoreNext(order.slot(), place, value)) places.emplace_back(KeyBytes(place), KeyBytes(value));
  }
  core::NodeCursor order(slot, orderKey);
  if (!order.open()) return false;
  // Each place from the deleted one on takes the key of the place after it;
  // the last place goes.
  size_t at = 0;
  while (at < places.size() && !core::KeyCompare(places[at].second.data(), layoutKey)) ++at;
  // With places 1:A, 2:B, 3:C, deleting B writes C to place 2 and then removes place 3, leaving
  // 1:A, 2:C. Deleting the last layout skips the loop and only removes its place.
  for (size_t i = at; i + 1 < places.size(); ++i)
    if (core::StorePut(order.slot(), places[i].first.data(), places[i + 1].second.data()) != 0) return false;
  if (IgnoreMissing(core::StoreDelete(order.slot(), places.back().first.data())) != kEngineNoErr) return false;
  core::StoreKey dataKey, listKey;
  // The results need no test here, as IsStoredLayout has already built the data key from the same
  // layout key.
  LayoutDataKey(layoutKey, dataKey);
  LayoutListEntryKey(layoutKey, listKey);
  if (IgnoreMissing(core::StoreDelete(slot, listKey)) != kEngineNoErr) return false;
  return IgnoreMissing(core::StoreDelete(slot, dataKey)) == kEngineNoErr;
}

}  // namespace tabulo::layout
