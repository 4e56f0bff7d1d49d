// Part actions and their undo.
#include "part_actions.h"

#include <algorithm>
#include <cstring>

#include "layout_selection.h"
#include "loaded_layouts.h"

namespace tabulo::layout {
namespace {

// Deletes, resizes, moves, creates and redefines the parts of a layout, and takes the latest
// action back or does it again. An action first commits the one before it, then notes its kind,
// mode and delta in PartActionState and flags its part kPartInAction, which is how undo finds it.
// Resizes and moves store the opposite of the wanted change, because their Apply functions negate
// it before use; running the same function again therefore undoes, and once more redoes. A deleted
// part keeps its flagged record until the next commit. Objects belong to a part by where their top
// lies, so they are gathered before tops and heights change.
constexpr int16_t kBelowEverything = 32767;

// A part deleted but not yet committed is still in the vector. Height sums, neighbour searches and
// duplicate checks must pass over it, or it would still take room.
bool Counted(const PartRecord& part) { return !(part.flags & kPartDeleted); }
bool IsSubsummary(uint8_t type) { return type == kLeadingSubsummary || type == kTrailingSubsummary; }
int16_t BottomOf(const PartRecord& part) { return int16_t(part.top + part.height); }

// The array is looked up afresh on each call, so no pointer is kept from one step of an action to
// the next.
ObjectArray ObjectsOf(const WindowLayout& layout) {
  ObjectArray objects;
  objects.records = LookupLayoutEntry(layout.id, &objects.count);
  return objects;
}

bool Live(const LayoutObjectRecord& record) { return !(record.stateFlags & kStateRemoved); }

// Undo and commit act on the first flagged part only, so one action flags one part and the commit
// clears the flag before the next action sets it.
int16_t FirstInAction(const std::vector<PartRecord>& parts) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].flags & kPartInAction) return int16_t(i);
  return -1;
}

// The lowest bottom of the live objects whose top lies in [fromY, toY); 0 when none.
int16_t LowestBottomIn(const WindowLayout& layout, int32_t fromY, int32_t toY) {
  // The search starts at 0, so a bottom at or above 0 is reported as 0 too, and callers read 0 as
  // nothing found.
  const ObjectArray objects = ObjectsOf(layout);
  int16_t lowest = 0;
  for (int16_t i = 0; i < objects.count; ++i) {
    const LayoutObjectRecord& r = objects.records[i];
    if (Live(r) && r.bounds.top >= fromY && r.bounds.top < toY) lowest = std::max(lowest, r.bounds.bottom);
  }
  return lowest;
}

// The limits are 32-bit so that a caller can pass 32768 as the excluded end and still take in an
// object whose top is 32767.
std::vector<int16_t> LiveObjectsIn(const WindowLayout& layout, int32_t fromY, int32_t toY) {
  const ObjectArray objects = ObjectsOf(layout);
  std::vector<int16_t> indexes;
  for (int16_t i = 0; i < objects.count; ++i) {
    const LayoutObjectRecord& r = objects.records[i];
    if (Live(r) && r.bounds.top >= fromY && r.bounds.top < toY) indexes.push_back(i);
  }
  return indexes;
}

// Top and bottom shift together, so heights stay. The indexes may have been taken by an earlier
// step, hence the check against the present count.
void MoveObjects(const WindowLayout& layout, const std::vector<int16_t>& indexes, int16_t delta) {
  const ObjectArray objects = ObjectsOf(layout);
  for (int16_t i : indexes) {
    if (i >= objects.count) continue;
    LayoutRect& b = objects.records[i].bounds;
    b.top = int16_t(b.top + delta);
    b.bottom = int16_t(b.bottom + delta);
  }
}

// Marks the live objects whose top lies in [fromY, toY) removed, each group
// that starts there with all its members; the indexes marked.
std::vector<int16_t> MarkObjectsDeleted(const WindowLayout& layout, int16_t fromY, int16_t toY) {
  const ObjectArray objects = ObjectsOf(layout);
  std::vector<int16_t> marked;
  // Objects already removed are left out of the list, so undoing this action does not bring back
  // what an earlier one removed.
  auto mark = [&](int16_t i) {
    LayoutObjectRecord& r = objects.records[i];
    if (!Live(r)) return;
    r.stateFlags = uint8_t((r.stateFlags | kStateRemoved | kStateChanged) & ~kStateSelected);
    marked.push_back(i);
  };
  for (int16_t i = 0; i < objects.count; ++i) {
    const LayoutObjectRecord& r = objects.records[i];
    if (!Live(r) || r.bounds.top < fromY || r.bounds.top >= toY) continue;
    int16_t last = i;
    // A group goes whole, even where a member's top lies outside the range. GroupStartOf pairs the
    // end marker with this start, so the end of a nested group does not stop the search early.
    if (r.objectType == kGroupStart)
      for (int16_t e = int16_t(i + 1); e < objects.count; ++e)
        if (objects.records[e].objectType == kGroupEnd && GroupStartOf(objects, e) == i) {
          last = e;
          break;
        }
    for (int16_t m = i; m <= last; ++m) mark(m);
    // Going on after the group's end keeps its members from being tested on their own.
    i = last;
  }
  return marked;
}

// Gives back the objects listed by MarkObjectsDeleted. The selection it dropped is not restored.
void Unmark(const WindowLayout& layout, const std::vector<int16_t>& indexes) {
  const ObjectArray objects = ObjectsOf(layout);
  for (int16_t i : indexes)
    if (i < objects.count) objects.records[i].stateFlags &= uint8_t(~(kStateRemoved | kStateChanged));
}

// The object list is disposed of first, while the record still holds its id. Indexes above the
// erased one drop by one, which CommitBefore makes good for its callers.
void RemovePartRecord(std::vector<PartRecord>* parts, int16_t index) {
  DisposeLayoutEntry((*parts)[size_t(index)].objectListId);
  parts->erase(parts->begin() + index);
  RecomputePartTops(parts);
}

// The target is the part's index after the move, in either direction: moving 1 to 3 in A B C D
// erases B, leaving A C D, and inserts it at 3, giving A C D B.
void MoveRecord(std::vector<PartRecord>* parts, int16_t from, int16_t to) {
  const PartRecord moving = (*parts)[size_t(from)];
  parts->erase(parts->begin() + from);
  parts->insert(parts->begin() + to, moving);
}

// What a definition gives a part: kind, page options, break field and
// fill; its place, height and objects stay.
void TakeDefinition(PartRecord* part, const PartRecord& definition) {
  part->type = definition.type;
  // Whether a part is deleted belongs to the part and not to its definition, so that bit is not
  // taken over. The action flag is set here so that undo can find the part.
  part->flags = uint16_t((definition.flags & ~(kPartDeleted | kPartInAction)) | kPartInAction);
  part->breakCount = definition.breakCount;
  std::memcpy(part->breakField, definition.breakField, sizeof part->breakField);
  // Only subsummaries carry a break field; for other kinds the bytes just copied are wiped.
  if (!IsSubsummary(part->type)) std::memset(part->breakField, 0, sizeof part->breakField);
  part->fill = definition.fill;
}

}  // namespace

// Commits the action before and returns where the caller's part is afterwards. With a deleted part
// pending at 1, index 3 becomes 2, index 0 stays 0, and index 1 itself gives -1, which callers
// refuse. Whether a record will go has to be worked out before the commit, which resets the mode
// and erases the record.
int16_t CommitBefore(WindowLayout* layout, PartActionState* state, int16_t index) {
  const int16_t pending = FirstInAction(layout->parts);
  const bool removes = pending >= 0 && (layout->parts[size_t(pending)].flags & kPartDeleted) &&
                       (state->mode == kDeleteWithObjects || state->mode == kDeleteKeepingObjects);
  CommitPartDeletion(layout, state);
  if (!removes || pending > index) return index;
  return pending == index ? int16_t(-1) : int16_t(index - 1);
}

int16_t LastCountedPartIndex(const std::vector<PartRecord>& parts) {
  for (size_t i = parts.size(); i-- > 0;)
    if (Counted(parts[i])) return int16_t(i);
  return -1;
}

// Starts just after the given index, so -1 searches from the first part.
int16_t NextCountedPartIndex(const std::vector<PartRecord>& parts, int16_t index) {
  for (size_t i = size_t(index + 1); i < parts.size(); ++i)
    if (Counted(parts[i])) return int16_t(i);
  return -1;
}

// Passing -1 as except leaves no part out. The sum is 32-bit, as the total may exceed what one
// part's height can hold.
int32_t CountedPartsHeight(const std::vector<PartRecord>& parts, int16_t except) {
  int32_t sum = 0;
  for (size_t i = 0; i < parts.size(); ++i)
    if (Counted(parts[i]) && int16_t(i) != except) sum += parts[i].height;
  return sum;
}

// Refusing is part of the test: the alert is shown here, so call it only when a deletion is really
// being tried. It is also true when no counted part is left.
bool IsLastPart(const std::vector<PartRecord>& parts, PartActionHost& host) {
  const auto counted = std::count_if(parts.begin(), parts.end(), Counted);
  if (counted > 1) return false;
  host.ShowAlert(kLastPartAlert);
  return true;
}

// Break fields are compared as a length byte followed by that many characters, with the length
// held to 15. A length of 4 compares 5 bytes, so leftovers after the text do not matter. The part
// at exceptIndex is skipped so that it does not match itself.
bool IsDuplicateSubsummary(const std::vector<PartRecord>& parts, uint8_t type, int16_t exceptIndex,
                           const uint8_t* breakField) {
  if (!IsSubsummary(type)) return false;
  const size_t length = std::min<size_t>(breakField[0], 15) + 1;
  for (size_t i = 0; i < parts.size(); ++i)
    if (int16_t(i) != exceptIndex && Counted(parts[i]) && parts[i].type == type &&
        std::min<size_t>(parts[i].breakField[0], 15) + 1 == length &&
        std::memcmp(parts[i].breakField, breakField, length) == 0)
      return true;
  return false;
}

// Only the top has to lie above y. An object that starts above and reaches below counts with its
// full bottom, so the result may be greater than y.
int16_t LowestObjectBottomAbove(const WindowLayout& layout, int16_t y) { return LowestBottomIn(layout, -32768, y); }

void MoveObjectsBetween(const WindowLayout& layout, int16_t fromY, int16_t toY, int16_t delta) {
  // The end is excluded, so for kBelowEverything it is raised to 32768; otherwise an object with
  // its top at 32767 would stay behind.
  MoveObjects(layout, LiveObjectsIn(layout, fromY, int32_t(toY) + (toY == kBelowEverything ? 1 : 0)), delta);
}

// Makes the pending action final. The mode is read before it is reset, because it tells whether
// the part's record may go. A deletion that was undone has lost kPartDeleted and so keeps its
// record, while a creation that was undone carries the flag and a delete mode, so its record is
// erased here. Afterwards no part is in action and undo finds nothing.
void CommitPartDeletion(WindowLayout* layout, PartActionState* state) {
  const int16_t index = FirstInAction(layout->parts);
  const int16_t mode = state->mode;
  state->mode = kNoPartMode;
  state->layoutChanged = true;
  // These lists hold object indexes of the finished action. Left in place, they would make the
  // next undo or resize touch the wrong objects.
  state->removedObjects.clear();
  state->movedObjects.clear();
  state->movedListTaken = false;
  if (index < 0) return;
  PartRecord& part = layout->parts[size_t(index)];
  part.flags &= uint16_t(~kPartInAction);
  if ((part.flags & kPartDeleted) && (mode == kDeleteWithObjects || mode == kDeleteKeepingObjects))
    RemovePartRecord(&layout->parts, index);
}

void SetPartSelectionKind(WindowLayout* layout, PartActionState* state, int16_t kind) {
  CommitPartDeletion(layout, state);
  state->selectionKind = kind;
}

// Makes subsummaries above the reference leading and those below it trailing. If two of one kind
// then share a break field, the whole vector goes back to before, the alert is shown and false is
// returned. Tops are not recomputed here, so callers do that after a true result.
bool FixSubsummaryKinds(std::vector<PartRecord>* parts, const std::vector<PartRecord>& before,
                        PartActionHost& host) {
  // Where the body stood before tells whether a rule applies without one.
  int16_t reference = FindPartByType(before, kBody);
  const bool hasBody = reference >= 0;
  if (!hasBody) {
    const int16_t first = FindPartByType(before, kLeadingSubsummary);
    // Without a body there is a border to keep only if both kinds were present. It is then the
    // place of the last leading part, when they stand together: header, leading, leading, trailing
    // gives 1 + 1 = 2, so indexes up to and including 2 become leading.
    if (FindPartByType(before, kTrailingSubsummary) < 0 || first < 0) return true;
    reference = first;
    for (size_t i = size_t(first) + 1; i < before.size(); ++i)
      if (Counted(before[i]) && before[i].type == kLeadingSubsummary) ++reference;
  } else {
    // The body's new place is used, since the body itself may be the part that moved.
    reference = FindPartByType(*parts, kBody);
  }
  for (size_t i = 0; i < parts->size(); ++i) {
    PartRecord& part = (*parts)[i];
    if (!IsSubsummary(part.type)) continue;
    const bool leading = int16_t(i) < reference || (!hasBody && int16_t(i) == reference);
    part.type = leading ? kLeadingSubsummary : kTrailingSubsummary;
  }
  // Changing a kind can create a duplicate: a trailing part moved above the body may meet a
  // leading one with the same break field.
  for (size_t i = 0; i < parts->size(); ++i) {
    const PartRecord& part = (*parts)[i];
    if (Counted(part) && IsDuplicateSubsummary(*parts, part.type, int16_t(i), part.breakField)) {
      *parts = before;
      host.ShowAlert(kDuplicateSubsummaryAlert);
      return false;
    }
  }
  return true;
}

// Asks what has to be asked before a deletion and works out whether the remaining objects fit the
// remaining height. It can also change the layout: on a yes to the second question another part
// grows at once, so call it only when the deletion follows.
bool CanDeletePart(WindowLayout* layout, int16_t index, bool keepObjects, PartActionHost& host) {
  if (index < 0 || index >= int16_t(layout->parts.size())) return false;
  const PartRecord& part = layout->parts[size_t(index)];
  const ObjectArray objects = ObjectsOf(*layout);
  bool objectsInPart = false;
  int32_t lowest = 0;
  for (int16_t i = 0; i < objects.count; ++i) {
    const LayoutObjectRecord& r = objects.records[i];
    if (!Live(r)) continue;
    const bool inPart = r.bounds.top >= part.top && r.bounds.top < BottomOf(part);
    if (inPart && !keepObjects) {
      objectsInPart = true;
      continue;
    }
    const bool below = !keepObjects && r.bounds.top >= BottomOf(part);
    // Bottoms are taken as they will be afterwards. With a part 50 high deleted along with its
    // objects, an object below it ending at 220 counts as 170. When objects are kept nothing
    // moves, so bottoms count as they are.
    lowest = std::max<int32_t>(lowest, r.bounds.bottom - (below ? part.height : 0));
  }
  if (objectsInPart && !host.Ask(kObjectsInPartQuestion)) return false;
  // When objects are kept the next part takes over this part's height, so the total stays whole
  // and no part is left out.
  const int32_t room = CountedPartsHeight(layout->parts, keepObjects ? -1 : index);
  if (lowest <= room) return true;
  if (!host.Ask(kObjectsBelowLayoutQuestion)) return false;
  // The last counted part other than this one grows to hold them.
  int16_t grow = LastCountedPartIndex(layout->parts);
  if (grow == index)
    for (grow = int16_t(index - 1); grow >= 0 && !Counted(layout->parts[size_t(grow)]); --grow) {
    }
  if (grow < 0) return true;
  int16_t delta = int16_t(lowest - room);
  // Without a state and not interactive, the growth only changes the height and the tops. It is
  // not recorded, so undoing the deletion does not take it back.
  ResizePartBy(layout, nullptr, grow, &delta, false);
  return true;
}

// On success the sign of *delta is turned: 2 places down comes back as -2, ready for the state,
// and ApplyPartMove negates it to 2 again. On refusal it is left as given.
bool CanMovePart(WindowLayout* layout, int16_t index, int16_t* delta, PartActionHost& host) {
  std::vector<PartRecord>& parts = layout->parts;
  const int16_t to = int16_t(index + *delta);
  if (*delta == 0 || index < 0 || index >= int16_t(parts.size()) || to < 0 || to >= int16_t(parts.size()))
    return false;
  {
    const std::vector<PartRecord> before = parts;
    // The kinds are tried on the real vector, which is put back whichever way it turns out. What
    // follows therefore works with the old order and tops.
    MoveRecord(&parts, index, to);
    const bool agreed = FixSubsummaryKinds(&parts, before, host);
    parts = before;  // only a trial
    if (!agreed) return false;
  }
  const PartRecord& part = parts[size_t(index)];
  int32_t lowest = 0, shift = 0;
  // Moving up pushes the passed parts' objects down by this part's height; moving down carries its
  // own objects down by the heights it passes. With a part 40 high moved up past an object ending
  // at 290, the parts together must be at least 330 high.
  if (*delta < 0) {
    lowest = LowestBottomIn(*layout, parts[size_t(to)].top, part.top);
    shift = part.height;
  } else {
    lowest = LowestBottomIn(*layout, part.top, BottomOf(part));
    for (int16_t i = int16_t(index + 1); i <= to; ++i)
      if (Counted(parts[size_t(i)])) shift += parts[size_t(i)].height;
  }
  if (lowest != 0 && lowest + shift > CountedPartsHeight(parts)) {
    host.ShowAlert(kObjectsBelowLayoutQuestion);
    return false;
  }
  *delta = int16_t(-*delta);
  return true;
}

// Writes back through delta the change really made after the limits. When not interactive it only
// sets the height and tops, without limits, object moves or undo, so the caller answers for the
// range.
void ResizePartBy(WindowLayout* layout, PartActionState* state, int16_t index, int16_t* delta, bool interactive) {
  std::vector<PartRecord>& parts = layout->parts;
  if (interactive && state != nullptr) index = CommitBefore(layout, state, index);
  if (index < 0 || index >= int16_t(parts.size())) return;
  PartRecord& part = parts[size_t(index)];
  if (!interactive || state == nullptr) {
    part.height = int16_t(part.height + *delta);
    RecomputePartTops(&parts);
    return;
  }
  const bool last = index == LastCountedPartIndex(parts);
  if (*delta < 0) {
    *delta = std::max<int16_t>(*delta, int16_t(1 - part.height));
    if (last) {
      // The last part may not shrink past its lowest object. An object that ends at or above the
      // part's top does not hold it back.
      const int16_t lowest = LowestObjectBottomAbove(*layout, BottomOf(part));
      if (lowest > part.top) *delta = std::max<int16_t>(*delta, int16_t(lowest - BottomOf(part)));
    }
  } else {
    *delta = std::min<int16_t>(*delta, int16_t(kLowestPartLimit - GetLayoutBottom(parts)));
  }
  state->selectionKind = kPartResized;
  // Growing, or resizing the last part, moves the objects below along. Shrinking another part
  // hands the room to the next one, and no object moves.
  state->mode = (*delta >= 0 || last) ? kResizeMovingObjects : kResizeBoundary;
  state->delta = int16_t(-*delta);
  ApplyPartResize(layout, state, index);
  state->layoutChanged = true;
}

// Returns the distance really used, or 0 when nothing changed. The earlier action is committed
// before the checks, so it can no longer be undone even if this drag comes to nothing.
int16_t DragPartBoundary(WindowLayout* layout, PartActionState* state, int16_t index, int16_t distance,
                         bool modifier) {
  std::vector<PartRecord>& parts = layout->parts;
  index = CommitBefore(layout, state, index);
  if (index < 0 || index >= int16_t(parts.size()) || !Counted(parts[size_t(index)])) return 0;
  const PartRecord& part = parts[size_t(index)];
  const int16_t next = NextCountedPartIndex(parts, index);
  const bool boundaryOnly = modifier && next >= 0;
  // The boundary stays below the part's top (a part keeps 1 point); the
  // last part keeps its objects; nothing passes 8000 points; with the
  // modifier the next part keeps 1 point too.
  distance = std::max<int16_t>(distance, int16_t(1 - part.height));
  if (next < 0) {
    const int16_t lowest = LowestObjectBottomAbove(*layout, BottomOf(part));
    if (lowest > part.top) distance = std::max<int16_t>(distance, int16_t(lowest - BottomOf(part)));
  }
  // The height is lent by the next part, so with 30 points there the boundary goes down by 29 at
  // most. Without the modifier the whole layout grows, and its bottom sets the limit.
  if (boundaryOnly) distance = std::min<int16_t>(distance, int16_t(parts[size_t(next)].height - 1));
  else distance = std::min<int16_t>(distance, int16_t(kLowestPartLimit - GetLayoutBottom(parts)));
  if (distance == 0) return 0;
  state->selectionKind = kPartResized;
  state->mode = boundaryOnly ? kResizeBoundary : kResizeMovingObjects;
  state->delta = int16_t(-distance);
  ApplyPartResize(layout, state, index);
  state->layoutChanged = true;
  return distance;
}

// The part at index only carries the action flag, so that undo can find the action; its height
// stays, as delta is 0. From a width of 200, a distance of 50 stores a columnDelta of -50, which
// ApplyPartResize negates and adds to give 250.
int16_t DragColumnEdge(WindowLayout* layout, PartActionState* state, int16_t index, int16_t distance) {
  index = CommitBefore(layout, state, index);
  if (index < 0 || index >= int16_t(layout->parts.size()) || !Counted(layout->parts[size_t(index)])) return 0;
  const int32_t width = layout->settings.columnWidth;
  const int32_t wanted = std::clamp<int32_t>(width + distance, 1, kLowestPartLimit);
  if (wanted == width) return 0;
  state->selectionKind = kPartResized;
  state->mode = kResizeColumn;
  state->delta = 0;
  state->columnDelta = int16_t(width - wanted);
  ApplyPartResize(layout, state, index);
  state->layoutChanged = true;
  return int16_t(wanted - width);
}

// True once the boundary reaches the part's own top: a height of 40 collapses at -40 but not at
// -39. The last counted part does not collapse, since no part below could take its room.
bool BoundaryDragCollapses(const std::vector<PartRecord>& parts, int16_t index, int16_t distance) {
  if (index < 0 || index >= int16_t(parts.size()) || !Counted(parts[size_t(index)])) return false;
  return index != LastCountedPartIndex(parts) && distance <= -parts[size_t(index)].height;
}

bool DeletePart(WindowLayout* layout, PartActionState* state, PartActionHost& host, int16_t index,
                bool keepObjects) {
  index = CommitBefore(layout, state, index);
  if (index < 0 || index >= int16_t(layout->parts.size()) || !Counted(layout->parts[size_t(index)])) return false;
  if (IsLastPart(layout->parts, host)) return false;
  // Keeping the objects needs a counted part below to take over the height. The last part has
  // none, so its objects go with it.
  keepObjects = keepObjects && index != LastCountedPartIndex(layout->parts);
  if (!CanDeletePart(layout, index, keepObjects, host)) return false;
  state->selectionKind = kPartDeletedKind;
  // Kind and mode have to be set before ApplyPartDelete, which chooses what to do from both.
  state->mode = keepObjects ? kDeleteKeepingObjects : kDeleteWithObjects;
  ApplyPartDelete(layout, state, index);
  state->layoutChanged = true;
  return true;
}

// CanMovePart returns the places with the sign turned, which is the form the state stores. An
// index of -1 from the commit is refused there too.
bool MovePart(WindowLayout* layout, PartActionState* state, PartActionHost& host, int16_t index, int16_t places) {
  index = CommitBefore(layout, state, index);
  int16_t delta = places;
  if (!CanMovePart(layout, index, &delta, host)) return false;
  state->selectionKind = kPartMoved;
  state->delta = delta;
  if (!ApplyPartMove(layout, state, index, true, host)) return false;
  // Undo goes by the kind alone for a move. With no mode set, the next commit does not take the
  // part for a deleted one.
  state->mode = kNoPartMode;
  state->layoutChanged = true;
  return true;
}

// Inserts a part at its starting height and moves the objects from its top downwards to make room.
// The earlier action is committed before the insertion, so a record erased by the commit cannot
// shift the new index.
int16_t CreatePart(WindowLayout* layout, PartActionState* state, const PartRecord& part) {
  PartRecord record = part;
  record.height = record.type == kBody ? 234 : record.type == kFooter ? 18 : 19;
  record.flags &= uint16_t(~(kPartDeleted | kPartInAction));
  if (!IsSubsummary(record.type)) std::memset(record.breakField, 0, sizeof record.breakField);
  SetPartSelectionKind(layout, state, kNoPartAction);
  const int16_t index = InsertPartRecord(&layout->parts, record, -1);
  if (index < 0) return -1;
  // A creation is undone as a deletion. The stored positive height is negated by ApplyPartDelete,
  // and a negative value means delete: 19 becomes -19 and the part goes, then 19 again and it
  // returns.
  state->mode = kDeleteWithObjects;
  state->delta = record.height;
  state->selectionKind = kPartCreated;
  state->layoutChanged = true;
  PartRecord& made = layout->parts[size_t(index)];
  made.flags |= kPartInAction;
  MoveObjectsBetween(*layout, made.top, kBelowEverything, made.height);
  return index;
}

int16_t InsertPartAt(WindowLayout* layout, PartActionState* state, const PartRecord& part, int16_t index,
                     int16_t height) {
  if (height < 1) return -1;
  SetPartSelectionKind(layout, state, kNoPartAction);
  // The size is compared after the commit, which may have shortened the vector. An index at or
  // past the end is treated like a negative one.
  if (index >= int16_t(layout->parts.size())) index = -1;
  PartRecord record = part;
  record.height = height;
  record.flags &= uint16_t(~(kPartDeleted | kPartInAction));
  if (!IsSubsummary(record.type)) std::memset(record.breakField, 0, sizeof record.breakField);
  index = InsertPartRecord(&layout->parts, record, index < 0 ? int16_t(-2) : index);
  if (index < 0) return -1;
  // Brought in as a deletion undone: the part below gives the room.
  state->mode = kDeleteKeepingObjects;
  // The stored -30 of a part 30 high is negated to 30, which brings the part in, and a next part
  // of 100 shrinks to 70. Undo turns it to -30 and the 100 comes back. Without a counted part
  // below, the objects move down instead.
  state->delta = int16_t(-height);
  state->selectionKind = kPartCreated;
  state->layoutChanged = true;
  ApplyPartDelete(layout, state, index);
  return index;
}

bool ChangePartDefinition(WindowLayout* layout, PartActionState* state, int16_t index, const PartRecord& definition) {
  index = CommitBefore(layout, state, index);
  if (index < 0 || index >= int16_t(layout->parts.size()) || !Counted(layout->parts[size_t(index)])) return false;
  PartRecord& part = layout->parts[size_t(index)];
  // The whole record is kept, but undo takes only the definition members from it, so height and
  // objects are not affected.
  state->otherDefinition = part;
  TakeDefinition(&part, definition);
  state->selectionKind = kPartChanged;
  state->mode = kNoPartMode;
  state->layoutChanged = true;
  return true;
}

// Deletes a part or brings it back, whichever is due. Usually the part's own flag decides: a
// counted one is deleted, a deleted one returns. For a created part the sign of the delta decides,
// because InsertPartAt calls this for a part that is already counted.
void ApplyPartDelete(WindowLayout* layout, PartActionState* state, int16_t index) {
  std::vector<PartRecord>& parts = layout->parts;
  if (index < 0 || index >= int16_t(parts.size())) return;
  PartRecord& part = parts[size_t(index)];
  bool deleting = Counted(part);
  if (state->selectionKind == kPartCreated) {
    state->delta = int16_t(-state->delta);
    deleting = state->delta < 0;
  }
  const int16_t top = part.top, height = part.height, bottom = BottomOf(part);
  const int16_t next = NextCountedPartIndex(parts, index);
  // The height passes between this part and the next, so the total is unchanged and the objects
  // keep their places.
  if (state->mode == kDeleteKeepingObjects && next >= 0) {
    PartRecord& taker = parts[size_t(next)];
    taker.height = int16_t(taker.height + (deleting ? height : -height));
  } else if (deleting) {
    // The part's own objects are marked first, then those below close the gap. Marked objects are
    // no longer live, so the shift passes them by and they keep their old positions for undo.
    state->removedObjects = MarkObjectsDeleted(*layout, top, bottom);
    MoveObjectsBetween(*layout, bottom, kBelowEverything, int16_t(-height));
  } else {
    // The reverse order matters here: the live objects move down while the part's own are still
    // marked removed. Unmarked first, they would be pushed down by the part's height as well.
    MoveObjectsBetween(*layout, top, kBelowEverything, height);
    Unmark(*layout, state->removedObjects);
    state->removedObjects.clear();
  }
  // The action flag is set in both directions, so the next undo finds the part and turns the
  // action round again.
  if (deleting) part.flags |= kPartDeleted | kPartInAction;
  else part.flags = uint16_t((part.flags & ~kPartDeleted) | kPartInAction);
  RecomputePartTops(&parts);
}

// Carries out a resize or takes it back, depending on the sign left in the state by the call
// before. Callers limit the change first; nothing is checked here except the index.
void ApplyPartResize(WindowLayout* layout, PartActionState* state, int16_t index) {
  std::vector<PartRecord>& parts = layout->parts;
  if (index < 0 || index >= int16_t(parts.size())) return;
  state->delta = int16_t(-state->delta);
  const int16_t delta = state->delta;
  PartRecord& part = parts[size_t(index)];
  switch (state->mode) {
    case kResizeMovingObjects: {
      // The objects the action moved, and no others, move back: after a
      // shrink some of the part's own objects lie below its new bottom.
      if (!state->movedListTaken) {
        // Taken once for the action, before the height changes, and used again by undo and redo
        // until the next commit clears it.
        state->movedObjects = LiveObjectsIn(*layout, BottomOf(part), int32_t(kBelowEverything) + 1);
        state->movedListTaken = true;
      }
      part.height = int16_t(part.height + delta);
      MoveObjects(*layout, state->movedObjects, delta);
      break;
    }
    // What this part gains the next one loses, so the parts below keep their tops and no object
    // has to move.
    case kResizeBoundary: {
      part.height = int16_t(part.height + delta);
      const int16_t next = NextCountedPartIndex(parts, index);
      if (next >= 0) parts[size_t(next)].height = int16_t(parts[size_t(next)].height - delta);
      break;
    }
    case kResizeColumn:
      // As the part's delta: negated first, so the stored delta is the undo's.
      state->columnDelta = int16_t(-state->columnDelta);
      layout->settings.columnWidth = uint16_t(layout->settings.columnWidth + state->columnDelta);
      break;
    default:
      break;
  }
  part.flags |= kPartInAction;
  RecomputePartTops(&parts);
}

// Moves a part by the negated delta, together with its objects. Undo calls it from the part's new
// index, and the turned sign leads back to the old one.
bool ApplyPartMove(WindowLayout* layout, PartActionState* state, int16_t index, bool markChanged,
                   PartActionHost& host) {
  std::vector<PartRecord>& parts = layout->parts;
  state->delta = int16_t(-state->delta);
  const int16_t places = state->delta;
  const int16_t to = int16_t(index + places);
  if (index < 0 || index >= int16_t(parts.size()) || to < 0 || to >= int16_t(parts.size()) || places == 0)
    return false;
  // Flagged before the record is copied and moved, so the flag travels with the part and undo
  // finds it at its new index.
  if (markChanged) parts[size_t(index)].flags |= kPartInAction;
  const PartRecord& part = parts[size_t(index)];
  // The part's own objects, and those of the parts it passes over, taken before anything moves.
  const std::vector<int16_t> own = LiveObjectsIn(*layout, part.top, BottomOf(part));
  const std::vector<int16_t> passed =
      places > 0 ? LiveObjectsIn(*layout, BottomOf(part), BottomOf(parts[size_t(to)]))
                 : LiveObjectsIn(*layout, parts[size_t(to)].top, part.top);
  // Copied out because part refers to a slot in the vector, which holds another record once
  // MoveRecord has run.
  const int16_t oldTop = part.top, height = part.height;
  const std::vector<PartRecord> before = parts;
  MoveRecord(&parts, index, to);
  if (!FixSubsummaryKinds(&parts, before, host)) {
    // The move did not happen, so the sign is turned back and another try goes the same way.
    state->delta = int16_t(-state->delta);
    return false;
  }
  RecomputePartTops(&parts);
  // A part 40 high at 100, moved down past one 60 high, sends the passed objects up by 40 and its
  // own down by 60, to the new top of 160. Both lists were made beforehand, so no object is
  // shifted twice.
  MoveObjects(*layout, passed, int16_t(places > 0 ? -height : height));
  MoveObjects(*layout, own, int16_t(parts[size_t(to)].top - oldTop));
  return true;
}

// Nothing is committed here and the part stays flagged, so calling it again redoes the action.
// False means that no action is pending or that a move was refused.
bool UndoPartAction(WindowLayout* layout, PartActionState* state, PartActionHost& host) {
  const int16_t index = FirstInAction(layout->parts);
  if (index < 0) return false;
  switch (state->selectionKind) {
    case kPartCreated:
    case kPartDeletedKind:
      ApplyPartDelete(layout, state, index);
      return true;
    case kPartResized:
      ApplyPartResize(layout, state, index);
      return true;
    case kPartMoved:
      return ApplyPartMove(layout, state, index, true, host);
    case kPartChanged: {
      // The two definitions change places: a second Undo redoes.
      PartRecord& part = layout->parts[size_t(index)];
      const PartRecord now = part;
      TakeDefinition(&part, state->otherDefinition);
      state->otherDefinition = now;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tabulo::layout
