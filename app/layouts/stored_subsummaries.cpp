// Removing the sub-summaries of a deleted field from a layout's stored parts.
#include "stored_subsummaries.h"

#include <cstring>
#include <vector>

#include "fields/field_area.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_records.h"
#include "node_cursor.h"
#include "storage_facade.h"

namespace tabulo::layout {
namespace {

// A part's record held in memory. `read` is false for a record that could not be loaded and is
// cleared again once the part is deleted; such entries neither match nor take space.
struct StoredPart {
  core::StoreKey key;
  uint8_t bytes[kStoredPartSize];  // file order
  bool read = false;
};

// The record's byte n (n from 1) in the stored bytes.
uint8_t& At(StoredPart& part, int n) { return part.bytes[n - 1]; }

// Keys carry their length in byte 0, so length + 1 bytes are compared. A length of 0 or above 15
// matches nothing, as a key has to fit the 16-byte buffers.
bool BreaksOn(const uint8_t* breakField, const uint8_t* fieldKey) {
  if (breakField[0] == 0 || breakField[0] > 15) return false;
  if (breakField[0] == fieldKey[0] && std::memcmp(breakField, fieldKey, size_t(fieldKey[0]) + 1) == 0) return true;
  uint8_t relationship[16] = {}, field[16] = {};
  uint16_t repetition = 0;
  return core::SplitFieldValueKey(breakField, relationship, field, &repetition) && relationship[0] == 0 &&
         field[0] == fieldKey[0] && std::memcmp(field, fieldKey, size_t(fieldKey[0]) + 1) == 0;
}

}  // namespace

bool RemoveSubsummariesOfField(int16_t slot, const uint8_t* layoutKey, const uint8_t* fieldKey) {
  if (fieldKey == nullptr || fieldKey[0] == 0) return false;
  core::StoreKey dataKey;
  if (!LayoutDataKey(layoutKey, dataKey)) return false;
  core::NodeCursor place(slot, dataKey);
  if (!place.open()) return false;
  core::NodeCursor area(place.slot(), core::KeyOfByte(kPartsArea));
  if (!area.open()) return false;
  std::vector<StoredPart> parts;
  core::StoreKey partKey;
  core::StoreKeyExists(area.slot(), core::kSerialCounterKey);
  // All parts are collected before the first one is changed, so no write or delete happens in the
  // middle of the walk by key.
  while (core::StoreNextKey(area.slot(), partKey)) {
    StoredPart part;
    std::memcpy(part.key, partKey, sizeof partKey);
    core::NodeCursor node(area.slot(), partKey);
    uint8_t stored[1024] = {};
    uint16_t length = 0;
    part.read = node.open() && core::StoreGetData(node.slot(), core::KeyOfByte(kPartRecordItem), stored, &length) &&
                length >= kStoredPartSize;
    if (part.read) std::memcpy(part.bytes, stored, kStoredPartSize);
    parts.push_back(part);
  }
  auto write = [&](StoredPart& part) {
    core::NodeCursor node(area.slot(), part.key);
    return node.open() &&
           core::StorePutData(node.slot(), core::KeyOfByte(kPartRecordItem), part.bytes, kStoredPartSize) == 0;
  };
  bool changed = false;
  // Key order matters, because the part that takes the space may break on the same field and then
  // passes it on. Heights 20 and 30 before a part of 100 end as one part of 150.
  for (size_t i = 0; i < parts.size(); ++i) {
    StoredPart& part = parts[i];
    const uint8_t type = At(part, 1);
    if (!part.read || (type != kLeadingSubsummary && type != kTrailingSubsummary) || !BreaksOn(&At(part, 10), fieldKey))
      continue;
    const int16_t height = int16_t(At(part, 8) << 8 | At(part, 9));
    // Parts that could not be read are passed over, as their top and height are unknown.
    size_t next = i + 1;
    while (next < parts.size() && !parts[next].read) ++next;
    if (next < parts.size()) {
      // The next stored part takes the space (words big-endian at bytes 6 and 8).
      StoredPart& taker = parts[next];
      // The top goes up by the height gained, so the bottom stays put: a part at 120, 100 high,
      // that takes 20 becomes one at 100, 120 high.
      const int16_t top = int16_t((At(taker, 6) << 8 | At(taker, 7)) - height);
      const int16_t grown = int16_t((At(taker, 8) << 8 | At(taker, 9)) + height);
      At(taker, 6) = uint8_t(top >> 8), At(taker, 7) = uint8_t(top);
      At(taker, 8) = uint8_t(grown >> 8), At(taker, 9) = uint8_t(grown);
      // The taker is stored before the part is deleted, so when this write fails the sub-summary
      // is still there with its space.
      if (!write(taker)) return changed;
      core::StoreDeleteResult gone = core::StoreDelete(area.slot(), part.key);
      core::ShowStoreFailure(gone.error, area.slot());
      if (!gone.removed) return changed;
      part.read = false;
    } else {
      // With no readable part after it, the part is changed in place and keeps its height. Its
      // break field, bytes 10 to 25, is cleared with the type.
      At(part, 1) = kTrailingGrandSummary;
      std::memset(&At(part, 10), 0, 16);
      At(part, 26) = 0;  // fill pattern
      At(part, 27) = 0;  // its flag
      if (!write(part)) return changed;
    }
    changed = true;
  }
  return changed;
}

}  // namespace tabulo::layout
