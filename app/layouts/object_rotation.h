// Quarter turns of the selected layout objects (Arrange > Rotate and the
// format codes 30, 31 and 32, turning by 2700, 1800 and 900 tenths of a
// degree, clockwise as browse mode draws them).
//
// A field, text or picture steps its rotation by the angle and its bounds
// turn about their centre (width and height exchanged for 900 and 2700).
// Lines and shapes never carry a rotation: their rectangle turns the same
// way and a line changes between rising and falling. A selected group turns
// whole about its own bounds: each member's rectangle lands where the
// group's drawing turned puts it, so that the members drawn turned show the
// group turned; objects that cannot turn (portals) keep their size, their
// centre following the turn. Locked objects and locked groups stay.
//
// Afterwards a turned picture without a fill is given a white solid one,
// and an unturned picture with a white solid fill loses it again; a turned
// field that is a container or shows check boxes, radio buttons or a scroll
// bar is given a white solid fill when it had none. (A turned object is
// drawn offscreen and put back copied when filled.)
#pragma once
#include <cstdint>

#include "layout_records.h"

namespace tabulo::layout {

constexpr int kRotate270Code = 30, kRotate180Code = 31, kRotate90Code = 32;

// The angle a rotation code turns by; 0 for any other code.
int16_t RotationCodeAngle(int code);

// A rectangle turned by a quarter-turn angle about its centre (900 and
// 2700 exchange width and height); other angles leave it.
LayoutRect TurnAboutCentre(const LayoutRect& rect, int16_t angle);

// Where a rectangle lying in `frame` lands when the frame is turned by the
// angle about its centre: clockwise for 900, anticlockwise for 2700,
// mirrored both ways for 1800. Other angles leave it.
LayoutRect TurnWithin(const LayoutRect& rect, const LayoutRect& frame, int16_t angle);

// One object turned by a rotation code about its own centre, with a
// picture's fill rule; false when its type does not turn (portals, group
// markers) or the code is not a rotation.
bool TurnObjectRecord(int code, LayoutObjectRecord* record);

// The fill turned object `index` of loaded layout `layoutId` needs to be
// put back copied (see above); false when its style could not be read or
// stored.
[[nodiscard]] bool FixTurnedFill(int16_t layoutId, int16_t index);

// Turns the selected, unlocked objects and groups of loaded layout
// `layoutId` by a rotation code's angle, marking each changed; the number
// of records changed (group markers included); -1 when a style could not
// be read or stored.
int16_t RotateSelection(int16_t layoutId, int code);

}  // namespace tabulo::layout
