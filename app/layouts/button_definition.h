// What defining a button does to a layout's objects, apart from the
// dialog that chooses the step: which records the button is (the one
// group the selection is, or a new group of the selection), its body (the
// rectangle, rounded rectangle or text whose shape the dialog offers to
// change), the step written into both group markers, the shape applied to
// the members, and a group that carries no step and holds one object
// ungrouped again.
#pragma once
#include <cstdint>

#include "layout_selection.h"

namespace tabulo::layout {

constexpr int16_t kButtonLockedAlert = 3406, kButtonInButtonAlert = 3407;
constexpr uint16_t kTextRoundFrame = 0x0010;

// A button's step as its group markers keep it: the step number (its
// code in the low byte), the option bits and the key of its parameters (a
// length byte and up to 5 bytes).
struct ButtonStep {
  int16_t step = 0;
  uint32_t options = 0;
  uint8_t key[6] = {};
};

struct ButtonTarget {
  int16_t groupEnd = -1;  // the selection is this one group; -1: a new group is made
  int16_t body = -1;      // the body candidate, -1 none (no shape is offered)
  bool nested = false;    // a selected group already carries a step (3407)
  bool locked = false;    // a selected object is locked (3406 on OK)
  bool square = false;    // the shape the button has now
  ButtonStep step;        // the existing group's, empty for a new one
};

// The selection summed up for the button dialog (nothing selected gives an
// empty target: no group, no body).
ButtonTarget SummarizeButtonSelection(const ObjectArray& objects);
inline bool HasButtonStep(const LayoutObjectRecord& r) {
  return (r.objectType == kGroupStart || r.objectType == kGroupEnd) && r.tail.group.buttonStep != 0;
}

// Square: texts lose the round frame and rounded rectangles become
// rectangles; rounded: the other way. Records after `groupStart` up to
// `count` (the group's span) are changed.
void SetButtonStyle(ObjectArray objects, int16_t groupStart, int16_t count, bool square);

// After the dialog's OK on layout `id`: 3406 when a selected object is
// locked (nothing changed); otherwise the selection grouped when it was no
// group, the step written into both markers, the shape set, and a group
// left without a step around one object ungrouped. 0 when done, -1 when
// the group could not be made; `groupStart` (when given) receives the
// group's start, -1 after ungrouping.
[[nodiscard]] int16_t StoreButtonDefinition(int16_t id, const ButtonTarget& target, const ButtonStep& step, bool square,
                                            int16_t* groupStart = nullptr);

}  // namespace tabulo::layout
