// The table of loaded layouts and the reading of object styles and texts.
#include "loaded_layouts.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_selection.h"
#include "node_cursor.h"
#include "core/xcore.h"

namespace tabulo::layout {
namespace {

// One place of the table; its index is the id handed out. count is in units (records or words),
// and bytes holds exactly that many units in memory order: 3 records of 50 bytes are 150 bytes. A
// change to one must be matched in the other, since readers go by count. key starts with its
// length byte.
struct Entry {
  int16_t count = -1;  // -1: free
  bool wordArray = false;
  std::vector<uint8_t> bytes;
  int16_t slot = 0;
  uint8_t key[16] = {};
  uint32_t generation = 0;
};

// Counts up over the whole table and is not set back when an entry is disposed, so an id used
// again gets a number other than its predecessor's.
uint32_t& Generations() {
  static uint32_t made = 0;
  return made;
}

std::vector<Entry>& Table() {
  static std::vector<Entry> table;
  return table;
}

// A negative, free or too large id gives null. The address points into the table vector, so it
// holds only until an entry is added or the table is shortened.
Entry* Find(int16_t id) {
  auto& table = Table();
  if (id < 0 || id >= int16_t(table.size()) || table[id].count < 0) return nullptr;
  return &table[id];
}

// Copies a large value out of its handle, which is disposed on both paths. On failure bytes is
// left as it was.
bool ReadBig(int16_t slot, const uint8_t* key, std::vector<uint8_t>* bytes) {
  XHandle handle = nullptr;
  int32_t length = 0;
  if (core::StoreBigGet(slot, key, &handle, &length) != 0 || handle == nullptr) {
    XDisposeHandle(handle);
    return false;
  }
  bytes->assign(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + length);
  XDisposeHandle(handle);
  return true;
}

// A cursor on an area (styles or texts) below an entry's place.
core::NodeCursor AreaOf(const Entry& entry, uint8_t area) {
  // Two steps: a cursor on the layout's own place, then one on the area below it. An object's
  // style and text lie under the same styleKey in their two areas.
  core::NodeCursor place(entry.slot, entry.key);
  if (!place.open()) return core::NodeCursor::None();
  return core::NodeCursor(place.slot(), core::KeyOfByte(area));
}

}  // namespace

// Takes the lowest free id before lengthening the table. The key must fit the 16 bytes of
// Entry::key, one length byte and up to 15 more; a longer one is refused before anything changes.
int16_t MakeLayoutEntry(int16_t slot, const uint8_t* layoutKey, bool wordArray, std::vector<uint8_t> bytes) {
  if (layoutKey != nullptr && layoutKey[0] > 15) return -1;
  auto& table = Table();
  int16_t id = 0;
  while (id < int16_t(table.size()) && table[id].count >= 0) ++id;
  if (id == int16_t(table.size())) {
    if (table.size() >= 0x7FFF) return -1;
    table.emplace_back();
  }
  // Taken after emplace_back, which may move the table.
  Entry& entry = table[id];
  int unit = wordArray ? 2 : kObjectRecordSize;
  // Whole units first, then the cap, so that count matches the bytes: with 50-byte records, 120
  // bytes are cut to 100 and give count 2.
  bytes.resize(bytes.size() / unit * unit);  // a partial record is dropped
  if (bytes.size() / unit > size_t(kMaxObjects)) bytes.resize(size_t(kMaxObjects) * unit);
  entry.count = int16_t(bytes.size() / unit);
  entry.wordArray = wordArray;
  entry.bytes = std::move(bytes);
  entry.slot = slot;
  // Raised before use, so the first entry gets 1 and 0 is left to mean no entry.
  entry.generation = ++Generations();
  std::memset(entry.key, 0, sizeof entry.key);
  if (layoutKey != nullptr) std::memcpy(entry.key, layoutKey, layoutKey[0] + 1);
  return id;
}

// Without a layout key the item is read straight below the slot; otherwise the layout's place is
// opened first and the item read through it. The bytes are turned from file order to memory order
// here, because MakeLayoutEntry expects them so.
int16_t LoadLayoutEntry(int16_t slot, const uint8_t* layoutKey, const uint8_t* itemKey, bool wordArray) {
  std::vector<uint8_t> bytes;
  if (layoutKey != nullptr && layoutKey[0] > 15) return -1;
  if (layoutKey == nullptr || layoutKey[0] == 0) {
    if (!ReadBig(slot, itemKey, &bytes)) return -1;
  } else {
    core::NodeCursor place(slot, layoutKey);
    if (!place.open() || !ReadBig(place.slot(), itemKey, &bytes)) return -1;
  }
  if (wordArray) {
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) SwapInPlace16(&bytes[at]);
  } else {
    for (size_t at = 0; at + kObjectRecordSize <= bytes.size(); at += kObjectRecordSize) {
      auto* record = reinterpret_cast<LayoutObjectRecord*>(&bytes[at]);
      SwapObjectRecord(record);
      // The remainder keeps its sign: 4500 becomes 900, which tests for exactly 900 or 2700 then
      // recognise, and -3700 becomes -100.
      record->rotation = int16_t(record->rotation % 3600);
    }
  }
  int16_t id = MakeLayoutEntry(slot, layoutKey, wordArray, std::move(bytes));
  // Checked once the entry stands, because MakeLayoutEntry may have cut the array: portal indexes
  // and group spans must be measured against the count that was kept.
  if (id >= 0 && !wordArray) {
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(id, &count);
    CheckLoadedRecords(records, count);
  }
  return id;
}

void DisposeLayoutEntry(int16_t id) {
  Entry* entry = Find(id);
  if (entry == nullptr) return;
  // Called while the entry still has its slot and key; the next line clears them.
  ForgetLayoutStores(id);
  *entry = Entry();
  // The table ends at id when nothing after it is in use; free entries
  // before id stay free for the next entry made.
  auto& table = Table();
  for (size_t after = size_t(id) + 1; after < table.size(); ++after)
    if (table[after].count >= 0) return;
  // Drops id and the free places after it. Of ids 0 to 2, disposing 1 and then 2 leaves a table of
  // two places, the second one free.
  table.resize(size_t(id));
}

// Null alone does not prove a bad id: an entry without records gives null and 0 as well.
// LayoutEntryPlace tells the two apart.
LayoutObjectRecord* LookupLayoutEntry(int16_t id, int16_t* count) {
  Entry* entry = Find(id);
  if (entry == nullptr || entry->wordArray) {
    *count = 0;
    return nullptr;
  }
  *count = entry->count;
  return entry->count > 0 ? reinterpret_cast<LayoutObjectRecord*>(entry->bytes.data()) : nullptr;
}

// The record comes by value, so the changed mark is set on a copy and the caller's own record
// stays without it.
bool PutChangedObjectRecord(int16_t id, int16_t index, LayoutObjectRecord record) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(id, &count);
  if (records == nullptr || index < 0 || index >= count) return false;
  record.stateFlags |= kStateChanged;
  records[index] = record;
  return true;
}

std::vector<int16_t> LayoutEntryWords(int16_t id) {
  Entry* entry = Find(id);
  std::vector<int16_t> words;
  if (entry == nullptr || !entry->wordArray) return words;
  words.resize(entry->count);
  if (!words.empty()) std::memcpy(words.data(), entry->bytes.data(), words.size() * 2);
  return words;
}

// Copies the length byte and as many bytes as it counts, so key needs room for 16.
bool LayoutEntryPlace(int16_t id, int16_t* slot, uint8_t* key) {
  Entry* entry = Find(id);
  if (entry == nullptr || entry->wordArray) return false;
  *slot = entry->slot;
  std::memcpy(key, entry->key, entry->key[0] + 1);
  return true;
}

// The length of the table, free places included: a bound for going through the ids, not the number
// of layouts in use.
int16_t LayoutEntryCount() { return int16_t(Table().size()); }

// The insert may move the array, so record must not refer to a record of this same entry.
bool AppendObjectRecord(int16_t id, const LayoutObjectRecord& record) {
  Entry* entry = Find(id);
  if (entry == nullptr || entry->wordArray || entry->count >= kMaxObjects) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  entry->bytes.insert(entry->bytes.end(), bytes, bytes + kObjectRecordSize);
  ++entry->count;
  return true;
}

// Later records slide down by one, while portalIndex values and group spans stay as they are.
// Removing the last record, as AddObjectRecord does, shifts nothing.
bool RemoveObjectRecordAt(int16_t id, int16_t n) {
  Entry* entry = Find(id);
  if (entry == nullptr || entry->wordArray || n < 0 || n >= entry->count) return false;
  auto at = entry->bytes.begin() + ptrdiff_t(n) * kObjectRecordSize;
  entry->bytes.erase(at, at + kObjectRecordSize);
  --entry->count;
  return true;
}

// Sets the block aside, shifts the records between its old and new place, and puts the block into
// the space left. before may equal the entry's count, which means the end. The portalIndex values
// are not renumbered.
bool MoveObjectRecords(int16_t id, int16_t first, int16_t count, int16_t before) {
  Entry* entry = Find(id);
  if (entry == nullptr || entry->wordArray || count <= 0 || first < 0 || first + count > entry->count ||
      before < 0 || before > entry->count)
    return false;
  if (before >= first && before <= first + count) return false;
  uint8_t* records = entry->bytes.data();
  const size_t unit = kObjectRecordSize;
  std::vector<uint8_t> block(records + first * unit, records + (first + count) * unit);
  // Towards the front: of A B C D E F with first 3, count 2 and before 1, B C move to 3 and D E
  // land at 1, giving A D E B C F.
  if (before < first) {
    std::memmove(records + (before + count) * unit, records + before * unit, (first - before) * unit);
    std::memcpy(records + before * unit, block.data(), block.size());
  } else {
    // Towards the back, before still counts the block in its old place, hence before - count: with
    // first 1, count 2 and before 5, D E move to 1 and B C land at 3.
    std::memmove(records + first * unit, records + (first + count) * unit, (before - first - count) * unit);
    std::memcpy(records + (before - count) * unit, block.data(), block.size());
  }
  return true;
}

// Reads and converts in a local vector, so a failed read leaves the entry and *count alone. The
// entry keeps its slot, key and generation, so a place remembered for the id still matches, but
// earlier record addresses do not hold.
bool ReloadLayoutObjects(int16_t slot, const uint8_t* key, int16_t id, int16_t* count) {
  Entry* entry = Find(id);
  std::vector<uint8_t> bytes;
  if (entry == nullptr || entry->wordArray || !ReadBig(slot, key, &bytes)) return false;
  bytes.resize(std::min(bytes.size() / kObjectRecordSize, size_t(kMaxObjects)) * kObjectRecordSize);
  for (size_t at = 0; at < bytes.size(); at += kObjectRecordSize) {
    auto* record = reinterpret_cast<LayoutObjectRecord*>(&bytes[at]);
    SwapObjectRecord(record);
    record->rotation = int16_t(record->rotation % 3600);
  }
  entry->bytes = std::move(bytes);
  entry->count = int16_t(entry->bytes.size() / kObjectRecordSize);
  CheckLoadedRecords(reinterpret_cast<LayoutObjectRecord*>(entry->bytes.data()), entry->count);
  *count = entry->count;
  return true;
}

// Too many words are refused here, not cut as in MakeLayoutEntry.
bool SetLayoutEntryWords(int16_t id, const std::vector<int16_t>& words) {
  Entry* entry = Find(id);
  if (entry == nullptr || !entry->wordArray || words.size() > size_t(kMaxObjects)) return false;
  entry->bytes.resize(words.size() * 2);
  if (!words.empty()) std::memcpy(entry->bytes.data(), words.data(), entry->bytes.size());
  entry->count = int16_t(words.size());
  return true;
}

bool WriteLayoutObjectArray(int16_t cursor, const uint8_t* key, int16_t id, bool wordArray) {
  Entry* entry = Find(id);
  // The caller's wordArray must agree with the entry's kind, or records would be swapped as words.
  if (entry == nullptr || entry->wordArray != wordArray) return false;
  // Converted in a copy: the entry stays in memory order whatever the write does.
  std::vector<uint8_t> stored = entry->bytes;
  if (wordArray) {
    for (size_t at = 0; at + 1 < stored.size(); at += 2) SwapInPlace16(&stored[at]);
  } else {
    for (size_t at = 0; at + kObjectRecordSize <= stored.size(); at += kObjectRecordSize)
      SwapObjectRecord(reinterpret_cast<LayoutObjectRecord*>(&stored[at]));
  }
  // An entry without units is still written, with length 0. The handle is disposed whether or not
  // the write succeeded.
  XHandle handle = _XNewHandle(XSize(stored.size()));
  if (handle == nullptr) return false;
  if (!stored.empty()) std::memcpy(*handle, stored.data(), stored.size());
  int16_t written = core::StoreBigPut(cursor, key, handle, int32_t(stored.size()));
  XDisposeHandle(handle);
  return written == 0;
}

uint32_t LayoutEntryGeneration(int16_t id) {
  Entry* entry = Find(id);
  return entry == nullptr ? 0 : entry->generation;
}

// The buffer is cleared first, so after a refusal it holds zeros and not an earlier object's
// style. It needs kStyleBufferSize bytes whatever the type. Of a stored record longer than the
// type's size, only that size is copied.
bool LoadObjectTextStyle(int16_t id, const LayoutObjectRecord& record, uint8_t* style) {
  Entry* entry = Find(id);
  int size = StyleSizeOf(record);
  std::memset(style, 0, kStyleBufferSize);
  if (entry == nullptr || size == 0 || record.styleKey[0] == 0 || !IsShortKey(record.styleKey)) return false;
  core::NodeCursor styles = AreaOf(*entry, kStylesArea);
  if (!styles.open()) return false;
  uint8_t stored[1024] = {};
  uint16_t length = 0;
  if (!core::StoreGetData(styles.slot(), record.styleKey, stored, &length) || length < size) return false;
  std::memcpy(style, stored, size);
  // The size is tested before the text type, so a text object whose style has the symbol size is
  // swapped as a symbol style.
  if (record.objectType == kFieldObject) SwapFieldTextStyle(reinterpret_cast<FieldTextStyle*>(style));
  else if (size == kTextSymbolStyleSize) SwapTextSymbolStyle(style);
  else if (record.objectType == kTextObject) SwapTextCharStyle(reinterpret_cast<TextCharStyle*>(style));
  return true;  // portal styles are stored as they stand
}

// Tries the short form first, up to 255 characters behind a length byte. When that is absent or
// empty, a large value under the same key is read.
bool ReadObjectText(int16_t id, const LayoutObjectRecord& record, std::string* text) {
  Entry* entry = Find(id);
  text->clear();
  if (entry == nullptr || record.objectType != kTextObject || record.styleKey[0] == 0 ||
      !IsShortKey(record.styleKey))
    return false;
  core::NodeCursor texts = AreaOf(*entry, kTextsArea);
  if (!texts.open()) return false;
  uint8_t value[256] = {};
  if (core::StoreGet(texts.slot(), record.styleKey, value)) {
    text->assign(reinterpret_cast<char*>(value + 1), value[0]);
    if (value[0] > 0) return true;
  }
  std::vector<uint8_t> bytes;
  if (!ReadBig(texts.slot(), record.styleKey, &bytes)) return false;
  text->assign(bytes.begin(), bytes.end());
  return true;
}

// Marks instead of erasing, so that portalIndex values and group spans keep leading to the same
// places. A record marked before is not counted again.
int CheckLoadedRecords(LayoutObjectRecord* records, int16_t count) {
  int marked = 0;
  for (int16_t i = 0; i < count; ++i) {
    LayoutObjectRecord& r = records[i];
    bool bad = !IsShortKey(r.styleKey);
    if (r.objectType == kFieldObject)
      bad = bad || !IsShortKey(r.tail.field.fieldKey) || !IsShortKey(r.tail.field.relationKey);
    if (r.objectType == kPortalObject) bad = bad || !IsShortKey(r.tail.field.relationKey);
    if (r.portalIndex != -1)
      bad = bad || r.portalIndex < 0 || r.portalIndex >= count || records[r.portalIndex].objectType != kPortalObject;
    if (r.objectType == kGroupStart || r.objectType == kGroupEnd) {
      // The span counts both ends, so it is at least 2: a start at 4 with span 3 has its end at 6,
      // and an end at 6 with span 3 leads back to 4.
      int span = r.tail.group.groupSpan;
      int other = r.objectType == kGroupStart ? i + span - 1 : i - span + 1;
      bad = bad || span < 2 || other < 0 || other >= count;
    }
    if (bad && !(r.stateFlags & kStateRemoved)) {
      r.stateFlags |= kStateRemoved;
      ++marked;
    }
  }
  return marked;
}

}  // namespace tabulo::layout
