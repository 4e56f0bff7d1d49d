// New picture objects and the placement they share with pasted objects.
#include "picture_objects.h"

#include <cstring>

#include "layout_selection.h"

namespace tabulo::layout {

// Fits new objects into the layout and adds pictures there. Both placing functions share one path,
// which shifts an object up instead of letting the layout grow; the resulting rectangle is what a
// picture record is then built on.
bool PlaceCentredOnClick(const LayoutRect& size, LayoutPoint click, int16_t layoutBottom, LayoutRect* placed) {
  return PlaceInLayout(size, click, FitPlacement::kCentredOn, layoutBottom, placed);
}

bool PlaceInLayout(const LayoutRect& size, LayoutPoint point, FitPlacement placement, int16_t layoutBottom,
                   LayoutRect* placed) {
  FitResult fit;
  if (!FitRectIntoLayout(size, point, placement, layoutBottom, &fit) || fit.tooLarge) return false;
  *placed = fit.placed;
  const int16_t height = int16_t(size.bottom - size.top);
  // A top of 180 with a growth of 30 becomes 150; the shift stops at the layout's top.
  if (fit.growth > 0) placed->top = int16_t(placed->top - fit.growth > 0 ? placed->top - fit.growth : 0);
  placed->bottom = int16_t(placed->top + height);
  // When the shift stopped at 0 the object may still pass the bottom, and then the result is false
  // although *placed has been written.
  return placed->bottom <= layoutBottom;
}

int16_t AddPictureObject(int16_t id, const LayoutRect& placed, const uint8_t* key, const DefaultFormats& formats) {
  LayoutObjectRecord record;
  // The key and its length byte must fit the record's styleKey.
  if (key == nullptr || key[0] == 0 || size_t(key[0]) + 1 > sizeof record.styleKey) return -1;
  uint8_t style[kStyleBufferSize] = {};
  NewObjectRecord(kPictureObject, placed, &record, style, nullptr, formats);
  record.stateFlags = kStateSelected | kStateChanged;
  std::memset(record.styleKey, 0, sizeof record.styleKey);
  std::memcpy(record.styleKey, key, size_t(key[0]) + 1);
  return AddObjectRecord(id, &record, style, formats);
}

}  // namespace tabulo::layout
