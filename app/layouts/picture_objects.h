// Placing a new object centred on the layout's last click (a paste, an
// inserted picture) and adding a picture object that shows a stored picture.
#pragma once
#include <cstdint>

#include "layout_geometry.h"
#include "layout_records.h"
#include "new_objects.h"

namespace tabulo::layout {

constexpr int16_t kTooLargeForLayoutAlert = 3411;

// Where a rectangle the size of `size` goes centred on `click`, kept inside
// the layout: what would pass the layout's bottom moves up rather than the
// layout growing. False when it is wider or higher than the layout allows
// (alert 3411) or the layout has no room for it.
bool PlaceCentredOnClick(const LayoutRect& size, LayoutPoint click, int16_t layoutBottom, LayoutRect* placed);
// The same with the rectangle's top-left at `point` (a drop) when
// `placement` is kAt.
bool PlaceInLayout(const LayoutRect& size, LayoutPoint point, FitPlacement placement, int16_t layoutBottom,
                   LayoutRect* placed);

// A new picture object at `placed` showing the stored picture of `key`
// (length byte first, 1 to 5 bytes), added on top of loaded layout `id`
// selected and in the undo set; its index, -1 when it cannot be added.
[[nodiscard]] int16_t AddPictureObject(int16_t id, const LayoutRect& placed, const uint8_t* key,
                                       const DefaultFormats& formats);

}  // namespace tabulo::layout
