// The record display of a browse window: form view (the current record's
// parts from the top, scrolled by pixels) and list view (the leading parts
// once, then the body once per record from the first visible row, the
// trailing parts after the last), the marker band of the current record,
// row lookups for clicks and scrolling by whole rows.
#pragma once
#include <cstdint>

#include "layout_drawing.h"
#include "record_state.h"
#include "table_drawing.h"

namespace tabulo::browse {

constexpr int kMarkerWidth = 5;  // pixels of the marker band left of the current record's row

// How far (pixels) the content must scroll across and down to show `r` in
// the visible rectangle `visible` (both in content pixels): nothing when r is
// empty, or meets the visible rectangle and either `partialOk` or r lies
// wholly inside it. A rectangle that fits is brought in with `margin` pixels
// beside it across (none down); one wider or taller than the view is shown
// from its left or top edge, or kept where it covers the view.
struct ScrollDeltas {
  int h = 0, v = 0;
};
ScrollDeltas DeltasIntoView(const PixelRect& r, const PixelRect& visible, bool partialOk, int margin);

class RecordDisplay {
 public:
  RecordDisplay(layout::WindowLayout& layout, RecordState& records) : layout_(layout), records_(records) {}

  bool ListView() const { return (layout_.settings.viewFlags & layout::kViewListBit) != 0; }
  // Heights in points: the parts above the body, the body (one row), the parts below it.
  int LeadingHeight() const;
  int RowHeight() const;
  int TrailingHeight() const;
  // List view: the pixel top of the first row below the content's top.
  int RecordsTop(const DrawPass& pass) const { return LeadingPixels(pass); }
  // Rows that fit wholly in a content height of `pixels`, at least 1.
  int VisibleRows(int pixels, const DrawPass& pass) const;

  // Draws the content (pixels from its top-left) of height `pixels`.
  void Draw(DrawCanvas& canvas, CoreFieldValues& values, const DrawPass& pass, const PixelRect& content);
  // The record position of a row at pixel v of the content; 0 outside rows.
  int32_t RecordAt(int v, const DrawPass& pass) const;
  // The pixel rectangle of a record's row, empty when it is not shown.
  PixelRect RowRect(int32_t position, const DrawPass& pass, const PixelRect& content) const;
  // List view: the pixel top of a leading or trailing part as drawn (the
  // leading ones from the content's top, the trailing ones after the last
  // row, at the latest from the content's bottom less their height); false
  // for the body and the parts list view does not show.
  bool ListPartTop(int16_t part, const DrawPass& pass, const PixelRect& content, int* top) const;

  // Scrolling: list view by whole rows, form view by pixels.
  int32_t firstRow() const { return firstRow_; }
  void ScrollRows(int delta, int contentPixels, const DrawPass& pass);
  void ScrollRecordIntoView(int contentPixels, const DrawPass& pass);
  int scrollV() const { return scrollV_; }
  void ScrollPixels(int delta, int contentPixels, const DrawPass& pass);
  // The largest first row (list view) or scroll position (form view).
  int ScrollLimit(int contentPixels, const DrawPass& pass) const;
  // Horizontal scrolling by pixels, in both views, within the layout's objects.
  int scrollH() const { return scrollH_; }
  void ScrollPixelsH(int delta, int contentPixels, const DrawPass& pass);
  int ScrollLimitH(int contentPixels, const DrawPass& pass) const;
  // Scrolls so that `r` (content pixels of a content `width` x `height`)
  // shows, with 20 points beside it across; list view scrolls only across
  // (its rows follow the current record). The deltas scrolled.
  ScrollDeltas ScrollRectIntoView(const PixelRect& r, bool partialOk, int width, int height, const DrawPass& pass);
  // Scrolls by pixels across and down within the limits, a list by the
  // whole rows the step covers and no further than keeps the current
  // record's row shown; the pixels the content moved.
  ScrollDeltas ScrollBy(int dh, int dv, int width, int height, const DrawPass& pass);

 private:
  int Scale(const DrawPass& pass, int points) const;
  int LeadingPixels(const DrawPass& pass) const;

  layout::WindowLayout& layout_;
  RecordState& records_;
  int32_t firstRow_ = 1;
  int scrollV_ = 0;
  int scrollH_ = 0;
};

}  // namespace tabulo::browse
