// A layout's field index built as one pass: the object pass of
// field_index_pass.h (drawing hints, portal members, part lists), then the
// usage index (usage_index.h) below the layout's data. A window's commit
// builds it for the layout it changed (layout_indexes.h); a file this
// program opens alone first gives every layout without an index one,
// written back with its objects and parts.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"
#include "window_layout.h"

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
// Opens a window's layout of a file the window alone holds (OpenWindowLayout),
// every layout given its index first. A file that may not be written
// (`readOnly`) is opened as it is: its layouts without an index are
// repainted whole after a change. False when an index could not be
// written (nothing opened) or the layout did not open.
[[nodiscard]] bool OpenLocalWindowLayout(layout::WindowLayout* window, int16_t slot, const uint8_t* key,
                                         bool readOnly);

}  // namespace tabulo::browse
