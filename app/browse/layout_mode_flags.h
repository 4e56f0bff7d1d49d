// What a layout-mode window's view options ask its drawing to show: the
// document window's flags turned into the drawing flags of the pass.
#pragma once
#include <cstdint>

namespace tabulo::browse {

// The window's view flags that layout mode draws by.
enum LayoutViewOption : uint32_t {
  kShowFieldFrames = 0x0200, kShowTextBoundaries = 0x0400, kShowButtons = 0x0800, kShowSlidingObjects = 0x1000,
  kShowNonPrinting = 0x2000, kShowSampleData = 0x0040, kShowObjectFrames = 0x01000000
};

// The drawing flags of a layout-mode pass for a window with `windowFlags`:
// field frames, text boundaries, button frames, slide marks and frames of
// non-printing objects where their options are on; the current record's
// values (sample data) or else the fields' names.
uint32_t LayoutModeDrawFlags(uint32_t windowFlags);

}  // namespace tabulo::browse
