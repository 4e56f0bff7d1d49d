/*
 * Replays the placed parts of a composed page, making a new LayoutDrawing for each part drawn. A
 * sliding part takes two passes that share one SlideTables: the measuring pass fills it, then the
 * drawing pass uses it to move the objects. The record is selected first and the summaries are
 * pointed at the part next, because both passes read the same FieldValues.
 */
#include "page_drawing.h"

#include <algorithm>

namespace tabulo::browse {

int MeasurePartSlides(layout::WindowLayout& layout, DrawCanvas& canvas, FieldValues& values, const DrawPass& pass,
                      int16_t partIndex, SlideTables* tables) {
  DrawPass measuring = pass;
  // The sliding flag comes off even if the caller set it, since the tables it relies on are only
  // being filled in this pass.
  measuring.flags = (pass.flags | kDrawMeasuring) & ~kDrawSliding;
  LayoutDrawing drawing(layout, canvas, values, measuring);
  tables->Reset();
  drawing.SetSlideTables(tables);
  drawing.DrawLayoutPart(partIndex, 0, 0, nullptr, false);
  return tables->reduction();
}

int MeasurePartForRecord(layout::WindowLayout& layout, DrawCanvas& canvas, FieldValues& values, const DrawPass& pass,
                         int16_t partIndex, int32_t record, const SelectRecord& select) {
  // A blank record shows no values: nothing slides.
  if (record < 0 || (pass.flags & kDrawBlankRecord) || partIndex < 0 || partIndex >= int16_t(layout.parts.size()))
    return 0;
  // A record that can't be selected counts as losing 0 points, so the part keeps its full height.
  if (select && !select(record)) return 0;
  values.SummariesOfPart(&layout.parts[size_t(partIndex)]);
  SlideTables tables;
  const int reduction = MeasurePartSlides(layout, canvas, values, pass, partIndex, &tables);
  values.SummariesOfPart(nullptr);
  return reduction;
}

bool DrawComposedPage(layout::WindowLayout& layout, DrawCanvas& canvas, FieldValues& values, const DrawPass& pass,
                      const ComposedPage& page, const SelectRecord& select) {
  for (const PlacedPart& placed : page.parts) {
    // Parts with record -1 skip selection and draw with whatever record the values already hold.
    if (placed.record >= 0 && select && !select(placed.record)) {
      values.SummariesOfPart(nullptr);
      return false;
    }
    values.SummariesOfPart(&layout.parts[size_t(placed.partIndex)]);
    // A sliding part is measured with its record, then drawn with its objects moved.
    SlideTables tables;
    DrawPass partPass = pass;
    partPass.shownPage = page.shownPage;
    const bool sliding = placed.slides && placed.record >= 0 && !(pass.flags & kDrawBlankRecord);
    if (sliding) {
      MeasurePartSlides(layout, canvas, values, partPass, placed.partIndex, &tables);
      partPass.flags |= kDrawSliding;
    }
    LayoutDrawing drawing(layout, canvas, values, partPass);
    if (sliding) drawing.SetSlideTables(&tables);
    // The part shows from its position down by what is left of it, within
    // the room it was placed in.
    const int top = std::max<int>(placed.position, placed.rect.top);
    const int bottom = std::min<int>(placed.position + placed.height, placed.rect.bottom);
    if (bottom <= top) continue;
    layout::LayoutRect room{int16_t(top), placed.rect.left, int16_t(bottom), placed.rect.right};
    PixelRect clip = drawing.ToPixels(room, 0, 0);
    // A continued part starts above its clip: position 36 with splitOffset 200 puts its origin at
    // -164, so the point 200 down the part lands at 36.
    drawing.DrawLayoutPart(placed.partIndex, placed.rect.left, placed.position - placed.splitOffset,
                           &clip, false);
  }
  values.SummariesOfPart(nullptr);
  return true;
}

}  // namespace tabulo::browse
