// The selection of a loaded layout's objects and what layout mode does to
// it, over the object array alone: selecting by a click (Shift adding and
// taking away, groups taken whole), the handles a point reaches, the
// selection's bounds, moving, proportional resizing (mirroring when the
// bounds are flipped) and aligning or distributing the selection.
//
// Marks of the records' state byte: 0x40 selected, 0x20 changed by the last
// command (undo and redo redraw those), 0x80 cleared or unreadable (such a
// record is never hit, selected, moved or counted). Lock is the object flag
// 0x0002: a locked object is selected but never moved or resized.
//
// A group is a run of records from a start marker (type 9) to an end marker
// (type 8) above it; the end's groupSpan counts the records from start to
// end inclusive. Walks go from the top (the last record) down, so a group's
// end is met before its members.
#pragma once
#include <cstdint>

#include "layout_geometry.h"
#include "layout_records.h"

namespace tabulo::layout {

constexpr uint8_t kStateChanged = 0x20, kStateSelected = 0x40;
constexpr uint16_t kObjectLocked = 0x0002;

struct ObjectArray {
  LayoutObjectRecord* records = nullptr;
  int16_t count = 0;
};

int16_t CountSelectedObjects(const ObjectArray& objects);
// Deselects every record; the number deselected. The changed marks stay:
// they are the last command's undo set until the next command begins.
int16_t DeselectAllObjects(ObjectArray objects);
// Clears the changed marks before a command marks its own.
void ClearChangedMarks(ObjectArray objects);

// The first record of the group whose end marker is at `end`; -1 when the
// span does not stay inside the array or does not lead to a start marker.
int16_t GroupStartOf(const ObjectArray& objects, int16_t end);

// A click at a point: the top-most object whose bounds hold the point wins,
// else the top-most within `margin` points of it. An object inside a group
// selects its whole group (reported by the group's end). A locked object is
// not taken when `lockedFlag` equals `shift`. With Shift a selected object
// is deselected. The result tells whether an object became or stayed
// selected; `hit` the index reported (-1 none).
struct ClickResult {
  bool selected = false;
  int16_t hit = -1;
  bool changed = false;  // any selection mark changed
};
ClickResult SelectObjectAt(ObjectArray objects, LayoutPoint point, int16_t margin, bool shift, bool lockedFlag);

// A marquee: walking from the top, every object wholly inside it (with
// touching, every object it reaches) is selected, a group whole through
// its end; a group not taken is skipped whole. The index of the last
// object taken, -1 when none.
int16_t SelectObjectsInRect(ObjectArray objects, const LayoutRect& marquee, bool touching);

// The handle of a selected object a point reaches (layout_geometry.h
// HandleAtPoint), objects from the top; 0 and -1 when none.
int HandleHitTest(const ObjectArray& objects, LayoutPoint point, int16_t reach, int16_t* index);

// The union of the selected objects' bounds; with onlyLocked set, of the
// selected objects whose lock equals `locked`. False when none counts.
bool GetSelectionBounds(const ObjectArray& objects, LayoutRect* bounds, bool onlyLocked = false, bool locked = false);
bool AnySelectedLocked(const ObjectArray& objects);

// Moves every selected, unlocked record by (dh, dv) and marks it changed;
// the number moved.
int16_t MoveSelectedObjects(ObjectArray objects, int16_t dh, int16_t dv);

// Maps every selected, unlocked record from the old selection bounds to the
// new ones (flipped on an axis when a handle was dragged past the opposite
// edge: the objects mirror). A line swaps rising and falling when exactly
// one axis flips; a level or upright line takes its direction from the
// handle (1 and 4 falling, 2 and 3 rising). The number changed.
int16_t ResizeSelectedObjects(ObjectArray objects, const LayoutRect& from, const LayoutRect& to, int handle);

// The alignment choices of each axis: 0 none, 1 left (top), 2 centre, 3
// right (bottom), 4 distribute.
struct AlignSettings {
  uint8_t horizontal = 0;
  uint8_t vertical = 0;
};
// Aligns the selected, unlocked objects to the bounds of the selected
// locked ones (when any is locked) or of the whole selection; distribution
// spreads the top-level selected objects (a group once, by its end) with
// equal gaps over the bounds of the whole selection, in the order of their
// left (top) edges, ties by index; locked objects keep their place but take
// their room in the walk. Groups move whole. The number of records moved.
int16_t AlignSelectedObjects(ObjectArray objects, const AlignSettings& settings);

}  // namespace tabulo::layout
