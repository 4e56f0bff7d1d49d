// What a host blanks of the values it sends its guests (hidden_values.h).
#include "sharing/hidden_values.h"

#include <algorithm>
#include <cstring>

#include "cache/block_cache.h"
#include "node_cursor.h"
#include "sharing/host_state.h"
#include "store_cursor.h"
#include "tree/entry_codec.h"

namespace tabulo::core::sharing {
namespace {

bool gHasRule = false;
HiddenValueRule gRule;

bool SameNode(int16_t a, int16_t b) { return CStoreCursor(a).SamePosition(CStoreCursor(b)); }

// Whether `prefix` is the first whole segments of `path`.
bool StartsWith(const uint8_t* path, const uint8_t* prefix) {
  return prefix[0] <= path[0] && std::memcmp(path + 1, prefix + 1, prefix[0]) == 0;
}

// The sub-tree at the path holds hidden values, or is one of them.
bool MayHoldHidden(const uint8_t* path) { return StartsWith(gRule.listKey, path) || StartsWith(path, gRule.listKey); }

void DropLastSegment(uint8_t* path) {
  int last = 1;
  for (int at = 1; at <= path[0]; at += path[at] + 1) last = at;
  path[0] = uint8_t(last - 1);
}

// The path the cursor stands at, when it is the root, a node on the way to
// the list, the list or one of its entries.
bool CursorPath(int16_t rootSlot, int16_t slot, uint8_t* path) {
  path[0] = 0;
  if (SameNode(slot, rootSlot)) return true;
  StoreKey prefix;
  prefix[0] = 0;
  for (int at = 1; at <= gRule.listKey[0]; at += gRule.listKey[at] + 1) {
    const int segment = gRule.listKey[at] + 1;
    std::memcpy(prefix + 1 + prefix[0], gRule.listKey + at, size_t(segment));
    prefix[0] = uint8_t(prefix[0] + segment);
    NodeCursor node(rootSlot, prefix);
    if (!node.open()) return false;
    if (SameNode(slot, node.slot())) {
      KeyCopy(path, prefix);
      return true;
    }
  }
  NodeCursor list(rootSlot, gRule.listKey);
  StoreKey entryKey;
  for (bool more = list.First(entryKey); more; more = list.Next(entryKey)) {
    NodeCursor entry(list.slot(), entryKey);
    if (entry.open() && SameNode(slot, entry.slot())) return KeyJoin2(path, gRule.listKey, entryKey);
  }
  return false;
}

// The path the engine reads for a key: up to its first empty segment,
// which ends it early. False for a key the engine refuses.
bool EnginePath(const uint8_t* key, uint8_t* path) {
  int at = 1;
  while (at <= key[0] && key[at] != 0) {
    if (at + key[at] > key[0]) return false;
    at += key[at] + 1;
  }
  path[0] = uint8_t(at - 1);
  std::memcpy(path + 1, key + 1, size_t(at - 1));
  return true;
}

// The path from the root of the key below the cursor, when the cursor
// stands where a hidden value can be reached.
bool PathBelow(int16_t rootSlot, int16_t slot, const uint8_t* key, uint8_t* path) {
  StoreKey base, relative;
  return EnginePath(key, relative) && CursorPath(rootSlot, slot, base) && KeyJoin2(path, base, relative);
}

}  // namespace

void SetHiddenValueRule(const HiddenValueRule* rule) {
  gHasRule = rule != nullptr;
  if (rule) gRule = *rule;
}

bool HiddenPathOf(int16_t rootSlot, int16_t slot, const uint8_t* key, uint8_t* path) {
  if (!gHasRule || Host().currentGuestId == 0) return false;
  return PathBelow(rootSlot, slot, key, path) && MayHoldHidden(path);
}

bool IsHiddenValuePath(const uint8_t* path) {
  if (!gHasRule || !StartsWith(path, gRule.listKey)) return false;
  const uint8_t* rest = path + 1 + gRule.listKey[0];
  const int restLength = path[0] - gRule.listKey[0];
  // One segment, the entry's key, then the one-byte key of the value.
  return restLength >= 4 && rest[0] >= 1 && restLength == rest[0] + 3 && rest[rest[0] + 1] == 1 &&
         rest[rest[0] + 2] == gRule.valueKey;
}

void BlankHiddenBytes(const uint8_t* path, uint8_t* value, int length) {
  if (length != gRule.valueLength || !IsHiddenValuePath(path)) return;
  if (gRule.tellsNothing && gRule.tellsNothing(value, length)) return;
  const int end = std::min<int>(length, gRule.from + gRule.count);
  if (gRule.from < end) std::memset(value + gRule.from, 0, size_t(end - gRule.from));
}

void BlankHiddenStream(uint8_t* path, uint8_t* stream, int start, int end) {
  if (!gHasRule) return;
  for (int at = start; at < end;) {
    CacheBuffer view = {};
    view.data = stream + at - 1;
    view.bytesUsed = int16_t(std::min(end - at, kBlockDataSize));
    engine::Entry entry;
    if (!engine::DecodeEntry(&view, 1, &entry)) return;
    at += entry.next - 1;
    if (entry.kind == engine::kEntryEnd) {
      DropLastSegment(path);
      continue;
    }
    StoreKey full;
    if (path[0] + 1 + entry.keyLength >= kStoreKeyBytes) return;
    KeyCopy(full, path);
    full[full[0] + 1] = entry.keyLength;
    std::memcpy(full + full[0] + 2, entry.key, entry.keyLength);
    full[0] = uint8_t(full[0] + 1 + entry.keyLength);
    if (entry.kind == engine::kEntrySubTree)
      KeyCopy(path, full);
    else if (entry.hasValue)
      BlankHiddenBytes(full, view.data + entry.valuePos, entry.valueLength);
  }
}

int16_t RecomputeAfterGuestWrite(int16_t rootSlot, int16_t slot, const uint8_t* key) {
  if (!gHasRule || !gRule.recomputeSummary || Host().currentGuestId == 0) return 0;
  StoreKey path;
  if (!PathBelow(rootSlot, slot, key, path) || !KeyCompare(path, gRule.summaryKey)) return 0;
  return gRule.recomputeSummary(rootSlot);
}

void KeepHiddenBytes(const uint8_t* path, uint8_t* value, int length, const uint8_t* stored, int storedLength) {
  if (length != gRule.valueLength || storedLength != length || !IsHiddenValuePath(path)) return;
  const int end = std::min<int>(length, gRule.from + gRule.count);
  for (int i = gRule.from; i < end; ++i)
    if (value[i] != 0) return;
  if (gRule.from < end) std::memcpy(value + gRule.from, stored + gRule.from, size_t(end - gRule.from));
}

}  // namespace tabulo::core::sharing
