// The objects of one layout in a recovered file (recovery_layout_objects.h).
#include "recovery_layout_objects.h"

#include <cstring>

#include "core/byte_order.h"
#include "layout_records.h"
#include "store_key.h"

namespace tabulo::documents {
namespace {

using layout::kObjectRecordSize;
using layout::LayoutObjectRecord;

// Works on the stored records as raw bytes, through these offsets. CheckLayoutObjects marks which
// records stay, copies them together, repairs the group spans and then the portal indices. The map
// from old to new index that it returns is what RenumberPartObjects needs for each part's list, so
// the check has to run first and both must concern the same layout.
constexpr size_t kTypeAt = offsetof(LayoutObjectRecord, objectType);
constexpr size_t kPortalAt = offsetof(LayoutObjectRecord, portalIndex);
constexpr size_t kStyleKeyAt = offsetof(LayoutObjectRecord, styleKey);
constexpr size_t kFieldKeyAt = offsetof(LayoutObjectRecord, tail.field.fieldKey);
constexpr size_t kRelationKeyAt = offsetof(LayoutObjectRecord, tail.field.relationKey);
constexpr size_t kGroupSpanAt = offsetof(LayoutObjectRecord, tail.group.groupSpan);
// A slot is 6 bytes, one for the length, so a greater length would reach past it.
constexpr uint8_t kLongestObjectKey = 5;

// A key of an object record's 6-byte slot that names a serial id.
bool IsSerialSlot(const uint8_t* key) { return key[0] >= 1 && key[0] <= kLongestObjectKey && core::KeyIsSerial(key); }
bool IsFilledSlot(const uint8_t* key) { return key[0] >= 1 && key[0] <= kLongestObjectKey; }

bool IsGroupMarker(uint8_t type) { return type == layout::kGroupStart || type == layout::kGroupEnd; }

// The length is tested before a key goes to a callback, so the callbacks get keys of 1 to 5 bytes
// only. A field object may have an empty relation key, but one that is filled must be a serial id.
// Other types, group markers among them, stay.
bool ObjectStays(const uint8_t* record, const LayoutObjectChecks& checks) {
  const uint8_t* style = record + kStyleKeyAt;
  switch (record[kTypeAt]) {
    case layout::kFieldObject: {
      const uint8_t* relation = record + kRelationKeyAt;
      return IsSerialSlot(record + kFieldKeyAt) && (relation[0] == 0 || IsSerialSlot(relation));
    }
    case layout::kTextObject: return IsSerialSlot(style) && checks.styleExists(style);
    case layout::kPictureObject: return IsFilledSlot(style) && checks.libraryObjectExists(style);
    default: return true;
  }
}

// Pairs the group markers of the objects kept, starts before their ends:
// false when one is left without its partner. Each pair's span is set.
bool PairGroups(std::vector<uint8_t>* objects, size_t count) {
  // Starts still waiting for an end, used as a stack: an end pairs with the latest start, which
  // lets groups nest.
  std::vector<size_t> open;
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t type = (*objects)[i * kObjectRecordSize + kTypeAt];
    if (type == layout::kGroupStart) {
      open.push_back(i);
    } else if (type == layout::kGroupEnd) {
      if (open.empty()) return false;
      pairs.emplace_back(open.back(), i);
      open.pop_back();
    }
  }
  if (!open.empty()) return false;
  // Spans are written only once all markers are paired. The span counts both markers: a start at 2
  // and an end at 5 each get 4.
  for (const auto& [start, end] : pairs)
    for (size_t at : {start, end}) WriteBig16(objects->data() + at * kObjectRecordSize + kGroupSpanAt, uint16_t(end - start + 1));
  return true;
}

}  // namespace

CheckedLayoutObjects CheckLayoutObjects(const uint8_t* stored, size_t length, const LayoutObjectChecks& checks) {
  CheckedLayoutObjects checked;
  const size_t count = length / kObjectRecordSize;
  std::vector<bool> kept(count, true);
  // The test lowers the unsigned index before use, so the walk ends after object 0 without
  // wrapping.
  for (size_t i = count; i-- > 0;) {
    kept[i] = ObjectStays(stored + i * kObjectRecordSize, checks);
    if (!kept[i]) ++checked.deleted;
  }
  // Copies from the stored bytes each time and resets the map, so it can run again after more
  // objects are dropped. With the middle one of three deleted, the map is 0, -1, 1.
  auto gather = [&] {
    checked.objects.clear();
    checked.newIndex.assign(count, -1);
    for (size_t i = 0; i < count; ++i) {
      if (!kept[i]) continue;
      checked.newIndex[i] = int(checked.objects.size() / kObjectRecordSize);
      checked.objects.insert(checked.objects.end(), stored + i * kObjectRecordSize, stored + (i + 1) * kObjectRecordSize);
    }
  };
  gather();
  // With nothing deleted, the pairing is skipped and the stored spans stay as they are.
  if (checked.deleted > 0 && !PairGroups(&checked.objects, checked.objects.size() / kObjectRecordSize)) {
    // The groups no longer balance: none is kept.
    for (size_t i = 0; i < count; ++i)
      if (kept[i] && IsGroupMarker(stored[i * kObjectRecordSize + kTypeAt])) {
        kept[i] = false;
        ++checked.deleted;
      }
    // Dropping the markers shifts the objects after them, so records and map are built anew.
    gather();
  }
  for (size_t at = 0; at < checked.objects.size(); at += kObjectRecordSize) {
    uint8_t* record = checked.objects.data() + at;
    // The key is copied with its length byte; ObjectStays has already held that length to 1 to 5.
    if (record[kTypeAt] == layout::kPictureObject)
      checked.pictures.emplace_back(record + kStyleKeyAt, record + kStyleKeyAt + record[kStyleKeyAt] + 1);
    // An object inside a portal names the portal by its index.
    const int16_t portal = int16_t(ReadBig16(record + kPortalAt));
    // Portal indices are still the old ones here. One naming a deleted object becomes -1, stored
    // as 0xFFFF; a negative index or one beyond the old count is left alone.
    if (checked.deleted > 0 && portal >= 0 && size_t(portal) < count)
      WriteBig16(record + kPortalAt, uint16_t(checked.newIndex[portal]));
  }
  return checked;
}

// With the map 0, -1, 1 the list 0, 1, 2 becomes 0, 1. Order is kept, an odd last byte is ignored,
// and an index beyond the map is dropped like a deleted one.
std::vector<uint8_t> RenumberPartObjects(const std::vector<uint8_t>& list, const std::vector<int>& newIndex) {
  std::vector<uint8_t> renumbered;
  for (size_t at = 0; at + 2 <= list.size(); at += 2) {
    const uint16_t old = ReadBig16(list.data() + at);
    if (old >= newIndex.size() || newIndex[old] < 0) continue;
    // High byte first, as ReadBig16 takes it.
    renumbered.push_back(uint8_t(newIndex[old] >> 8));
    renumbered.push_back(uint8_t(newIndex[old]));
  }
  return renumbered;
}

}  // namespace tabulo::documents
