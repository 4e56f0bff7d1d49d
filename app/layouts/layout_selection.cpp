// Selecting, moving, resizing and aligning a layout's objects (layout_selection.h).
#include "layout_selection.h"

#include <algorithm>
#include <vector>

namespace tabulo::layout {
namespace {

// Removed records keep their place in the array, so each walk has to pass over them itself.
bool Usable(const LayoutObjectRecord& r) { return (r.stateFlags & kStateRemoved) == 0; }
// A removed record may still carry the selected bit; it does not count as selected.
bool Selected(const LayoutObjectRecord& r) { return Usable(r) && (r.stateFlags & kStateSelected) != 0; }
bool Locked(const LayoutObjectRecord& r) { return (r.objectFlags & kObjectLocked) != 0; }

LayoutRect Grown(const LayoutRect& r, int16_t by) {
  return LayoutRect{int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by), int16_t(r.right + by)};
}

// Moves both edges of each axis by the same amount, so the size stays, and marks the record
// changed.
void Offset(LayoutObjectRecord* r, int16_t dh, int16_t dv) {
  r->bounds.top = int16_t(r->bounds.top + dv);
  r->bounds.bottom = int16_t(r->bounds.bottom + dv);
  r->bounds.left = int16_t(r->bounds.left + dh);
  r->bounds.right = int16_t(r->bounds.right + dh);
  r->stateFlags |= kStateChanged;
}

void SetSelected(LayoutObjectRecord* r, bool on) {
  if (on) r->stateFlags |= kStateSelected;
  else r->stateFlags &= uint8_t(~kStateSelected);
}

// The top-level units of the array from the top down: a plain record, or a
// group by its end (first, last are the unit's records).
struct Unit {
  // For a plain record both are the same index.
  int16_t first, last;
};
// A group's end stands above its members, so walking down meets the end first and the members,
// nested groups included, are never visited on their own. Removed records are visited as well; the
// visitor has to filter them. An end whose start is not found is visited as a single record.
template <typename Visit>
void ForEachTopLevelUnit(const ObjectArray& objects, Visit visit) {
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    const LayoutObjectRecord& r = objects.records[i];
    int16_t first = i;
    if (Usable(r) && r.objectType == kGroupEnd) {
      const int16_t start = GroupStartOf(objects, i);
      if (start >= 0) first = start;
    }
    visit(Unit{first, i});
    // The loop then steps below the unit: after a group at 2 to 5 the next index is 1.
    i = first;
  }
}

}  // namespace

// Counts records, not units: a selected group of three plain members counts 5, with its start and
// end.
int16_t CountSelectedObjects(const ObjectArray& objects) {
  int16_t n = 0;
  for (int16_t i = 0; i < objects.count; ++i) n = int16_t(n + (Selected(objects.records[i]) ? 1 : 0));
  return n;
}

int16_t DeselectAllObjects(ObjectArray objects) {
  int16_t n = 0;
  for (int16_t i = 0; i < objects.count; ++i) {
    LayoutObjectRecord& r = objects.records[i];
    // Removed records that still carry the bit are counted and cleared too, unlike in
    // CountSelectedObjects.
    if (r.stateFlags & kStateSelected) ++n;
    r.stateFlags &= uint8_t(~kStateSelected);
  }
  return n;
}

void ClearChangedMarks(ObjectArray objects) {
  for (int16_t i = 0; i < objects.count; ++i) objects.records[i].stateFlags &= uint8_t(~kStateChanged);
}

int16_t GroupStartOf(const ObjectArray& objects, int16_t end) {
  if (end < 0 || end >= objects.count) return -1;
  const int16_t span = objects.records[end].tail.group.groupSpan;
  // The span counts both the start and the end, so less than 2 is no group, and more than end + 1
  // would begin before the array. An end at 7 with span 4 starts at 4.
  if (span < 2 || span > end + 1) return -1;
  const int16_t start = int16_t(end - span + 1);
  // The record found must really be a start; callers take -1 as a group that cannot be followed
  // and treat the end by itself or pass over it.
  return objects.records[start].objectType == kGroupStart ? start : -1;
}

// Searches from the top down. An exact hit wins over a hit within the margin, even when the near
// one lies higher. Other objects keep their selection here.
ClickResult SelectObjectAt(ObjectArray objects, LayoutPoint point, int16_t margin, bool shift, bool lockedFlag) {
  ClickResult result;
  int16_t nesting = 0, group = -1, candidate = -1, candidateGroup = -1, winner = -1, winnerGroup = -1;
  for (int16_t i = int16_t(objects.count - 1); i >= 0 && winner < 0; --i) {
    const LayoutObjectRecord& r = objects.records[i];
    if (!Usable(r)) continue;
    if (r.objectType == kGroupEnd) {
      // Only the outermost end is remembered, so a click on a member of a nested group takes the
      // whole outer group.
      if (nesting++ == 0) group = i;
      continue;
    }
    if (r.objectType == kGroupStart) {
      // Leaving the outermost group clears it; a start met outside any group is ignored.
      if (nesting > 0 && --nesting == 0) group = -1;
      continue;
    }
    if (RectContains(r.bounds, point)) {
      winner = i;
      winnerGroup = group;
    } else if (candidate < 0 && RectContains(Grown(r.bounds, margin), point)) {
      // Only the first near miss is kept, the topmost one, for use when nothing is hit exactly.
      candidate = i;
      candidateGroup = group;
    }
  }
  if (winner < 0) {
    winner = candidate;
    winnerGroup = candidateGroup;
  }
  if (winner < 0) return result;
  // When the start cannot be found, the click falls through to the single object.
  const int16_t start = winnerGroup >= 0 ? GroupStartOf(objects, winnerGroup) : -1;
  if (start >= 0) {
    // A group is only ever added to the selection: neither shift nor a member's lock is looked at.
    // The change is reported only if some record was not yet selected.
    for (int16_t i = start; i <= winnerGroup; ++i) {
      LayoutObjectRecord& member = objects.records[i];
      if (!Usable(member) || (member.stateFlags & kStateSelected)) continue;
      SetSelected(&member, true);
      result.changed = true;
    }
    result.selected = true;
    // The end's index stands for the whole group.
    result.hit = winnerGroup;
    return result;
  }
  LayoutObjectRecord& object = objects.records[winner];
  result.hit = winner;
  // For a locked object the hit is reported but its selection stays. With lockedFlag false a plain
  // click is refused and a shift click goes through; with it true, the other way round.
  if (Locked(object) && lockedFlag == shift) return result;
  const bool was = (object.stateFlags & kStateSelected) != 0;
  // Only shift on a selected object deselects; every other click that gets here selects.
  result.selected = !(shift && was);
  SetSelected(&object, result.selected);
  result.changed = was != result.selected;
  return result;
}

int16_t SelectObjectsInRect(ObjectArray objects, const LayoutRect& marquee, bool touching) {
  // Touching accepts any overlap; otherwise the rectangle must also lie wholly inside the marquee,
  // equal edges included.
  auto taken = [&](const LayoutRect& r) {
    if (!RectsIntersect(r, marquee)) return false;
    return touching || (r.left >= marquee.left && r.right <= marquee.right && r.top >= marquee.top &&
                        r.bottom <= marquee.bottom);
  };
  int16_t last = -1;
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    LayoutObjectRecord& r = objects.records[i];
    if (!Usable(r) || r.objectType == kGroupStart) continue;
    int16_t first = i;
    if (r.objectType == kGroupEnd) {
      first = GroupStartOf(objects, i);
      // The index stays at the end here, so the records below are tested one by one.
      if (first < 0) continue;
    }
    // A group is judged by its end's bounds alone and taken or left as a whole.
    if (taken(r.bounds)) {
      for (int16_t k = first; k <= i; ++k)
        if (Usable(objects.records[k])) SetSelected(&objects.records[k], true);
      // The walk goes downwards, so the result is the lowest unit taken, a group by its end; -1
      // when none.
      last = i;
    }
    i = first;
  }
  return last;
}

// The topmost selected object with a handle at the point wins; 0 and index -1 when there is none.
int HandleHitTest(const ObjectArray& objects, LayoutPoint point, int16_t reach, int16_t* index) {
  *index = -1;
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    const LayoutObjectRecord& r = objects.records[i];
    if (!Selected(r)) continue;
    // A group shows the handles of its end alone.
    int16_t below = i;
    if (r.objectType == kGroupEnd && GroupStartOf(objects, i) >= 0) below = GroupStartOf(objects, i);
    const int handle = HandleAtPoint(r.bounds, r.objectType, reach, point);
    if (handle != 0) {
      *index = i;
      return handle;
    }
    // Jumps to the group's start, so that its selected members offer no handles of their own.
    i = below;
  }
  return 0;
}

bool GetSelectionBounds(const ObjectArray& objects, LayoutRect* bounds, bool onlyLocked, bool locked) {
  bool any = false;
  *bounds = LayoutRect{0, 0, 0, 0};
  for (int16_t i = 0; i < objects.count; ++i) {
    const LayoutObjectRecord& r = objects.records[i];
    // The value of locked matters only with onlyLocked set.
    if (!Selected(r) || (onlyLocked && Locked(r) != locked)) continue;
    // UnionInto also sets the flag that becomes the result, so an empty selection gives false and
    // a zero rectangle.
    UnionInto(bounds, &any, r.bounds);
  }
  return any;
}

bool AnySelectedLocked(const ObjectArray& objects) {
  LayoutRect ignored;
  return GetSelectionBounds(objects, &ignored, true, true);
}

// The lock is tested on each record, not on the group as a whole, and the result counts records,
// group starts and ends included.
int16_t MoveSelectedObjects(ObjectArray objects, int16_t dh, int16_t dv) {
  int16_t moved = 0;
  if (dh == 0 && dv == 0) return 0;
  for (int16_t i = 0; i < objects.count; ++i) {
    LayoutObjectRecord& r = objects.records[i];
    if (!Selected(r) || Locked(r)) continue;
    Offset(&r, dh, dv);
    ++moved;
  }
  return moved;
}

int16_t ResizeSelectedObjects(ObjectArray objects, const LayoutRect& from, const LayoutRect& to, int handle) {
  int16_t changed = 0;
  for (int16_t i = 0; i < objects.count; ++i) {
    LayoutObjectRecord& r = objects.records[i];
    if (!Selected(r) || Locked(r)) continue;
    bool flippedH = false, flippedV = false;
    // Every object is mapped from the old frame to the new one, so objects keep their relative
    // places in the selection. Dragging past the opposite side mirrors them, which the two flags
    // report.
    r.bounds = MapRectBetween(r.bounds, from, to, &flippedH, &flippedV);
    // Bounds do not tell which way a line slopes; the type does, so it must follow a mirroring.
    // Mirrored on one axis the slope turns over, on both it stays.
    if (r.objectType == kRisingLine || r.objectType == kFallingLine) {
      // Bounds without height or width have no slope left to turn over, so the type is set anew
      // from the dragged handle.
      if (r.bounds.top == r.bounds.bottom || r.bounds.left == r.bounds.right)
        r.objectType = (handle == 1 || handle == 4) ? kFallingLine : kRisingLine;
      else if (flippedH != flippedV)
        r.objectType = r.objectType == kRisingLine ? kFallingLine : kRisingLine;
    }
    r.stateFlags |= kStateChanged;
    ++changed;
  }
  return changed;
}

namespace {

// One axis of a rectangle: its leading and trailing edges.
int16_t Lead(const LayoutRect& r, bool across) { return across ? r.left : r.top; }
int16_t Trail(const LayoutRect& r, bool across) { return across ? r.right : r.bottom; }

// The offset of an object on one axis for choices 1 to 3 (4 and 0 give 0).
int16_t AlignOffset(uint8_t choice, const LayoutRect& reference, const LayoutRect& object, bool across) {
  const int lead = Lead(object, across), trail = Trail(object, across);
  const int refLead = Lead(reference, across), refTrail = Trail(reference, across);
  switch (choice) {
    case 1: return int16_t(refLead - lead);
    // Brings the centres together: a reference of 10 to 50 and an object of 0 to 20 give 10 + 20 -
    // 0 - 10 = 20, so the object lands at 20 to 40. Each half is cut to a whole number on its own.
    case 2: return int16_t(refLead + (refTrail - refLead) / 2 - lead - (trail - lead) / 2);
    case 3: return int16_t(refTrail - trail);
    default: return 0;
  }
}

// Moves all records of the unit that are not removed, locked members too; callers test the lock on
// the unit's last record only.
int16_t MoveUnit(ObjectArray objects, const Unit& unit, int16_t dh, int16_t dv) {
  if (dh == 0 && dv == 0) return 0;
  int16_t moved = 0;
  for (int16_t i = unit.first; i <= unit.last; ++i) {
    if (!Usable(objects.records[i])) continue;
    Offset(&objects.records[i], dh, dv);
    ++moved;
  }
  return moved;
}

// Spreads the top-level selected units along one axis; `other` is the other
// axis's choice, applied at the same time unless it distributes too.
int16_t Distribute(ObjectArray objects, bool across, uint8_t other, const LayoutRect& reference) {
  std::vector<Unit> units;
  ForEachTopLevelUnit(objects, [&](const Unit& unit) {
    // A unit counts as selected by its last record, which for a group is the end.
    if (Selected(objects.records[unit.last])) units.push_back(unit);
  });
  // Units come in from the top down; equal leading edges are put in array order, lower records
  // first.
  std::stable_sort(units.begin(), units.end(), [&](const Unit& a, const Unit& b) {
    const int16_t la = Lead(objects.records[a.last].bounds, across), lb = Lead(objects.records[b.last].bounds, across);
    return la != lb ? la < lb : a.last < b.last;
  });
  LayoutRect span;
  if (!GetSelectionBounds(objects, &span)) return 0;
  int sizes = 0;
  for (const Unit& unit : units) {
    const LayoutRect& r = objects.records[unit.last].bounds;
    sizes += Trail(r, across) - Lead(r, across);
  }
  // At least 2, since a single unit would otherwise divide by zero.
  const int n = std::max<int>(2, int(units.size()));
  // Three units of 20 in a span of 0 to 100 leave (100 - 60) / 2 = 20, so they start at 0, 40 and
  // 80. The division drops the remainder: with a span of 101 the last unit ends at 100. Units that
  // need more than the span get a negative gap and overlap.
  const int gap = (Trail(span, across) - Lead(span, across) - sizes) / (n - 1);
  int16_t moved = 0;
  int position = Lead(span, across);
  for (const Unit& unit : units) {
    const LayoutRect r = objects.records[unit.last].bounds;
    const int size = Trail(r, across) - Lead(r, across);
    // A locked unit stays where it is, but its size and gap are still added to the position, so
    // the others are spread as if it stood in its slot.
    if (!Locked(objects.records[unit.last])) {
      const int16_t along = int16_t(position - Lead(r, across));
      const int16_t beside = other == 4 ? int16_t(0) : AlignOffset(other, reference, r, !across);
      moved = int16_t(moved + (across ? MoveUnit(objects, unit, along, beside) : MoveUnit(objects, unit, beside, along)));
    }
    position += size + gap;
  }
  return moved;
}

}  // namespace

int16_t AlignSelectedObjects(ObjectArray objects, const AlignSettings& settings) {
  LayoutRect reference;
  // Locked objects in the selection serve as the reference, since they cannot move themselves;
  // without any, the bounds of the whole selection do.
  if (!GetSelectionBounds(objects, &reference, true, true) && !GetSelectionBounds(objects, &reference)) return 0;
  const bool spreadAcross = settings.horizontal == 4, spreadDown = settings.vertical == 4;
  if (spreadAcross || spreadDown) {
    int16_t moved = 0;
    // When both axes spread, each call gets 4 for the other axis and leaves it alone. The two
    // results are added, so a record moved by both counts twice.
    if (spreadAcross) moved = Distribute(objects, true, spreadDown ? 4 : settings.vertical, reference);
    if (spreadDown) moved = int16_t(moved + Distribute(objects, false, spreadAcross ? 4 : settings.horizontal, reference));
    return moved;
  }
  int16_t moved = 0;
  ForEachTopLevelUnit(objects, [&](const Unit& unit) {
    const LayoutObjectRecord& r = objects.records[unit.last];
    // Locked units stay put, among them those that gave the reference.
    if (!Selected(r) || Locked(r)) return;
    const int16_t dh = AlignOffset(settings.horizontal, reference, r.bounds, true);
    const int16_t dv = AlignOffset(settings.vertical, reference, r.bounds, false);
    moved = int16_t(moved + MoveUnit(objects, unit, dh, dv));
  });
  return moved;
}

}  // namespace tabulo::layout
