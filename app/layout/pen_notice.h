// Whether a pen just given to the selection shows nowhere: fields draw
// their pen only through their borders (or baselines), so a selection of
// fields alone, none with a border, an effect or a pen of its own, is told
// so (alert 3412, a notice: the pen is stored all the same).
#pragma once
#include <cstdint>

namespace tabulo::layout {

constexpr int16_t kPenOnlyThroughBordersAlert = 3412;

// After a pen code (5, 6 or 7) on loaded layout `id`: true when the
// selection holds fields and no line or shape, its fields all show one
// display kind of 0 (standard), 1 (pop-up list) or 6, none has a border
// flag or a fill effect, and their pens are all the same.
bool PenShowsOnlyThroughBorders(int16_t id);

}  // namespace tabulo::layout
