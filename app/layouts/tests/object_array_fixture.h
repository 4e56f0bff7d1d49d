// Plain object records and arrays for the selection and arrange tests.
#pragma once
#include <cstring>
#include <vector>

#include "layout_selection.h"
#include "loaded_layouts.h"

namespace tabulo::layout::testing {

// A record of `type` at `bounds`, in no portal, every other byte 0.
inline LayoutObjectRecord Object(uint8_t type, LayoutRect bounds) {
  LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = type;
  r.bounds = bounds;
  r.portalIndex = -1;
  return r;
}

inline ObjectArray Of(std::vector<LayoutObjectRecord>& records) {
  return ObjectArray{records.data(), int16_t(records.size())};
}

// The records' bytes, as a layout entry is made from them.
inline std::vector<uint8_t> Bytes(const std::vector<LayoutObjectRecord>& records) {
  const auto* at = reinterpret_cast<const uint8_t*>(records.data());
  return std::vector<uint8_t>(at, at + records.size() * sizeof(LayoutObjectRecord));
}

// The records a loaded layout entry holds now.
inline std::vector<LayoutObjectRecord> EntryRecords(int16_t id) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(id, &count);
  return std::vector<LayoutObjectRecord>(records, records + count);
}

}  // namespace tabulo::layout::testing
