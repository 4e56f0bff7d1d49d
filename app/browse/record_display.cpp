// Form and list display, rows and scrolling.
#include "record_display.h"

#include <algorithm>

#include "auto_scroll.h"
#include "layout_parts.h"

namespace tabulo::browse {

// Shows a found set either as one form or as a list of rows, and keeps the scroll position for
// both. Layout sizes are in points and pass through Scale to become pixels; heights, visible rows
// and scroll limits are worked out from them. The scrolling methods change firstRow_, scrollV_ and
// scrollH_ within those limits, and Draw turns them into the origin of each part. A list uses
// firstRow_, counted from 1, for its vertical position, a form scrollV_ in pixels; scrollH_ serves
// both.
int RecordDisplay::Scale(const DrawPass& pass, int points) const {
  // Rounds to the nearest pixel, in 64 bits so the product cannot overflow early. At 96 dpi and
  // zoom 100, 5 points are 48000 / 7200 = 6.67 and become 7.
  long long unit = 72LL * 100, scaled = (long long)points * pass.resolution * pass.zoom;
  return int((scaled + unit / 2) / unit);
}

int RecordDisplay::LeadingHeight() const {
  int height = 0;
  for (const layout::PartRecord& part : layout_.parts)
    if (!(part.flags & layout::kPartDeleted) && part.type < layout::kBody) height += part.height;
  return height;
}

// At least 1, also without a body part, as callers divide by the scaled height.
int RecordDisplay::RowHeight() const {
  int16_t body = layout::FindPartByType(layout_.parts, layout::kBody);
  return body >= 0 ? std::max<int>(layout_.parts[size_t(body)].height, 1) : 1;
}

int RecordDisplay::TrailingHeight() const {
  int height = 0;
  for (const layout::PartRecord& part : layout_.parts)
    if (!(part.flags & layout::kPartDeleted) && part.type > layout::kBody && part.type <= layout::kTitleFooter)
      height += part.height;
  return height;
}

int RecordDisplay::VisibleRows(int pixels, const DrawPass& pass) const {
  // A partly visible row is not counted: 400 pixels less 60 leading and 40 trailing leave 300,
  // which holds 3 rows of 90. Even with no room the answer is 1.
  int free = pixels - Scale(pass, LeadingHeight()) - Scale(pass, TrailingHeight());
  return std::max(1, free / std::max(Scale(pass, RowHeight()), 1));
}

int RecordDisplay::ScrollLimit(int contentPixels, const DrawPass& pass) const {
  // The unit depends on the view. A list gets the highest first row, so 10 records with 3 visible
  // give 8; a form gets the pixels hidden below the content.
  if (ListView()) return std::max(1, records_.Count() - VisibleRows(contentPixels, pass) + 1);
  return std::max(0, Scale(pass, layout::GetLayoutBottom(layout_.parts)) - contentPixels);
}

// For list view, where the limit is a row number of at least 1; in form view ScrollLimit counts
// pixels.
void RecordDisplay::ScrollRows(int delta, int contentPixels, const DrawPass& pass) {
  firstRow_ = std::clamp(firstRow_ + delta, 1, ScrollLimit(contentPixels, pass));
}

void RecordDisplay::ScrollPixels(int delta, int contentPixels, const DrawPass& pass) {
  scrollV_ = std::clamp(scrollV_ + delta, 0, ScrollLimit(contentPixels, pass));
}

int RecordDisplay::ScrollLimitH(int contentPixels, const DrawPass& pass) const {
  return std::max(0, Scale(pass, layout_.metrics.objectsRight) - contentPixels);
}

void RecordDisplay::ScrollPixelsH(int delta, int contentPixels, const DrawPass& pass) {
  scrollH_ = std::clamp(scrollH_ + delta, 0, ScrollLimitH(contentPixels, pass));
}

ScrollDeltas DeltasIntoView(const PixelRect& r, const PixelRect& visible, bool partialOk, int margin) {
  ScrollDeltas d;
  if (r.Empty()) return d;
  // With partialOk a rectangle that shows at all stays where it is; otherwise it must lie wholly
  // inside to be left alone.
  bool meets = !Intersect(r, visible).Empty();
  bool inside = r.left >= visible.left && r.right <= visible.right && r.top >= visible.top && r.bottom <= visible.bottom;
  if (meets && (partialOk || inside)) return d;
  int width = r.right - r.left, height = r.bottom - r.top;
  if (width > visible.right - visible.left) {
    // Wider than the view: its left edge comes in, or its right one, or it covers the view already.
    d.h = visible.left < r.left ? r.left - visible.left : r.right < visible.right ? r.right - visible.right : 0;
  } else {
    // The margin leaves space beyond the edge that was brought in. With a view of 0 to 100, a
    // margin of 20 and a rectangle from 120 to 150, the delta is 70 and the rectangle ends at 80.
    d.h = r.left < visible.left ? r.left - visible.left - margin : r.right > visible.right ? margin + r.right - visible.right : 0;
  }
  // The same choices vertically, but without a margin.
  if (height > visible.bottom - visible.top) {
    if (visible.top >= r.top) d.v = r.bottom < visible.bottom ? r.bottom - visible.bottom : 0;
    else d.v = r.top - visible.top;
  } else {
    d.v = r.top < visible.top ? r.top - visible.top : r.bottom > visible.bottom ? r.bottom - visible.bottom : 0;
  }
  return d;
}

ScrollDeltas RecordDisplay::ScrollRectIntoView(const PixelRect& r, bool partialOk, int width, int height,
                                               const DrawPass& pass) {
  ScrollDeltas wanted = DeltasIntoView(r, PixelRect{0, 0, height, width}, partialOk, Scale(pass, 20));
  ScrollDeltas done;
  int h = scrollH_, v = scrollV_;
  ScrollPixelsH(wanted.h, width, pass);
  // The limits may cut the move short, so the distance really travelled is reported, not the one
  // asked for.
  done.h = scrollH_ - h;
  if (!ListView()) {
    ScrollPixels(wanted.v, height, pass);
    done.v = scrollV_ - v;
  }
  return done;
}

ScrollDeltas RecordDisplay::ScrollBy(int dh, int dv, int width, int height, const DrawPass& pass) {
  ScrollDeltas done;
  const int h = scrollH_;
  ScrollPixelsH(dh, width, pass);
  done.h = scrollH_ - h;
  if (!ListView()) {
    const int v = scrollV_;
    ScrollPixels(dv, height, pass);
    done.v = scrollV_ - v;
    return done;
  }
  // A list moves by whole rows, so dv is first turned into rows and the distance returned is a
  // multiple of the row height.
  const int row = std::max(Scale(pass, RowHeight()), 1);
  const int32_t first = AutoScrollFirstRow(firstRow_, RowsForPixels(dv, row), records_.Current(),
                                           VisibleRows(height, pass), ScrollLimit(height, pass));
  done.v = int(first - firstRow_) * row;
  firstRow_ = first;
  return done;
}

// Moves no further than needed: with 3 rows visible from row 1, record 5 makes row 3 the first.
// The last clamp also lifts a current record of 0 to row 1.
void RecordDisplay::ScrollRecordIntoView(int contentPixels, const DrawPass& pass) {
  if (!ListView()) return;
  int rows = VisibleRows(contentPixels, pass);
  int32_t current = records_.Current();
  if (current < firstRow_) firstRow_ = current;
  else if (current >= firstRow_ + rows) firstRow_ = current - rows + 1;
  firstRow_ = std::clamp(firstRow_, 1, ScrollLimit(contentPixels, pass));
}

// Here v counts from the top of the content, and 0 means no record. With 40 pixels of leading
// parts, rows of 20 and first row 5, v = 85 gives 5 + 45 / 20 = 7. A form answers with the current
// record for every point.
int32_t RecordDisplay::RecordAt(int v, const DrawPass& pass) const {
  if (!ListView()) return records_.Current();
  int top = Scale(pass, LeadingHeight()), row = std::max(Scale(pass, RowHeight()), 1);
  if (v < top) return 0;
  int32_t position = firstRow_ + (v - top) / row;
  return position <= records_.Count() ? position : 0;
}

// Gives an empty rectangle in form view, for rows scrolled off above and for rows that do not fit
// wholly above the content's bottom.
PixelRect RecordDisplay::RowRect(int32_t position, const DrawPass& pass, const PixelRect& content) const {
  if (!ListView() || position < firstRow_) return PixelRect{};
  int top = content.top + Scale(pass, LeadingHeight()), row = std::max(Scale(pass, RowHeight()), 1);
  PixelRect rect{top + (position - firstRow_) * row, content.left, top + (position - firstRow_ + 1) * row,
                 content.right};
  return rect.bottom <= content.bottom ? rect : PixelRect{};
}

void RecordDisplay::Draw(DrawCanvas& canvas, CoreFieldValues& values, const DrawPass& given,
                         const PixelRect& content) {
  DrawPass pass = given;
  pass.listView = ListView();
  pass.contentBottom = content.bottom;
  canvas.FillRect(content, 0xFFFFFF);
  LayoutDrawing drawing(layout_, canvas, values, pass);
  if (!pass.listView) {
    values.SetRecordSet(records_.set());
    DrawPass at = pass;
    at.originH = content.left - scrollH_;
    at.originV = content.top - scrollV_;
    LayoutDrawing form(layout_, canvas, values, at);
    for (size_t i = 0; i < layout_.parts.size(); ++i)
      form.DrawLayoutPart(int16_t(i), 0, layout_.parts[i].top, &content);
    return;
  }
  // List view: leading parts, then a body per row, then the trailing parts.
  int16_t body = layout::FindPartByType(layout_.parts, layout::kBody);
  auto drawPart = [&](size_t i, int at) {
    DrawPass placed = pass;
    placed.originH = content.left - scrollH_;
    // DrawLayoutPart works from the part's place in the layout, so that offset is taken off to
    // land the part at `at`. At one pixel a point, a part at 200 drawn at 50 needs the origin
    // -150.
    placed.originV = at - drawing.Scale(layout_.parts[i].top);
    LayoutDrawing(layout_, canvas, values, placed).DrawLayoutPart(int16_t(i), 0, layout_.parts[i].top, &content);
  };
  values.SetRecordSet(records_.set());
  int top = 0;
  for (size_t i = 0; i < layout_.parts.size(); ++i)
    if (layout_.parts[i].type < layout::kBody && ListPartTop(int16_t(i), pass, content, &top)) drawPart(i, top);
  int v = content.top + LeadingPixels(pass);
  int row = std::max(drawing.Scale(RowHeight()), 1);
  int rows = VisibleRows(content.bottom - content.top, pass);
  const int recordsTop = v;
  int drawn = 0;
  for (int32_t position = firstRow_; body >= 0 && position < firstRow_ + rows && position <= records_.Count();
       ++position) {
    // Every row reads its fields from its own record, so this must come before the body is drawn.
    values.SetRecordSet(records_.RowSet(position));
    drawPart(size_t(body), v);
    // Painted after the body so that the row does not cover it, and from the content's edge, so it
    // stays put during sideways scrolling.
    if (position == records_.Current())
      canvas.FillRect(PixelRect{v, content.left, v + row, content.left + kMarkerWidth}, 0);
    v += row;
    ++drawn;
  }
  // Back to the whole set, or the column titles and trailing parts would take their values from
  // the last row drawn.
  values.SetRecordSet(records_.set());
  // Table view: the header row and the grid over the rows.
  DrawTableView(canvas, layout_, pass, content, scrollH_, recordsTop, drawn, row,
                [&values](const layout::LayoutObjectRecord& column) { return ColumnTitleOf(values, column); });
  for (size_t i = 0; i < layout_.parts.size(); ++i)
    if (layout_.parts[i].type > layout::kBody && ListPartTop(int16_t(i), pass, content, &top)) drawPart(i, top);
}

// Rounding part by part can differ from rounding the sum: two parts of 5 points at 96 dpi take 7 +
// 7 = 14 pixels, while 10 points scale to 13.
int RecordDisplay::LeadingPixels(const DrawPass& pass) const {
  int pixels = 0;  // each part scaled on its own, as drawn
  for (const layout::PartRecord& part : layout_.parts)
    if (!(part.flags & layout::kPartDeleted) && part.type < layout::kBody) pixels += Scale(pass, part.height);
  return pixels;
}

// False, with *top left as it was, for an index out of range, a deleted part, the body and types
// beyond the title footer.
bool RecordDisplay::ListPartTop(int16_t part, const DrawPass& pass, const PixelRect& content, int* top) const {
  if (part < 0 || size_t(part) >= layout_.parts.size()) return false;
  const uint8_t type = layout_.parts[size_t(part)].type;
  if ((layout_.parts[size_t(part)].flags & layout::kPartDeleted) || type == layout::kBody ||
      type > layout::kTitleFooter)
    return false;
  int v = content.top;
  if (type > layout::kBody) {
    // After the rows drawn, never higher than the trailing parts' room at the bottom.
    int shown = std::clamp(records_.Count() - firstRow_ + 1, 0, VisibleRows(content.bottom - content.top, pass));
    if (layout::FindPartByType(layout_.parts, layout::kBody) < 0) shown = 0;
    // With 60 leading pixels, 2 rows of 90 and 40 trailing pixels in a content 400 high, the rows
    // end at 240 but the trailing parts start at 360. If the one guaranteed row needs more than
    // the room left, they follow it instead.
    v = std::max(content.top + LeadingPixels(pass) + shown * std::max(Scale(pass, RowHeight()), 1),
                 content.bottom - Scale(pass, TrailingHeight()));
  }
  // Parts of the same group that come earlier in the layout push this one down; deleted ones take
  // no space.
  for (size_t i = 0; i < size_t(part); ++i) {
    const layout::PartRecord& before = layout_.parts[i];
    if (!(before.flags & layout::kPartDeleted) && (type < layout::kBody ? before.type < layout::kBody
                                                                         : before.type > layout::kBody &&
                                                                               before.type <= layout::kTitleFooter))
      v += Scale(pass, before.height);
  }
  *top = v;
  return true;
}

}  // namespace tabulo::browse
