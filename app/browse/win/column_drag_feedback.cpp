// The inverted drop mark and cell outline of a column drag (column_drag_feedback.h).
#include "column_drag_feedback.h"

namespace tabulo::browse {

ColumnDragFeedback::ColumnDragFeedback(HWND window, int dx, int dy)
    : window_(window), dc_(::GetDC(window)), dx_(dx), dy_(dy) {}

ColumnDragFeedback::~ColumnDragFeedback() {
  Hide();
  if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
}

void ColumnDragFeedback::Invert(const PixelRect& r) {
  if (r.Empty() || dc_ == nullptr) return;
  RECT rect{r.left + dx_, r.top + dy_, r.right + dx_, r.bottom + dy_};
  ::InvertRect(dc_, &rect);
}

void ColumnDragFeedback::Toggle() {
  Invert(mark_);
  // The outline's four sides, one pixel each, none inverted twice.
  const PixelRect& o = outline_;
  if (o.Empty()) return;
  Invert(PixelRect{o.top, o.left, o.top + 1, o.right});
  if (o.bottom - o.top > 1) Invert(PixelRect{o.bottom - 1, o.left, o.bottom, o.right});
  Invert(PixelRect{o.top + 1, o.left, o.bottom - 1, o.left + 1});
  if (o.right - o.left > 1) Invert(PixelRect{o.top + 1, o.right - 1, o.bottom - 1, o.right});
}

void ColumnDragFeedback::Show(const PixelRect& mark, const PixelRect& outline) {
  Hide();
  mark_ = mark;
  outline_ = outline;
  Toggle();
  shown_ = true;
}

void ColumnDragFeedback::Hide() {
  if (!shown_) return;
  Toggle();
  shown_ = false;
}

}  // namespace tabulo::browse
