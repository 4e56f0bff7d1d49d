// The index build of a window's layout: its field index with the pass over
// its objects (field_index_builder.h), then,
// when the layout has a table-view variant, the variant regenerated from
// the layout as the window holds it (always when asked, else when its
// change counter is behind) and the variant's own usage index.
#pragma once
#include <cstdint>

#include "window_layout.h"

namespace tabulo::browse {

// False when an index could not be written; *error the variant's refused
// write (0 none).
bool WriteLayoutIndexes(layout::WindowLayout* window, bool regenerate, int16_t* error);

}  // namespace tabulo::browse
