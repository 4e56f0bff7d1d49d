// Plain object records and arrays for the selection and arrange tests.
#pragma once
#include <cstring>
#include <vector>

#include "layout_selection.h"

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

}  // namespace tabulo::layout::testing
