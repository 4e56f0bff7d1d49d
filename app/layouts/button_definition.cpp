// Buttons as groups of a layout's objects (button_definition.h).
#include "button_definition.h"

#include <cstring>

#include "layout_arrange.h"
#include "loaded_layouts.h"

namespace tabulo::layout {
namespace {

bool Usable(const LayoutObjectRecord& r) { return (r.stateFlags & kStateRemoved) == 0; }
bool Selected(const LayoutObjectRecord& r) { return Usable(r) && (r.stateFlags & kStateSelected) != 0; }

bool IsBodyKind(uint8_t type) { return type == kRectangle || type == kRoundRectangle || type == kTextObject; }

// The top-most selected record, -1 when none is selected.
int16_t TopSelected(const ObjectArray& objects) {
  // Higher indexes lie on top, so the search starts at the last record; with no records it starts
  // at -1 and ends at once.
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i)
    if (Selected(objects.records[i])) return i;
  return -1;
}

}  // namespace

// Walks the records from the top down: for one whole group only the members between its markers,
// otherwise all the way to index 0. Unselected records are skipped.
ButtonTarget SummarizeButtonSelection(const ObjectArray& objects) {
  ButtonTarget target;
  const int16_t top = TopSelected(objects);
  if (top < 0) return target;
  const LayoutObjectRecord& topRecord = objects.records[top];
  int16_t from = top, to = -1;
  if (topRecord.objectType == kGroupEnd) {
    const int16_t start = GroupStartOf(objects, top);
    // One group when exactly its records are selected.
    if (start >= 0 && CountSelectedObjects(objects) == topRecord.tail.group.groupSpan) {
      target.groupEnd = top;
      std::memcpy(&target.step.key, topRecord.styleKey, sizeof target.step.key);
      target.step.step = topRecord.tail.group.buttonStep;
      target.step.options = topRecord.tail.group.buttonOptions;
      // A key longer than 5 bytes discards the step number and options as well, so the group is
      // summed up like one without a step.
      if (target.step.key[0] > 5) target.step = ButtonStep{};
      // Both markers stay out of the walk, or the group's own step would count as nested. A group
      // at records 2 to 6 has span 5 and is walked from 5 down to 3.
      from = int16_t(top - 1);
      to = start;
    }
  }
  for (int16_t i = from; i > to; --i) {
    const LayoutObjectRecord& r = objects.records[i];
    if (!Selected(r)) continue;
    target.locked = target.locked || (r.objectFlags & kObjectLocked) != 0;
    if (HasButtonStep(r)) target.nested = true;
    // Each later hit lies lower, so the bottom-most candidate ends up as the body.
    if (IsBodyKind(r.objectType)) target.body = i;
  }
  // The walk skips the end marker of a whole group, so its lock is added here.
  target.locked = target.locked || (topRecord.objectFlags & kObjectLocked) != 0;
  if (target.body >= 0) {
    const LayoutObjectRecord& body = objects.records[target.body];
    target.square = body.objectType == kRectangle ||
                    (body.objectType == kTextObject && !(body.kind.text.flags & kTextRoundFrame));
  }
  return target;
}

void SetButtonStyle(ObjectArray objects, int16_t groupStart, int16_t count, bool square) {
  // The last record visited is the group's end marker, which has none of the three types and stays
  // as it is.
  for (int16_t i = int16_t(groupStart + 1); i < groupStart + count && i < objects.count; ++i) {
    LayoutObjectRecord& r = objects.records[i];
    if (r.objectType == kTextObject)
      r.kind.text.flags = square ? uint16_t(r.kind.text.flags & ~kTextRoundFrame) : uint16_t(r.kind.text.flags | kTextRoundFrame);
    else if (square && r.objectType == kRoundRectangle)
      r.objectType = kRectangle;
    else if (!square && r.objectType == kRectangle)
      r.objectType = kRoundRectangle;
  }
}

int16_t StoreButtonDefinition(int16_t id, const ButtonTarget& target, const ButtonStep& step, bool square,
                              int16_t* groupStart) {
  // Set before the first check, so that each early return reports -1.
  if (groupStart) *groupStart = -1;
  if (target.locked) return kButtonLockedAlert;
  if (target.groupEnd < 0 && !GroupSelection(id, true)) return -1;
  ObjectArray objects;
  // Looked up after the grouping, so that the count includes the new markers. The end is searched
  // for again because target.groupEnd is -1 for a new group.
  objects.records = LookupLayoutEntry(id, &objects.count);
  const int16_t end = TopSelected(objects);
  const int16_t start = end >= 0 && objects.records[end].objectType == kGroupEnd ? GroupStartOf(objects, end) : int16_t(-1);
  if (start < 0) return -1;
  const int16_t span = objects.records[end].tail.group.groupSpan;
  const uint8_t keyLength = step.key[0] <= 5 ? step.key[0] : 0;
  for (const int16_t marker : {start, end}) {
    LayoutObjectRecord& r = objects.records[marker];
    r.tail.group.buttonStep = step.step;
    r.tail.group.buttonOptions = step.options;
    std::memset(r.styleKey, 0, sizeof r.styleKey);
    r.styleKey[0] = keyLength;
    std::memcpy(r.styleKey + 1, step.key + 1, keyLength);
    r.stateFlags |= kStateChanged;
  }
  SetButtonStyle(objects, start, span, square);
  // A group made for no step around one object is no button.
  if (step.step == 0 && span == 3) {
    // Span 3 is the two markers and one object. The shape was set before this, so the object keeps
    // it without its group.
    if (UngroupSelection(objects, [] { return true; }) != 1) return -1;
    return 0;
  }
  if (groupStart) *groupStart = start;
  return 0;
}

}  // namespace tabulo::layout
