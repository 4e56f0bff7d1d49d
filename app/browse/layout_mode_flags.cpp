// The drawing flags of layout mode's view options (layout_mode_flags.h).
#include "layout_mode_flags.h"

#include "layout_drawing.h"

namespace tabulo::browse {

uint32_t LayoutModeDrawFlags(uint32_t windowFlags) {
  static const struct {
    uint32_t option, draw;
  } kOptions[] = {{kShowFieldFrames, kDrawFieldBoundaries}, {kShowTextBoundaries, kDrawTextBoundaries},
                  {kShowButtons, kDrawButtons},         {kShowSlidingObjects, kDrawSlideMarks},
                  {kShowNonPrinting, kDrawNonPrinting}, {kShowObjectFrames, kDrawOleFrames}};
    // Sample data shows the current record's values; without it fields show their names.
  uint32_t flags = (windowFlags & kShowSampleData) ? uint32_t(kDrawSampleData)
                                                   : uint32_t(kDrawLayoutMode | kDrawLayoutNames);
  for (const auto& option : kOptions)
    if (windowFlags & option.option) flags |= option.draw;
  return flags;
}

}  // namespace tabulo::browse
