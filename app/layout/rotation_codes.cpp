// The turning codes on layout objects (rotation_codes.h).
#include "rotation_codes.h"

#include "drawing_geometry.h"

namespace tabulo::layout {
namespace {

constexpr uint8_t kNoPattern = 1, kSolidPattern = 2;
constexpr uint32_t kWhite = 0xFFFFFF;

void TurnBounds(int16_t angle, LayoutRect* bounds) {
  shell::XNRect rect{bounds->top, bounds->left, bounds->bottom, bounds->right};
  shell::RotateRectForAngle(&rect, angle, nullptr);
  *bounds = LayoutRect{rect.top, rect.left, rect.bottom, rect.right};
}

}  // namespace

// Relies on the codes being consecutive, with the 270 turn lowest and the 90 turn highest.
bool IsRotationCode(int code) { return code >= kTurn270Code && code <= kTurn90Code; }

// Angles are in tenths of a degree; 0 marks a code that is not a turn.
int16_t RotationAngleOf(int code) {
  switch (code) {
    case kTurn270Code: return 2700;
    case kTurn180Code: return 1800;
    case kTurn90Code: return 900;
    default: return 0;
  }
}

bool TurnObjectRecord(int code, LayoutObjectRecord* record) {
  const int16_t angle = RotationAngleOf(code);
  if (angle == 0) return false;
  switch (record->objectType) {
    case kFieldObject:
    case kTextObject:
    case kPictureObject:
      // Kept below a full turn: 1800 turned by 2700 is 4500, stored as 900.
      record->rotation = int16_t((record->rotation + angle) % 3600);
      TurnBounds(angle, &record->bounds);
      if (record->objectType == kPictureObject) {
        GraphicFormat& fill = record->tail.graphic.fill;
        // A turned picture without a pattern gets a solid white fill. Back at 0, a solid white
        // fill becomes no pattern again, whichever way it was set.
        if (record->rotation != 0 && fill.pattern == kNoPattern) {
          fill.pattern = kSolidPattern;
          SetColour(fill.colour, kWhite);
        } else if (record->rotation == 0 && fill.pattern == kSolidPattern && ColourOf(fill.colour) == kWhite) {
          fill.pattern = kNoPattern;
        }
      }
      return true;
    case kRisingLine:
    case kFallingLine:
    case kRectangle:
    case kRoundRectangle:
    case kOval:
      // A half turn changes neither the box nor the slope of a line.
      if (code == kTurn180Code) return true;
      // Both quarter turns share one angle here, as these objects store no rotation.
      TurnBounds(2700, &record->bounds);
      // A quarter turn reverses the slope, so the two line types change places.
      if (record->objectType == kRisingLine)
        record->objectType = kFallingLine;
      else if (record->objectType == kFallingLine)
        record->objectType = kRisingLine;
      return true;
    default:
      return false;
  }
}

}  // namespace tabulo::layout
