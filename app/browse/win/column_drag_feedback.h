// What shows on the window while a table view column is dragged: the drop
// mark (an inverted bar at the edge the columns would drop on) and the
// dragged cell's inverted outline under the pointer. Both are drawn by
// inverting, so drawing them again takes them away.
#pragma once
#include <windows.h>

#include "draw_canvas.h"

namespace tabulo::browse {

class ColumnDragFeedback {
 public:
  // `dx`, `dy`: the content's origin in the window.
  ColumnDragFeedback(HWND window, int dx, int dy);
  ~ColumnDragFeedback();
  ColumnDragFeedback(const ColumnDragFeedback&) = delete;
  ColumnDragFeedback& operator=(const ColumnDragFeedback&) = delete;

  // Shows these two (content pixels), taking the previous ones away.
  void Show(const PixelRect& mark, const PixelRect& outline);
  // Takes what shows away (before the window scrolls or the drag ends).
  void Hide();

 private:
  void Invert(const PixelRect& r);
  void Toggle();
  HWND window_;
  HDC dc_;
  int dx_, dy_;
  bool shown_ = false;
  PixelRect mark_, outline_;
};

}  // namespace tabulo::browse
