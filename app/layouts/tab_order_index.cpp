// A layout's tab order index in its stored form.
#include "tab_order_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "core/byte_order.h"
#include "layout_object_store.h"
#include "loaded_layouts.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::layout {
namespace {
// First byte of an index value. The object index and the repetition follow it as big-endian words,
// five bytes in all; ReadTabOrderIndex steps over this byte without testing it.
constexpr uint8_t kEntryKind = 2;
}

// A layout whose data or index does not open gives the same empty list as an index without
// entries. The stored position numbers are not returned: entries under 1, 2 and 5 come back as
// elements 0, 1 and 2, so gaps in the numbering vanish here.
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
    // One kind byte and two words make five bytes; a shorter value would have the words read from
    // what an earlier entry left in the buffer.
    if (length < 5) continue;
    entries.push_back(TabOrderEntry{int16_t(ReadBig16(bytes + 1)), int16_t(ReadBig16(bytes + 3))});
  }
  return entries;
}

// The object type is tested first, so the field part of the record is looked at only for field
// objects.
bool TakesPartInTabOrder(const LayoutObjectRecord& record) {
  return record.objectType == kFieldObject && !(record.stateFlags & kStateRemoved) &&
         record.kind.field.storageKind != 3;
}

LayoutPoint TabOrderRepetitionPlace(const LayoutObjectRecord& record, int16_t repetition) {
  const int count = std::max(1, std::abs(int(record.kind.field.repetitions)));
  const bool across = record.kind.field.repetitions < 0;
  const LayoutRect& b = record.bounds;
  const int extent = across ? b.right - b.left : b.bottom - b.top;
  // Multiplying before dividing keeps the rounding from adding up over the repetitions: a field
  // 100 high with 3 repetitions has them start at 0, 33 and 66 below its top.
  const int from = extent * (repetition - 1) / count;
  return across ? LayoutPoint{b.top, int16_t(b.left + from)} : LayoutPoint{int16_t(b.top + from), b.left};
}

std::vector<int16_t> TabOrderWords(int16_t layoutId, const LayoutObjectRecord& record) {
  std::vector<int16_t> words = ReadObjectWordList(layoutId, record, kWordArrayItemKey);
  // With 3 repetitions a stored list of 4 alone becomes 4, -1, -1; with 1 repetition a stored 4, 5
  // becomes 4. A repetition count of 0 is taken as 1, so callers get at least one word.
  words.resize(size_t(std::max(1, std::abs(int(record.kind.field.repetitions)))), int16_t(-1));
  return words;
}

namespace {

// Writes one entry of the index under its number.
bool PutIndexEntry(int16_t index, uint16_t position, const TabOrderEntry& entry) {
  uint8_t value[5] = {kEntryKind};
  WriteBig16(value + 1, uint16_t(entry.objectIndex));
  WriteBig16(value + 3, uint16_t(entry.repetition));
  core::StoreKey key;
  // The position is the key itself, so walking the index in key order is walking the tab order.
  core::KeyFromNumber(key, position);
  return core::StorePutData(index, key, value, sizeof value) == 0;
}

// The layout's index made anew and empty; not open when the layout's data cannot be reached.
core::NodeCursor EmptyIndex(int16_t slot, const uint8_t* layoutKey) {
  core::StoreKey dataKey;
  if (!LayoutDataKey(layoutKey, dataKey)) return core::NodeCursor::None();
  core::NodeCursor data(slot, dataKey);
  if (!data.open()) return core::NodeCursor::None();
  // An index left from before would mix its entries into the new one.
  if (IgnoreMissing(core::StoreDelete(data.slot(), core::KeyOfByte(kTabOrderArea))) != kEngineNoErr)
    return core::NodeCursor::None();
  // The node has just been deleted, so this creates it empty; the callers write their entries
  // below the cursor returned.
  return core::NodeCursor(data.slot(), core::KeyOfByte(kTabOrderArea), core::NodeCursor::Missing::kCreate);
}

}  // namespace

// Collects the words of every field taking part before the stored index is touched, then empties
// the index and writes it in two passes: the numbered repetitions under their own numbers, then
// the unset ones after the largest.
bool RebuildTabOrderIndex(int16_t slot, const uint8_t* layoutKey, int16_t layoutId) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  std::map<uint16_t, TabOrderEntry> numbered;
  std::vector<std::tuple<int16_t, int16_t, int16_t, int16_t>> unset;  // top, left, object, repetition
  for (int16_t i = 0; i < count; ++i) {
    // The words are read first: reading selects the layout's stores.
    const LayoutObjectRecord record = records[i];
    if (!TakesPartInTabOrder(record)) continue;
    const std::vector<int16_t> words = TabOrderWords(layoutId, record);
    // Looked up again for the next round, so that no pointer from before the words were read is
    // used.
    records = LookupLayoutEntry(layoutId, &count);
    for (int16_t r = 1; r <= int16_t(words.size()); ++r) {
      const int16_t word = words[size_t(r - 1)];
      // The first repetition met with a number keeps it; a later one holding the same number is
      // not inserted and, not being -1, does not join the unset ones either.
      if (word > 0) numbered.emplace(uint16_t(word), TabOrderEntry{i, r});
      // Only -1 goes on to be placed by layout order; 0 was left out on purpose and must not get a
      // number here.
      if (word != -1) continue;
      const LayoutPoint place = TabOrderRepetitionPlace(record, r);
      unset.emplace_back(place.v, place.h, i, r);
    }
  }
  std::sort(unset.begin(), unset.end());
  core::NodeCursor index = EmptyIndex(slot, layoutKey);
  if (!index.open()) return false;
  uint16_t largest = 0;
  for (const auto& [number, entry] : numbered) {
    if (!PutIndexEntry(index.slot(), number, entry)) return false;
    // The map runs in ascending order, so the last number written is the largest. With 1 and 4
    // numbered, two unset repetitions get 5 and 6, and the gap at 2 and 3 stays in the keys.
    largest = number;
  }
  for (const auto& [top, left, object, repetition] : unset)
    if (!PutIndexEntry(index.slot(), ++largest, TabOrderEntry{object, repetition})) return false;
  return true;
}

bool WriteTabOrderWords(int16_t layoutId, int16_t objectIndex, const std::vector<int16_t>& words) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  if (objectIndex < 0 || objectIndex >= count) return false;
  // A copy is handed to the write, which may give it a key; the loaded array is then looked up
  // again and compared with the copy.
  LayoutObjectRecord record = records[objectIndex];
  if (!WriteObjectWordList(layoutId, &record, kWordArrayItemKey, words)) return false;
  // A field given its first item gets its key, which the array keeps.
  records = LookupLayoutEntry(layoutId, &count);
  // An unchanged key means the object array already points to the words, and the objects need not
  // be saved.
  if (std::memcmp(record.styleKey, records[objectIndex].styleKey, sizeof record.styleKey) == 0) return true;
  std::memcpy(records[objectIndex].styleKey, record.styleKey, sizeof record.styleKey);
  return SaveLayoutObjects(layoutId);
}

bool WriteTabOrderIndex(int16_t slot, const uint8_t* layoutKey, const std::vector<TabOrderEntry>& entries) {
  core::NodeCursor index = EmptyIndex(slot, layoutKey);
  if (!index.open()) return false;
  // Counted up before each write, so positions run from 1 without gaps. An empty list leaves an
  // index that exists but has no entries.
  uint16_t position = 0;
  for (const TabOrderEntry& entry : entries)
    if (!PutIndexEntry(index.slot(), ++position, entry)) return false;
  return true;
}

}  // namespace tabulo::layout
