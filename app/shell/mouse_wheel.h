// What a turn of the mouse wheel over a document window does: zoom (with
// the zoom key held), turn the records of browse mode, or scroll the window
// by arrow steps; one whole step for each 120 units of the turn.
#pragma once
#include <cstdint>

namespace tabulo::shell {

constexpr int kWheelStep = 120;

enum class WheelAction { kNothing, kZoomIn, kZoomOut, kPreviousRecord, kNextRecord, kScrollUp, kScrollDown };

struct WheelTurn {
  WheelAction action = WheelAction::kNothing;
  int steps = 0;  // times the action is taken
};

struct WheelWindow {
  uint8_t mode = 0;           // DocMode
  bool scrollsInBrowse = false;  // display option 0x2: browse mode scrolls rather than turns records
  uint32_t docFlags = 0;
};

// Turning towards the user (a negative delta) goes to the next record or
// scrolls down; away, to the previous record or up; a zoom turn away zooms
// in. Records are not turned while the window's flags hold 0x4000000
// without 0x80.
WheelTurn PlanMouseWheel(const WheelWindow& window, int delta, bool zoom);

}  // namespace tabulo::shell
