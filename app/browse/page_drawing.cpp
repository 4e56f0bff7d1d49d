#include "page_drawing.h"

#include <algorithm>

namespace tabulo::browse {

bool DrawComposedPage(layout::WindowLayout& layout, DrawCanvas& canvas, FieldValues& values, const DrawPass& pass,
                      const ComposedPage& page, const SelectRecord& select) {
  LayoutDrawing drawing(layout, canvas, values, pass);
  for (const PlacedPart& placed : page.parts) {
    if (placed.record >= 0 && select && !select(placed.record)) {
      values.SummariesOfPart(nullptr);
      return false;
    }
    values.SummariesOfPart(&layout.parts[size_t(placed.partIndex)]);
    // The part shows from its position down by what is left of it, within
    // the room it was placed in.
    const int top = std::max<int>(placed.position, placed.rect.top);
    const int bottom = std::min<int>(placed.position + placed.height, placed.rect.bottom);
    if (bottom <= top) continue;
    layout::LayoutRect room{int16_t(top), placed.rect.left, int16_t(bottom), placed.rect.right};
    PixelRect clip = drawing.ToPixels(room, 0, 0);
    drawing.DrawLayoutPart(placed.partIndex, placed.rect.left, placed.position - placed.splitOffset,
                           &clip, false);
  }
  values.SummariesOfPart(nullptr);
  return true;
}

}  // namespace tabulo::browse
