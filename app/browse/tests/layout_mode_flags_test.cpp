// The drawing flags of layout mode's view options: each window flag turns on
// its own drawing flag (field frames 0x200 -> 0x20, text boundaries 0x400 ->
// 0x40, buttons 0x800 -> 0x80, sliding objects 0x1000 -> 0x200, non-printing
// objects 0x2000 -> 0x100, object frames 0x1000000); sample data (0x40)
// draws values (0x10) where its absence draws names in layout mode (0x8008).
#include "layout_mode_flags.h"

#include <gtest/gtest.h>

namespace tabulo::browse {
namespace {

TEST(LayoutModeFlags, EachViewOptionTurnsOnItsDrawing) {
  struct Case {
    uint32_t window, draw;
  } const cases[] = {
      {0x00000000, 0x00008008},
      {0x00000200, 0x00008028},
      {0x00000400, 0x00008048},
      {0x00000800, 0x00008088},
      {0x00001000, 0x00008208},
      {0x00002000, 0x00008108},
      {0x00000040, 0x00000010},
      {0x00000040 | 0x00000800 | 0x00002000, 0x00000190},
      {0x01000000, 0x01008008},
      // Flags that are no view option of the drawing change nothing.
      {0x02010083 | 0x00000004 | 0x00000100 | 0x00800000, 0x00008008},
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutModeDrawFlags(c.window), c.draw) << std::hex << c.window;
}

}  // namespace
}  // namespace tabulo::browse
