// Pictures placed on a layout as picture objects: stored once in the
// file's catalog of container data, each picture object showing it holding
// one use (a duplicated object one more).
#pragma once
#include <cstdint>
#include <vector>

#include "container_values.h"
#include "layout_geometry.h"
#include "layout_records.h"
#include "new_objects.h"

namespace tabulo::browse {

// Insert Picture on loaded layout `layoutId`: the picture of `items`, as
// large as its bounds, centred on `click`, stored (an equal stored picture
// is shared) and shown by a new picture object on top, selected. 0 with
// its index in `index`; 3411 when it is wider or higher than the layout
// allows, 12 when the items give no bounds, -108 when the picture cannot
// be stored, 2 when no object can be added: nothing added or stored then.
// A drop places its top-left at `click` instead (placement kAt). An embedded
// object's items are stored as an object of their own (`how`).
[[nodiscard]] int16_t InsertLayoutPicture(core::DocRecord* document, int16_t layoutId,
                                          const std::vector<ContainerItem>& items, layout::LayoutPoint click,
                                          int16_t layoutBottom, const layout::DefaultFormats& formats,
                                          int16_t* index,
                                          layout::FitPlacement placement = layout::FitPlacement::kCentredOn,
                                          ItemStore how = ItemStore::kShareEqual);

// A stored picture's uses; -1 when it cannot be read.
int32_t LayoutPictureUses(core::DocRecord* document, const uint8_t* key);
// One use more of a stored picture (another object shows it); false when
// it cannot be counted.
bool AddLayoutPictureUse(core::DocRecord* document, const uint8_t* key);
// One use less (an object showing it went for good); true when that was
// its last and the picture was deleted.
bool ReleaseLayoutPictureUse(core::DocRecord* document, const uint8_t* key);

}  // namespace tabulo::browse
