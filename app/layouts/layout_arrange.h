// The arrange commands of layout mode that change which objects exist,
// their stacking order or their grouping: clear, duplicate, lock and
// unlock, bring forward or to the front, send backward or to the back,
// group and ungroup; and the marks their Undo works on.
//
// Undo by marks: every object a command touches carries the state mark
// 0x20 (the undo set). A cleared object is not removed but marked 0x80 as
// well (so every reader skips it) until Undo brings it back or the
// window's next undoable command begins; then PurgeClearedObjects deletes
// it for good. Records marked 0x80 without 0x20 are damaged ones the
// loader refused: they are never purged, so the file keeps them as read.
//
// Stacking moves the selection in runs (stretches of selected records; a
// selected group is always selected whole and so moves whole). Every
// reorder keeps the members' portal index pointing at their portal.
#pragma once
#include <cstdint>
#include <functional>

#include "layout_selection.h"

namespace tabulo::layout {

// Undo kinds of layout commands (the window's selection kind).
constexpr uint8_t kUndoNewObject = 2, kUndoDuplicate = 3, kUndoClear = 4, kUndoFormat = 5, kUndoResize = 9, kUndoMove = 10,
                  kUndoStacking = 11, kUndoGroup = 12, kUndoLock = 13, kUndoAlign = 14;

// Kinds whose command added objects: undoing them clears the added ones.
bool UndoKindAddsObjects(uint8_t kind);
// Kinds undone by the marks (the others by a copy of the whole array).
bool UndoKindUsesMarks(uint8_t kind);

// The start of a command of `kind`: the changed marks go, and each
// selected record joins the undo set unless the command marks its own
// (duplicate, clear and the kinds that add objects).
void MarkSelectionForUndo(ObjectArray objects, uint8_t kind);

// One step of clearing (disappear) or restoring an object: a selected
// object loses its selection when it disappears; a restored one comes back
// selected; an object that was not cleared leaves the undo set.
void ToggleClearedState(LayoutObjectRecord* record, bool disappear);

// Clears every selected, unlocked object; the number cleared.
int16_t ClearSelectedObjects(ObjectArray objects);

// Undoes (redo false) or redoes the last mark-kind command on the undo
// set; the number of records changed.
int16_t UndoObjectMarks(ObjectArray objects, uint8_t kind, bool redo);

// Sets or clears the lock bit of the selected objects (with undoSet, of
// the records of the undo set instead), marking them changed; the number
// changed.
int16_t SetSelectionLock(ObjectArray objects, bool lock, bool undoSet);

// Moves the selection's runs forward (towards the top) or backward, one
// step (past the next overlapping block, else the next block) or all the
// way. Gathering (forward only): the top-most run stays and every lower
// run joins it just below. The number of records whose place changed.
enum class StackStep : uint8_t { kOneStep, kAllTheWay, kGather };
int16_t ChangeStackingOrder(ObjectArray objects, bool forward, StackStep step);

// What a picture object does to its stored picture: a use more (a copy
// shares it) or a use less (the object goes for good).
using PictureUse = std::function<void(const uint8_t* pictureKey)>;

// Deletes the records cleared by a command (0x80 with 0x20) from layout
// `id`, their styles and texts with them, a picture object's use of its
// picture given up through `pictureReleased` (when given) before it goes;
// the number deleted.
int16_t PurgeClearedObjects(int16_t id, const PictureUse& pictureReleased = {});

// Groups the selection of layout `id`: it is gathered into one run below
// its top-most record, and a group start and end enclose it. A run that
// already is one group, or of fewer than two records (unless `single`: a
// button's group may hold one object), stays as it is. When any selected
// object is locked, the group is locked whole. False when nothing was
// grouped (also when the two markers cannot be appended).
bool GroupSelection(int16_t id, bool single = false);

// Ungroups each selected, unlocked top-level group by clearing its two
// markers (the members stay selected). A button's group is ungrouped only
// when `confirmButton` agrees; a refusal stops the command. The number of
// groups dissolved.
int16_t UngroupSelection(ObjectArray objects, const std::function<bool()>& confirmButton);

// Copies the selected records of layout `id` (from the bottom up, so the
// copies keep their stacking order) moved by (dh, dv), unlocked, selected
// and in the undo set; the originals are deselected. Fields, texts and
// portals get their own style (and a text its text); a picture's copy
// shares its picture, `pictureShared` (when given) adding the copy's use of
// it. The number of copies made.
int16_t DuplicateSelection(int16_t id, int16_t dh, int16_t dv, const PictureUse& pictureShared = {});

}  // namespace tabulo::layout
