// What the list manager's selection, keyboard and tracking logic needs of the
// window a list draws in. The Windows list window implements it over its
// port and scroll bar; tests implement it with a recording fake. A list's
// port field points at its surface; a list without one behaves as if every
// row were visible and nothing is drawn.
#pragma once
#include <cstdint>
#include "list_record.h"

enum LMDrawMode : int { kLMDrawFull = 0, kLMDrawLeading = 1, kLMDrawContent = 2 };

class LMSurface {
 public:
  virtual ~LMSurface() = default;
  virtual int32_t TopRow() = 0;
  // Scrolls so that `row` is the top row (already clamped to the range).
  virtual void SetTopRow(int32_t row) = 0;
  virtual void RedrawRow(int32_t row, LMDrawMode mode) = 0;
  // The focus frame and highlights follow the list's state: redraw them.
  virtual void RefreshFocus() = 0;
  virtual bool HasKeyboardFocus() = 0;
  virtual bool IsVisible() = 0;
};

LMSurface* LMGetSurface(LMList list);
int32_t LMTopRow(LMList list);
int32_t LMMaxTopRow(LMList list);
