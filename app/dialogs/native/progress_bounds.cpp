// Bounds, shift, clamping and position of progress-bar items.
#include "progress_bounds.h"
#include <algorithm>

// Scales 32-bit bounds and values to a 16-bit control range with one shared right shift. Bounds 0
// and 100000 need two halvings, so the range ends at 25000 and the value 60000 lies at 15000.
int16_t ProgressShiftFor(int32_t first, int32_t second) {
  int16_t shift = 0;
  while (first < -32767 || first > 32767 || second < -32767 || second > 32767) {
    first >>= 1;
    second >>= 1;
    ++shift;
  }
  return shift;
}

ProgressBounds MakeProgressBounds(int32_t first, int32_t second) {
  return ProgressBounds{first, first, second, ProgressShiftFor(first, second)};
}

void ProgressControlRange(const ProgressBounds& bar, int32_t* low, int32_t* high) {
  int32_t a = bar.first >> bar.shift, b = bar.second >> bar.shift;
  *low = std::min(a, b);
  *high = std::max(a, b);
}

namespace {
int32_t Clamp(const ProgressBounds& bar, int64_t value) {
  int64_t low = std::min(bar.first, bar.second), high = std::max(bar.first, bar.second);
  return static_cast<int32_t>(std::clamp(value, low, high));
}
}  // namespace

bool SetProgressRange(ProgressBounds& bar, int32_t value, int32_t first, int32_t second) {
  bool changed = first != bar.first || second != bar.second;
  if (changed) {
    bar.first = first;
    bar.second = second;
    bar.shift = ProgressShiftFor(first, second);
  }
  // With equal bounds the value holds the hatch phase, so it is not clamped.
  if (bar.first != bar.second) bar.value = Clamp(bar, value);
  return changed;
}

void AdvanceProgress(ProgressBounds& bar, int32_t step) {
  // Widened before adding, so a large step is clamped instead of overflowing.
  bar.value = Clamp(bar, static_cast<int64_t>(bar.value) + step);
}

int32_t ProgressPosition(const ProgressBounds& bar) {
  // A falling bar counts down from its first bound: from 100 to 0, the value 30 gives 70.
  int64_t position = bar.second < bar.first ? static_cast<int64_t>(bar.first) - bar.value : bar.value;
  return static_cast<int32_t>(position >> bar.shift);
}

int32_t NextHatchPhase(ProgressBounds& bar) {
  // Adding 8 keeps a negative value in range: -3 gives -2, then 6.
  bar.value = static_cast<int32_t>(((static_cast<int64_t>(bar.value) + 1) % 8 + 8) % 8);
  return bar.value;
}
