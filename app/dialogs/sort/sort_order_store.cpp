// Sort entries stored under list keys, the working copy and saving.
#include "sort_order_store.h"

#include <algorithm>
#include <cstring>

#include "node_cursor.h"
#include "records/store_probe.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::sort_dialog {
namespace {

using namespace tabulo::core;

// A full entry is 14 bytes ahead of the value-list key, its length byte and at most 5 key bytes:
// 14 + 1 + 5 = 20.
constexpr int kEntryBytes = int(sizeof(SortSpec));
constexpr int kValueListAt = 14;
constexpr uint8_t kScratchArea = 240, kOrderKey = 10, kWorkingEntries = 251;
constexpr uint8_t kScriptsArea = 17, kScriptEntries = 5;

void EntryKey(uint16_t number, uint8_t* key) { KeyFromNumber(key, number); }

// The length bytes must agree first; then at most 5 bytes are compared, the room a key has in a
// specification. Two empty keys match.
bool SameKey(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, std::min<size_t>(a[0], 5)) == 0;
}

}  // namespace

// The value is cut right after the used part of the value-list key: an empty key gives 15 bytes,
// the key {2, 1, 7} gives 14 + 1 + 2 = 17.
std::string EntryBytes(const SortSpec& spec) {
  SortSpec copy = spec;
  // The length is cut to 5 before it serves as a count, or the range below could run past the end
  // of the copy.
  uint8_t listLength = copy.valueListKey[0] > 5 ? 5 : copy.valueListKey[0];
  copy.valueListKey[0] = listLength;
  const auto* bytes = reinterpret_cast<const char*>(&copy);
  return std::string(bytes, bytes + kValueListAt + 1 + listLength);
}

SortSpec EntryFromBytes(const uint8_t* bytes, uint16_t length) {
  uint8_t padded[kEntryBytes] = {};
  std::memcpy(padded, bytes, std::min<size_t>(length, kEntryBytes));
  SortSpec spec;
  std::memcpy(&spec, padded, sizeof spec);
  // Stored length bytes are cut as well, because later code uses them as counts into these fields.
  for (uint8_t* key : {spec.fieldKey, spec.relationshipKey, spec.valueListKey})
    if (key[0] > 5) key[0] = 5;
  return spec;
}

std::vector<SortRow> ReadSortRows(int16_t slot, const uint8_t* listKey) {
  std::vector<SortRow> rows;
  NodeCursor list(slot, listKey);
  if (!list.open()) return rows;
  StoreSeekFirst(list.slot());
  StoreKey entry;
  uint8_t bytes[kMaxStoreData];
  uint16_t length = 0;
  while (StoreNextData(list.slot(), entry, bytes, &length)) {
    // Only number keys are entries of a sort order.
    if (entry[0] != 3 || entry[1] != 2) continue;
    // The number comes from the entry's key, not from its place in the walk, so gaps left by
    // deleted entries show in the rows.
    rows.push_back(SortRow{KeyToNumber(entry), EntryFromBytes(bytes, length)});
  }
  return rows;
}

int16_t PutSortRow(int16_t slot, const uint8_t* listKey, const SortRow& row) {
  NodeCursor list(slot, listKey, NodeCursor::Missing::kCreate);
  if (!list.open()) return list.error();
  StoreKey key;
  EntryKey(row.number, key);
  std::string bytes = EntryBytes(row.spec);
  return StorePutData(list.slot(), key, bytes.data(), int32_t(bytes.size()));
}

void DeleteSortRow(int16_t slot, const uint8_t* listKey, uint16_t number) {
  NodeCursor list(slot, listKey);
  if (!list.open()) return;
  StoreKey key;
  EntryKey(number, key);
  // A missing entry counts as deleted. Other failures are shown here, since the caller gets no
  // result.
  ShowStoreFailure(IgnoreMissing(StoreDelete(list.slot(), key)), slot);
}

void ClearSortRows(int16_t slot, const uint8_t* listKey) {
  // The rows are all read into a vector before the first deletion, so the deletions cannot disturb
  // the walk.
  for (const SortRow& row : ReadSortRows(slot, listKey)) DeleteSortRow(slot, listKey, row.number);
}

void WorkingCopyKey(bool withoutRelationships, uint8_t* key) {
  StoreKey area, order, entries;
  KeyFromByte(area, kScratchArea);
  KeyFromByte(order, kOrderKey);
  KeyFromByte(entries, withoutRelationships ? kOrderKey : kWorkingEntries);
  KeyJoin3(key, area, order, entries);
}

std::vector<SortRow> OpenWorkingCopy(int16_t workSlot, const uint8_t* workKey, int16_t orderSlot,
                                     const uint8_t* orderKey) {
  // Existence of the node decides, not its content: a copy emptied by Clear All is kept and opens
  // empty instead of being filled again.
  if (!PathExists(workSlot, workKey)) {
    NodeCursor made(workSlot, workKey, NodeCursor::Missing::kCreate);
    const std::vector<SortRow> rows = ReadSortRows(orderSlot, orderKey);
    for (const SortRow& row : rows) {
      // A copy the disk refused goes: the next run makes it again.
      if (PutSortRow(workSlot, workKey, row) != kEngineNoErr) {
        // A partly filled copy would pass the PathExists test of the next run and be taken for the
        // whole order.
        ShowStoreFailure(IgnoreMissing(StoreDelete(workSlot, workKey)), workSlot);
        return rows;
      }
    }
  }
  return ReadSortRows(workSlot, workKey);
}

int16_t SaveWorkingCopy(const std::vector<SortRow>& rows, int16_t workSlot, const uint8_t* workKey, int16_t orderSlot,
                        const uint8_t* orderKey) {
  // The old list goes first, so that saving two rows over three leaves no entry 3 behind.
  if (int16_t error = IgnoreMissing(StoreDelete(orderSlot, orderKey))) return error;
  NodeCursor made(orderSlot, orderKey, NodeCursor::Missing::kCreate);
  if (!made.open()) return made.error();
  uint16_t number = 0;
  // The rows' own numbers are ignored: rows numbered 3 and 2, in that order, become entries 1 and
  // 2.
  for (const SortRow& row : rows)
    if (int16_t error = PutSortRow(orderSlot, orderKey, SortRow{++number, row.spec})) return error;
  return IgnoreMissing(StoreDelete(workSlot, workKey));
}

void KeptSortOrderKey(const uint8_t* scriptId, uint8_t* key) {
  StoreKey scripts, entries, order;
  KeyJoin4(key, KeyFromByte(scripts, kScriptsArea), KeyFromByte(entries, kScriptEntries), scriptId,
           KeyFromByte(order, kOrderKey));
}

bool RestoreKeptSortOrder(int16_t scriptSlot, const uint8_t* scriptId, int16_t orderSlot, const uint8_t* orderKey,
                          int16_t workSlot, const uint8_t* workKey) {
  if (scriptId == nullptr || scriptId[0] == 0) return false;
  StoreKey kept;
  KeptSortOrderKey(scriptId, kept);
  // The kept order is looked up before the copy, so a script without one leaves the caller's order
  // alone. False also reports a copy that failed.
  if (!PathExists(scriptSlot, kept) || !StoreCopyTree(scriptSlot, kept, orderSlot, orderKey, false)) return false;
  return IgnoreMissing(StoreDelete(workSlot, workKey)) == kEngineNoErr;
}

bool FindSortOrderField(int16_t slot, const uint8_t* relationshipKey, const uint8_t* fieldKey, bool remove) {
  StoreKey orderKey;
  KeyFromByte(orderKey, kOrderKey);
  static const uint8_t kNone[1] = {0};
  const uint8_t* relation = relationshipKey != nullptr ? relationshipKey : kNone;
  bool found = false;
  for (const SortRow& row : ReadSortRows(slot, orderKey)) {
    if (!SameKey(row.spec.fieldKey, fieldKey) || !SameKey(row.spec.relationshipKey, relation)) continue;
    found = true;
    // A plain search ends at the first match; a removal goes on, as several entries may name the
    // field.
    if (!remove) break;
    DeleteSortRow(slot, orderKey, row.number);
  }
  return found;
}

}  // namespace tabulo::sort_dialog
