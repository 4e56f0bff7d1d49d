// The mouse wheel's steps and what each does.
#include "mouse_wheel.h"

#include <cstdlib>

#include "doc_record.h"

namespace tabulo::shell {
namespace {
constexpr uint32_t kRecordsHeldFlag = 0x4000000, kRecordsHeldExceptionFlag = 0x80;
}

WheelTurn PlanMouseWheel(const WheelWindow& window, int delta, bool zoom) {
  WheelTurn turn;
  // The remainder is dropped, not carried to the next call: a delta of -300 gives 2 steps and 119
  // gives none.
  turn.steps = std::abs(delta) / kWheelStep;
  if (turn.steps == 0) return turn;
  const bool away = delta > 0;
  // Zoom is tested before the mode, so held records do not stop a zoom turn.
  if (zoom) {
    turn.action = away ? WheelAction::kZoomIn : WheelAction::kZoomOut;
  } else if (window.mode == kBrowseMode && !window.scrollsInBrowse) {
    if ((window.docFlags & kRecordsHeldFlag) != 0 && (window.docFlags & kRecordsHeldExceptionFlag) == 0)
      turn.steps = 0;
    else
      turn.action = away ? WheelAction::kPreviousRecord : WheelAction::kNextRecord;
  } else {
    turn.action = away ? WheelAction::kScrollUp : WheelAction::kScrollDown;
  }
  // Keeps action and steps in agreement: a turn refused above reports kNothing with 0 steps.
  if (turn.steps == 0) turn.action = WheelAction::kNothing;
  return turn;
}

}  // namespace tabulo::shell
