// The mouse wheel: whole steps of 120, and per mode and key what a step does.
#include "mouse_wheel.h"

#include <gtest/gtest.h>

#include "doc_record.h"

namespace tabulo::shell {
namespace {

// Partial steps are dropped towards zero in both directions: 240 gives 2, -359 gives 2 and not 3,
// and 100 or 119 gives no action at all.
TEST(MouseWheel, EachWholeStepTakesTheModesAction) {
  struct Case {
    uint8_t mode;
    bool scrolls;
    // In browse mode 0x4000000 alone blocks changing records, and adding 0x80 (0x4000080) allows
    // it again. The preview row with 0x4000000 still scrolls, so the block does not extend to that
    // mode.
    uint32_t flags;
    int delta;
    // Zoom is decided before the mode's own action and before the flags, but it still needs a
    // whole step: 119 does nothing.
    bool zoom;
    WheelAction action;
    // A count without a sign, since the direction is carried by the action: -360 becomes
    // kScrollDown with 3. It is 0 whenever the action is kNothing, even for a blocked full step.
    int steps;
  } cases[] = {
      {kBrowseMode, false, 0, 240, false, WheelAction::kPreviousRecord, 2},  // two records back
      {kBrowseMode, false, 0, 100, false, WheelAction::kNothing, 0},         // less than a step
      {kBrowseMode, false, 0, -120, false, WheelAction::kNextRecord, 1},
      {kBrowseMode, false, 0, -359, false, WheelAction::kNextRecord, 2},
      {kBrowseMode, false, 0, 0, false, WheelAction::kNothing, 0},
      {kBrowseMode, true, 0, 240, false, WheelAction::kScrollUp, 2},         // the option scrolls
      {kBrowseMode, false, 0x4000000, -120, false, WheelAction::kNothing, 0},
      {kBrowseMode, false, 0x4000080, -120, false, WheelAction::kNextRecord, 1},
      {kBrowseMode, false, 0x80, 120, false, WheelAction::kPreviousRecord, 1},
      {kBrowseMode, false, 0x4000000, 120, true, WheelAction::kZoomIn, 1},   // zoom whatever the flags
      {kFindMode, false, 0, 120, false, WheelAction::kScrollUp, 1},
      {kLayoutMode, false, 0, -360, false, WheelAction::kScrollDown, 3},
      {kPreviewMode, false, 0x4000000, -120, false, WheelAction::kScrollDown, 1},
      {kPreviewMode, false, 0, -240, true, WheelAction::kZoomOut, 2},
      {kLayoutMode, false, 0, 119, true, WheelAction::kNothing, 0},
  };
  for (const Case& c : cases) {
    WheelTurn turn = PlanMouseWheel({c.mode, c.scrolls, c.flags}, c.delta, c.zoom);
    EXPECT_EQ(turn.action, c.action) << int(c.mode) << " " << c.delta << " " << c.zoom;
    EXPECT_EQ(turn.steps, c.steps) << int(c.mode) << " " << c.delta << " " << c.zoom;
  }
}

}  // namespace
}  // namespace tabulo::shell
