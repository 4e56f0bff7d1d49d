// The turning codes on layout objects: 30 by 270, 31 by 180 and 32 by 90
// degrees. Fields, texts and pictures add the angle to their rotation
// (modulo 3600) and turn their bounds about their centre; lines and shapes
// keep no rotation: 30 and 32 turn their rectangle about its centre and a
// rising line becomes a falling one (and back), 31 leaves them as they are.
// A picture turned shows its empty fill in white so that its turned box is
// drawn whole; back upright a white solid fill is none again. Portals and
// groups do not turn; members of a group are left to their group.
#pragma once
#include <cstdint>

#include "layout_records.h"

namespace tabulo::layout {

constexpr int kTurn270Code = 30, kTurn180Code = 31, kTurn90Code = 32;
bool IsRotationCode(int code);
// 2700, 1800 or 900 for the codes; 0 for others.
int16_t RotationAngleOf(int code);

// The code on one record (its bounds, rotation, type and, for a picture,
// its fill); false when its type does not turn.
bool TurnObjectRecord(int code, LayoutObjectRecord* record);

}  // namespace tabulo::layout
