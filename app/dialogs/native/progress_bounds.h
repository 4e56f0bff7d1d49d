// The arithmetic of progress-bar items: a bar's 32-bit bounds are halved
// until they fit the progress control's 16-bit range, values are clamped
// between the bounds (in either order), and a bar whose bounds are equal
// shows a moving hatch whose phase is kept in the value.
#pragma once
#include <cstdint>

struct ProgressBounds {
  int32_t value;   // current value; with equal bounds, the hatch phase
  int32_t first;   // the value at which the bar is empty
  int32_t second;  // the value at which the bar is full
  int16_t shift;   // times both bounds were halved
};

// A new bar: value = first bound, shift computed.
ProgressBounds MakeProgressBounds(int32_t first, int32_t second);
// The shift that brings both bounds within -32,767 to 32,767.
int16_t ProgressShiftFor(int32_t first, int32_t second);
// The control's range: the smaller to the larger shifted bound.
void ProgressControlRange(const ProgressBounds& bar, int32_t* low, int32_t* high);
// New bounds and value: bounds stored (shift again) when they differ; the
// value clamped between them unless they are equal. True when the bounds changed.
bool SetProgressRange(ProgressBounds& bar, int32_t value, int32_t first, int32_t second);
// Adds the step, clamped (equal bounds: the value becomes the bound).
void AdvanceProgress(ProgressBounds& bar, int32_t step);
// The control position for the current value.
int32_t ProgressPosition(const ProgressBounds& bar);
// Equal bounds: the next hatch phase (0 to 7), stored back as the value.
int32_t NextHatchPhase(ProgressBounds& bar);
