// The part actions of layout mode, over a window's parts and the object
// array of its layout: creating, deleting, moving and resizing a part, each
// with its own undo. An action stays pending (its part flagged
// kPartInAction) until the window starts another one; then it is committed
// and a deleted part leaves the array. Running the same apply again undoes
// the action, and once more redoes it: each apply negates its stored delta
// or flips the part's deleted flag.
//
// Objects belong to the part that holds their top. Deleting a part with its
// objects marks them removed (kStateRemoved with kStateChanged) so that the
// undo can bring exactly those back.
#pragma once
#include <cstdint>
#include <vector>

#include "window_layout.h"

namespace tabulo::layout {

// Alerts and questions of the part actions.
constexpr int16_t kObjectsBelowLayoutQuestion = 3415, kLastPartAlert = 3750, kDuplicateSubsummaryAlert = 3751,
                  kObjectsInPartQuestion = 3754;
constexpr uint16_t kPartInAction = 0x0010;
constexpr int16_t kLowestPartLimit = 8000;

// Selection kinds a part action leaves the window in.
enum PartSelectionKind : int16_t { kNoPartAction = 0, kPartCreated = 2, kPartDeletedKind = 4, kPartChanged = 9,
                                   kPartResized = 10, kPartMoved = 11 };
// Modes of the last action: 2 resize moving the objects below, 3 move the
// boundary with the next part, 4 the column width, 5 delete with the
// objects, 6 delete giving the space to the next part.
enum PartActionMode : int16_t { kNoPartMode = 0, kResizeMovingObjects = 2, kResizeBoundary = 3,
                                kResizeColumn = 4, kDeleteWithObjects = 5, kDeleteKeepingObjects = 6 };

struct PartActionState {
  int16_t selectionKind = kNoPartAction;
  int16_t mode = kNoPartMode;
  int16_t delta = 0;        // negated by every apply
  int16_t columnDelta = 0;  // mode 4
  bool layoutChanged = false;
  std::vector<int16_t> removedObjects;  // marked removed by the pending deletion
  std::vector<int16_t> movedObjects;    // moved by the pending resize (mode 2)
  bool movedListTaken = false;
  PartRecord otherDefinition{};  // a changed part's definition before (after Undo: after) the change
};

class PartActionHost {
 public:
  virtual ~PartActionHost() = default;
  virtual void ShowAlert(int16_t code) = 0;
  // A question; true for OK.
  virtual bool Ask(int16_t code) = 0;
};

// Counted parts are the ones not deleted.
int16_t LastCountedPartIndex(const std::vector<PartRecord>& parts);
int16_t NextCountedPartIndex(const std::vector<PartRecord>& parts, int16_t index);
// Sum of the heights of the parts not deleted, leaving out `except`.
int32_t CountedPartsHeight(const std::vector<PartRecord>& parts, int16_t except = -1);
// True, after alert 3750, when only one counted part is left.
bool IsLastPart(const std::vector<PartRecord>& parts, PartActionHost& host);
// Another sub-summary of the same type (3 or 5), not exceptIndex, with the same break field.
bool IsDuplicateSubsummary(const std::vector<PartRecord>& parts, uint8_t type, int16_t exceptIndex,
                           const uint8_t* breakField);

// Objects of the window's layout: the largest bottom of the objects not
// removed whose top lies above y (0 when none), moving the objects whose
// top lies in [fromY, toY) by delta.
int16_t LowestObjectBottomAbove(const WindowLayout& layout, int16_t y);
void MoveObjectsBetween(const WindowLayout& layout, int16_t fromY, int16_t toY, int16_t delta);

// Commits the pending action: its part loses the action flag and, when the
// action deleted it, leaves the array. Setting a new selection kind always
// commits first.
void CommitPartDeletion(WindowLayout* layout, PartActionState* state);
void SetPartSelectionKind(WindowLayout* layout, PartActionState* state, int16_t kind);
// Commits the pending action before a new one on part index (an index among
// the parts as they stand now); the index it has afterwards, -1 when the
// commit removed that very part.
int16_t CommitBefore(WindowLayout* layout, PartActionState* state, int16_t index);

// Whether part index may be deleted: question 3754 when objects lie in it
// (and are not kept), question 3415 when the objects that stay would reach
// below the layout (OK lets the last other part grow to hold them).
bool CanDeletePart(WindowLayout* layout, int16_t index, bool keepObjects, PartActionHost& host);
// Whether part index may move by delta places (positive down): the
// sub-summary rules must agree (3751) and the objects it shifts must stay
// within the layout (3415, the move refused either way). On true delta is
// negated, as the apply expects it.
bool CanMovePart(WindowLayout* layout, int16_t index, int16_t* delta, PartActionHost& host);
// The sub-summary rules after a reorder: sub-summaries above the body are
// leading (3), below it trailing (5); two of the same kind breaking on the
// same field put `before` back with alert 3751 and give false.
bool FixSubsummaryKinds(std::vector<PartRecord>* parts, const std::vector<PartRecord>& before,
                        PartActionHost& host);

// Resizes part index by *delta. Not interactive: the part and the tops
// below change, no object moves. Interactive: a part action of the window
// (kind 10) with the limits of a drag: at least 1 point high, the last part
// not above the lowest object in it, the layout not below 8000 points;
// *delta receives the delta applied.
void ResizePartBy(WindowLayout* layout, PartActionState* state, int16_t index, int16_t* delta, bool interactive);
// A boundary drag by distance points: the objects below move with it, or
// with the modifier only the boundary with the next part moves. The
// distance applied (0 when nothing moved).
int16_t DragPartBoundary(WindowLayout* layout, PartActionState* state, int16_t index, int16_t distance,
                         bool modifier);
// Whether a boundary drag by distance points collapses part index: its
// boundary taken up to the part's top. The last part never collapses (its
// drag stops at its lowest object).
bool BoundaryDragCollapses(const std::vector<PartRecord>& parts, int16_t index, int16_t distance);
// A drag of the column band's edge by distance points, on the band's first
// part index: the layout's column width grows by it, kept at least 1 point
// and at most 8000 points. The change applied (0 when nothing changed).
int16_t DragColumnEdge(WindowLayout* layout, PartActionState* state, int16_t index, int16_t distance);
// Each action below commits the pending one first (CommitBefore).
// Deletes part index (Delete key, or a collapsed part): refused by
// IsLastPart and CanDeletePart; keepObjects gives the space to the next
// part (never for the last part). True when the part was deleted.
bool DeletePart(WindowLayout* layout, PartActionState* state, PartActionHost& host, int16_t index,
                bool keepObjects);
// Moves part index by places (a body or sub-summary reordered); true when moved.
bool MovePart(WindowLayout* layout, PartActionState* state, PartActionHost& host, int16_t index, int16_t places);
// A part made from the menu, of the type and break field of `part`: 234
// points for a body, 18 for a footer, 19 otherwise, placed by its type; the
// objects from its top down move below it. Its index, or -1.
int16_t CreatePart(WindowLayout* layout, PartActionState* state, const PartRecord& part);

// A part inserted at index (-1 at the end) `height` points high, carved
// out of the part it goes above (appended, the layout grows): no object
// moves. Undo gives the room back. Its index, or -1.
int16_t InsertPartAt(WindowLayout* layout, PartActionState* state, const PartRecord& part, int16_t index,
                     int16_t height);
// Part index takes the kind, page options, break field and fill of
// `definition` (its height and objects stay); Undo puts the old ones back.
// False when there is no such part.
bool ChangePartDefinition(WindowLayout* layout, PartActionState* state, int16_t index, const PartRecord& definition);

// The applies, run once to act and again to undo.
void ApplyPartDelete(WindowLayout* layout, PartActionState* state, int16_t index);
void ApplyPartResize(WindowLayout* layout, PartActionState* state, int16_t index);
bool ApplyPartMove(WindowLayout* layout, PartActionState* state, int16_t index, bool markChanged,
                   PartActionHost& host);
// Undoes (or redoes) the pending action; false when there is none.
bool UndoPartAction(WindowLayout* layout, PartActionState* state, PartActionHost& host);

}  // namespace tabulo::layout
