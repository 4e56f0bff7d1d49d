// A layout's field index built as one pass: the object pass of
// field_index_pass.h (drawing hints, portal members, part lists), then the
// usage index (usage_index.h) below the layout's data. A window's commit
// builds it for the layout it changed (layout_indexes.h); after a change of
// the fields every layout without an index gets one, written back with its
// objects and parts.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"

namespace tabulo::browse {

// The build of the layout loaded under `layoutId` (`parts` its parts)
// below `dataKey` of `slot`; the objects and parts are changed in memory
// only. False when the index could not be written.
[[nodiscard]] bool BuildFieldIndex(int16_t slot, const uint8_t* dataKey, int16_t layoutId,
                                   std::vector<layout::PartRecord>* parts);
// Every layout of the file that has no index gets one, its objects and
// parts written back as the build leaves them; false when one could not be
// written (the layouts before it keep theirs).
[[nodiscard]] bool EnsureFieldIndexes(int16_t slot);
}  // namespace tabulo::browse
