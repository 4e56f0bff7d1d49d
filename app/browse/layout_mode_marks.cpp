// Layout mode's marks over the objects: button frames and slide marks.
#include <algorithm>

#include "button_definition.h"
#include "layout_drawing.h"
#include "loaded_layouts.h"
#include "slide_tables.h"
#include "text_objects.h"

namespace tabulo::browse {
namespace {

constexpr uint32_t kBlack = 0, kGrey = 0x808080;
constexpr int16_t kSlideLeftMark = 1520, kSlideUpMark = 1521, kSlideLeftMask = 1522, kSlideUpMask = 1523;
constexpr int kAndBitmap = 1, kMergePaint = 3;

}  // namespace

void LayoutDrawing::DrawButtonFrames() {
  if (!(pass_.flags & kDrawButtons)) return;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout_.id, &count);
  for (int16_t i = 0; i < count; ++i) {
    const layout::LayoutObjectRecord& record = records[i];
    if (record.objectType != layout::kGroupEnd || !layout::HasButtonStep(record) ||
        (record.stateFlags & layout::kStateRemoved))
      continue;
    const PixelRect r = ToPixels(record.bounds, 0, 0);
    canvas_.FrameRect(PixelRect{r.top - 2, r.left - 2, r.bottom + 2, r.right + 2}, 2, kGrey);
  }
}

void LayoutDrawing::DrawSlideMarks(const layout::LayoutObjectRecord& record, const PixelRect& rect) {
  const int a = std::max(Scale(11), 3), b = std::max(Scale(8), 2);
  // A field's value, or a text's symbols, shrink towards the edge the object slides to.
  const bool shrinks = record.objectType == layout::kFieldObject ||
                       (record.objectType == layout::kTextObject && (record.kind.text.flags & layout::kTextHasSymbols));
  // The resource library's marks: the mask clears a white edge, the arrow is ANDed in.
  const bool left = (record.objectFlags & kObjectSlidesLeft) != 0, up = (record.objectFlags & kObjectSlidesUp) != 0;
  const int leftH = (shrinks ? rect.right : rect.left) - a, leftV = (rect.top + rect.bottom) / 2 - b;
  const int upH = (rect.left + rect.right) / 2 - b, upV = (shrinks ? rect.bottom : rect.top) - a;
  if ((!left || (canvas_.ResourceBitmap(kSlideLeftMask, leftH, leftV, kMergePaint) &&
                 canvas_.ResourceBitmap(kSlideLeftMark, leftH, leftV, kAndBitmap))) &&
      (!up || (canvas_.ResourceBitmap(kSlideUpMask, upH, upV, kMergePaint) &&
               canvas_.ResourceBitmap(kSlideUpMark, upH, upV, kAndBitmap))))
    return;
  // A surface without the library draws the arrows as lines.
  if (record.objectFlags & kObjectSlidesLeft) {
    // An arrow pointing left, a wide and 2b high, its tip at h.
    const int h = (shrinks ? rect.right : rect.left) - a, v = (rect.top + rect.bottom) / 2;
    canvas_.Line(h, v, h + a - 1, v, 1, kBlack);
    canvas_.Line(h, v, h + b / 2, v - b / 2, 1, kBlack);
    canvas_.Line(h, v, h + b / 2, v + b / 2, 1, kBlack);
  }
  if (record.objectFlags & kObjectSlidesUp) {
    // An arrow pointing up, a high and 2b wide, its tip at v.
    const int h = (rect.left + rect.right) / 2, v = (shrinks ? rect.bottom : rect.top) - a;
    canvas_.Line(h, v, h, v + a - 1, 1, kBlack);
    canvas_.Line(h, v, h - b / 2, v + b / 2, 1, kBlack);
    canvas_.Line(h, v, h + b / 2, v + b / 2, 1, kBlack);
  }
}

}  // namespace tabulo::browse
