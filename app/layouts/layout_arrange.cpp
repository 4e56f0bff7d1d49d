// Clear, duplicate, lock, stacking order and groups (layout_arrange.h).
#include "layout_arrange.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "layout_object_store.h"
#include "loaded_layouts.h"
#include "new_objects.h"

namespace tabulo::layout {
namespace {

constexpr uint8_t kStateCleared = kStateRemoved;

bool Usable(const LayoutObjectRecord& r) { return (r.stateFlags & kStateCleared) == 0; }
bool Selected(const LayoutObjectRecord& r) { return Usable(r) && (r.stateFlags & kStateSelected) != 0; }
bool Locked(const LayoutObjectRecord& r) { return (r.objectFlags & kObjectLocked) != 0; }
bool InUndoSet(const LayoutObjectRecord& r) { return (r.stateFlags & kStateChanged) != 0; }
bool ClearedByCommand(const LayoutObjectRecord& r) {
  return (r.stateFlags & (kStateCleared | kStateChanged)) == (kStateCleared | kStateChanged);
}

// The pointer and count hold for the array as it is now, so callers look it up again after
// appending or deleting a record.
ObjectArray ArrayOf(int16_t id) {
  ObjectArray objects;
  objects.records = LookupLayoutEntry(id, &objects.count);
  return objects;
}

// Puts the records in the order given (order[new] = old index); portal
// members follow their portal to its new index.
void Reorder(ObjectArray objects, const std::vector<int16_t>& order) {
  // Records are written back in place, so the sources come from this copy; otherwise a slot
  // already overwritten would be read again later in the loop.
  std::vector<LayoutObjectRecord> before(objects.records, objects.records + objects.count);
  // The inverse of `order`, needed because a portal index names an old position. With order {0, 2,
  // 1}, a member whose portal was at 2 now points at 1. `order` must name each old index once, or
  // records would be lost or doubled.
  std::vector<int16_t> newIndexOf(before.size(), -1);
  for (size_t n = 0; n < order.size(); ++n) newIndexOf[size_t(order[n])] = int16_t(n);
  for (size_t n = 0; n < order.size(); ++n) {
    LayoutObjectRecord r = before[size_t(order[n])];
    if (r.portalIndex >= 0 && r.portalIndex < objects.count) r.portalIndex = newIndexOf[size_t(r.portalIndex)];
    objects.records[n] = r;
  }
}

// The block a record belongs to when stepping past it: a group whole
// (from its start or its end), else the record alone.
struct Block {
  // Both ends are inclusive; a lone record has first equal to last.
  int16_t first, last;
};
Block BlockUpFrom(const ObjectArray& objects, int16_t k) {
  const LayoutObjectRecord& r = objects.records[k];
  if (r.objectType == kGroupStart) {
    // The span counts both markers, so a start at 2 with span 4 has its end at 5. The end must
    // lead back to this same start; a span that doesn't match makes the marker count as a lone
    // record.
    const int16_t end = int16_t(k + r.tail.group.groupSpan - 1);
    if (r.tail.group.groupSpan >= 2 && end < objects.count && GroupStartOf(objects, end) == k) return Block{k, end};
  }
  return Block{k, k};
}
Block BlockDownFrom(const ObjectArray& objects, int16_t k) {
  const int16_t start = objects.records[k].objectType == kGroupEnd ? GroupStartOf(objects, k) : int16_t(-1);
  return start >= 0 ? Block{start, k} : Block{k, k};
}
bool BlockTouches(const ObjectArray& objects, const Block& block, const LayoutRect& bounds) {
  // A group's end holds the bounds of the whole group.
  const LayoutObjectRecord& r = objects.records[block.last];
  return Usable(r) && RectsIntersect(r.bounds, bounds);
}

// Moves the run [first, last] so that it ends at `top` (top above the run)
// or starts at `top` (below it); the order of everything else is kept.
std::vector<int16_t> MovedRun(int16_t count, int16_t first, int16_t last, int16_t to) {
  std::vector<int16_t> order(static_cast<size_t>(count));
  for (int16_t n = 0; n < count; ++n) order[size_t(n)] = n;
  const auto begin = order.begin();
  // `to` is a position in the finished order. With five records and the run 1 to 2, `to` 4 gives
  // 0, 3, 4, 1, 2; with the run 3 to 4, `to` 1 gives 0, 3, 4, 1, 2 as well. A `to` inside the run
  // changes nothing.
  if (to > last) std::rotate(begin + first, begin + last + 1, begin + to + 1);
  else if (to < first) std::rotate(begin + to, begin + first, begin + last + 1);
  return order;
}

}  // namespace

bool UndoKindAddsObjects(uint8_t kind) {
  return kind == kUndoNewObject || kind == kUndoDuplicate || kind == 7 || kind == 15 || kind == 16 || kind == 20;
}

// Each kind that UndoKindAddsObjects names is covered here too; a new adding kind belongs in both,
// since UndoObjectMarks takes its direction from the other list.
bool UndoKindUsesMarks(uint8_t kind) {
  return (kind >= 2 && kind <= 4) || (kind >= 6 && kind <= 8) || kind == kUndoLock || kind == 15 || kind == 16 ||
         kind == 20;
}

void MarkSelectionForUndo(ObjectArray objects, uint8_t kind) {
  // ClearSelectedObjects and DuplicateSelection set the mark on just the records they handle.
  // Marking the selection beforehand would also take in, for a clear, the locked objects it passes
  // over, and a redo would then make those disappear.
  const bool ownMarks = kind == kUndoDuplicate || kind == kUndoClear || kind == 7;
  for (int16_t i = 0; i < objects.count; ++i) {
    LayoutObjectRecord& r = objects.records[i];
    // Cleared records lose the mark as well, and PurgeClearedObjects knows them by it. The purge
    // therefore has to come before this call, or they would pass for damaged records and stay in
    // the array.
    r.stateFlags &= uint8_t(~kStateChanged);
    if (!ownMarks && Selected(r)) r.stateFlags |= kStateChanged;
  }
}

void ToggleClearedState(LayoutObjectRecord* r, bool disappear) {
  if (disappear) {
    // The mask 0x1F drops the three top bits and 0xA0 puts back cleared and changed, so the
    // selection bit is what goes: 0x41 becomes 0xA1.
    if (r->stateFlags & kStateSelected) r->stateFlags = uint8_t((r->stateFlags & 0x1F) | 0xA0);
    else r->stateFlags |= 0xA0;
  } else if (r->stateFlags & kStateCleared) {
    // Only the cleared bit is lost here. The changed bit survives the mask 0x3F, so a restored
    // object remains in the undo set: 0xA1 becomes 0x21 plus the selection bit.
    r->stateFlags = uint8_t((r->stateFlags & 0x3F) | kStateSelected);
  } else {
    r->stateFlags &= uint8_t(~kStateChanged);
  }
}

// Cleared records keep their places, so indexes, group spans and portal links stay valid for Undo.
// Locked objects are skipped and remain selected.
int16_t ClearSelectedObjects(ObjectArray objects) {
  int16_t cleared = 0;
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    LayoutObjectRecord& r = objects.records[i];
    if (!Selected(r) || Locked(r)) continue;
    ToggleClearedState(&r, true);
    ++cleared;
  }
  return cleared;
}

int16_t UndoObjectMarks(ObjectArray objects, uint8_t kind, bool redo) {
  if (kind == kUndoLock) return 0;  // SetSelectionLock on the undo set
  // Undoing an addition and redoing a clear both hide the objects; the other two cases show them.
  // For a duplicate, undo gives false != true, so the copies disappear, and redo gives true !=
  // true, so they return.
  const bool disappear = redo != UndoKindAddsObjects(kind);
  int16_t changed = 0;
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    LayoutObjectRecord& r = objects.records[i];
    if (!InUndoSet(r)) continue;
    // A damaged record never joins the undo set; a cleared one is restored.
    ToggleClearedState(&r, disappear);
    // The undo set stays the same for the next Undo.
    r.stateFlags |= kStateChanged;
    ++changed;
  }
  return changed;
}

int16_t SetSelectionLock(ObjectArray objects, bool lock, bool undoSet) {
  int16_t changed = 0;
  for (int16_t i = 0; i < objects.count; ++i) {
    LayoutObjectRecord& r = objects.records[i];
    // Cleared records are left alone in either mode, even when they carry the undo mark.
    if (!Usable(r) || !(undoSet ? InUndoSet(r) : Selected(r))) continue;
    if (lock) r.objectFlags |= kObjectLocked;
    else r.objectFlags &= uint16_t(~kObjectLocked);
    // The mark lets a later call with `undoSet` find these same records, whatever is selected by
    // then.
    r.stateFlags |= kStateChanged;
    ++changed;
  }
  return changed;
}

// Index 0 is the bottom of the stack. Going forward, runs are handled from the top down, going
// backward from the bottom up, so a run never has to pass another selected one and the runs keep
// their relative order.
int16_t ChangeStackingOrder(ObjectArray objects, bool forward, StackStep step) {
  int16_t moved = 0;
  const int16_t count = objects.count;
  if (forward) {
    // The highest index the next run may reach. With six records, 1 and 3 selected and all the way
    // forward, record 3 goes to 5, the limit drops to 4, and record 1 ends at 4: 0, 2, 4, 5, 1, 3.
    int16_t limit = int16_t(count - 1);
    bool firstRun = true;
    for (int16_t i = int16_t(count - 1); i >= 0;) {
      if (!Selected(objects.records[i])) {
        --i;
        continue;
      }
      int16_t first = i;
      while (first > 0 && Selected(objects.records[first - 1])) --first;
      const int16_t last = i, length = int16_t(last - first + 1);
      int16_t to = last;
      if (step == StackStep::kAllTheWay || (step == StackStep::kGather && !firstRun)) {
        to = std::max(limit, last);
      } else if (step == StackStep::kOneStep) {
        // Holds the top of the nearest visible block until an overlapping one replaces it. For a
        // run at 1, with 2 apart from it and 3 overlapping, the run goes to 3; if neither
        // overlaps, it goes to 2.
        int16_t next = -1;
        for (int16_t k = int16_t(last + 1); k <= limit;) {
          const Block block = BlockUpFrom(objects, k);
          // A block reaching past the limit would take the run beyond one already placed, so the
          // search ends.
          if (block.last > limit) break;
          // Cleared blocks are invisible, so passing one doesn't count as the step.
          if (!Usable(objects.records[block.last])) {
            k = int16_t(block.last + 1);
            continue;
          }
          if (next < 0) next = block.last;
          // The overlap is tested against the run's top record alone, which for a selected group
          // is its end marker with the whole group's bounds.
          if (BlockTouches(objects, block, objects.records[last].bounds)) {
            next = block.last;
            break;
          }
          k = int16_t(block.last + 1);
        }
        if (next >= 0) to = next;
      }
      if (to != last) {
        Reorder(objects, MovedRun(count, first, last, to));
        // Counts the run and the records it passed. A record passed by two runs is counted twice.
        moved = int16_t(moved + (to - first + 1));
      }
      firstRun = false;
      limit = int16_t(to - length);
      // The move changed nothing below `first`, so the scan can go on there with its indexes still
      // right.
      i = int16_t(first - 1);
    }
    return moved;
  }
  // The mirror image: `limit` is now the lowest index a run may take. kGather matches neither case
  // below, so with it `to` stays at `first` and nothing moves.
  int16_t limit = 0;
  for (int16_t i = 0; i < count;) {
    if (!Selected(objects.records[i])) {
      ++i;
      continue;
    }
    int16_t last = i;
    while (last + 1 < count && Selected(objects.records[last + 1])) ++last;
    const int16_t first = i, length = int16_t(last - first + 1);
    int16_t to = first;
    if (step == StackStep::kAllTheWay) {
      to = std::min(limit, first);
    } else if (step == StackStep::kOneStep) {
      int16_t next = -1;
      for (int16_t k = int16_t(first - 1); k >= limit;) {
        const Block block = BlockDownFrom(objects, k);
        if (block.first < limit) break;
        if (!Usable(objects.records[block.last])) {
          k = int16_t(block.first - 1);
          continue;
        }
        if (next < 0) next = block.first;
        if (BlockTouches(objects, block, objects.records[first].bounds)) {
          next = block.first;
          break;
        }
        k = int16_t(block.first - 1);
      }
      if (next >= 0) to = next;
    }
    if (to != first) {
      Reorder(objects, MovedRun(count, first, last, to));
      moved = int16_t(moved + (last - to + 1));
    }
    // The next run may come down to just above this one: a run of two placed at 0 leaves the limit
    // at 2.
    limit = int16_t(to + length);
    i = int16_t(last + 1);
  }
  return moved;
}

int16_t PurgeClearedObjects(int16_t id, const PictureUse& pictureReleased) {
  int16_t deleted = 0;
  ObjectArray objects = ArrayOf(id);
  // Going from the top down, a deletion shifts only records already visited.
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    if (!ClearedByCommand(objects.records[i])) continue;
    // Members of the records above shift down by one; a deleted portal's lose it.
    for (int16_t k = 0; k < objects.count; ++k) {
      int16_t& portal = objects.records[k].portalIndex;
      if (portal == i) portal = -1;
      else if (portal > i) --portal;
    }
    // Kept by value because the picture key is still needed once the record has left the array.
    const LayoutObjectRecord gone = objects.records[i];
    DeleteObjectRecord(id, i, gone);
    // The key's first byte is its length; it must be nonzero and leave the key inside the buffer
    // before the key is handed out.
    if (pictureReleased && gone.objectType == kPictureObject && gone.styleKey[0] > 0 &&
        gone.styleKey[0] < sizeof gone.styleKey)
      pictureReleased(gone.styleKey);
    ++deleted;
    objects = ArrayOf(id);
  }
  return deleted;
}

bool GroupSelection(int16_t id, bool single) {
  ObjectArray objects = ArrayOf(id);
  // Gathering first makes the selection one unbroken run, which is what lets the two scans below
  // find all of it.
  ChangeStackingOrder(objects, true, StackStep::kGather);
  int16_t last = int16_t(objects.count - 1);
  while (last >= 0 && !Selected(objects.records[last])) --last;
  if (last < 0) return false;
  int16_t first = last;
  while (first > 0 && Selected(objects.records[first - 1])) --first;
  const int16_t length = int16_t(last - first + 1);
  // Nothing to group: one record, or a run that is one existing group.
  if (length < (single ? 1 : 2) || (objects.records[last].objectType == kGroupEnd && GroupStartOf(objects, last) == first)) return false;
  LayoutRect bounds{};
  bool any = false, locked = false;
  for (int16_t k = first; k <= last; ++k) {
    UnionInto(&bounds, &any, objects.records[k].bounds);
    locked = locked || Locked(objects.records[k]);
  }
  LayoutObjectRecord end;
  std::memset(&end, 0, sizeof end);
  end.objectType = kGroupEnd;
  end.bounds = bounds;
  end.portalIndex = -1;
  end.stateFlags = kStateSelected | kStateChanged;
  // The two markers are counted in: a run of three gets span 5, so the end lies four places above
  // the start, as BlockUpFrom expects.
  end.tail.group.groupSpan = int16_t(length + 2);
  LayoutObjectRecord start = end;
  start.objectType = kGroupStart;
  if (!AppendObjectRecord(id, start)) return false;
  if (!AppendObjectRecord(id, end)) {
    // The old count is the index at which the start marker was appended; removing it keeps a start
    // without an end out of the layout.
    RemoveObjectRecordAt(id, int16_t(objects.count));
    return false;
  }
  objects = ArrayOf(id);
  // The start goes just below the run, the end just above it.
  const int16_t startAt = int16_t(objects.count - 2), endAt = int16_t(objects.count - 1);
  // With five records and the run 1 to 2, the markers are appended at 5 and 6 and the order
  // becomes 0, 5, 1, 2, 6, 3, 4.
  std::vector<int16_t> order;
  for (int16_t n = 0; n < first; ++n) order.push_back(n);
  order.push_back(startAt);
  for (int16_t n = first; n <= last; ++n) order.push_back(n);
  order.push_back(endAt);
  for (int16_t n = int16_t(last + 1); n < startAt; ++n) order.push_back(n);
  Reorder(objects, order);
  // After the reorder the start is at `first`, the members follow one place higher than before,
  // and the end is at last + 2, so the loop takes in both markers.
  if (locked)
    for (int16_t k = first; k <= int16_t(last + 2); ++k) objects.records[k].objectFlags |= kObjectLocked;
  return true;
}

int16_t UngroupSelection(ObjectArray objects, const std::function<bool()>& confirmButton) {
  int16_t dissolved = 0;
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    LayoutObjectRecord& r = objects.records[i];
    const int16_t start = r.objectType == kGroupEnd && Usable(r) ? GroupStartOf(objects, i) : int16_t(-1);
    if (start < 0) continue;
    if (Selected(r) && !Locked(r)) {
      // A missing callback counts as a refusal. Groups dissolved before the refusal stay dissolved
      // and are in the result.
      if (r.tail.group.buttonStep != 0 && !(confirmButton && confirmButton())) {
        r.stateFlags &= uint8_t(~kStateChanged);
        break;
      }
      // The markers are only marked as cleared, so no index shifts while the scan runs;
      // PurgeClearedObjects removes them later.
      ToggleClearedState(&r, true);
      ToggleClearedState(&objects.records[start], true);
      ++dissolved;
    }
    // Groups inside stay groups.
    i = start;
  }
  return dissolved;
}

int16_t DuplicateSelection(int16_t id, int16_t dh, int16_t dv, const PictureUse& pictureShared) {
  ObjectArray objects = ArrayOf(id);
  // Copies are appended and selected, so the loop stops at the original count; otherwise it would
  // go on to copy the copies.
  const int16_t originals = objects.count;
  DefaultFormats formats;
  FillBuiltInDefaultFormats(&formats);
  // Maps an original's index to its copy's, -1 while there is none. If the portal at 2 was copied
  // to 10, a member at 3 with portal index 2 gets 10. A member whose portal has no copy at that
  // point keeps the original portal.
  std::vector<int16_t> copyOf(size_t(originals), -1);
  int16_t copies = 0;
  for (int16_t i = 0; i < originals; ++i) {
    objects = ArrayOf(id);
    LayoutObjectRecord original = objects.records[i];
    if (!Selected(original)) continue;
    objects.records[i].stateFlags &= uint8_t(~kStateSelected);
    LayoutObjectRecord copy = original;
    copy.bounds = LayoutRect{int16_t(copy.bounds.top + dv), int16_t(copy.bounds.left + dh),
                             int16_t(copy.bounds.bottom + dv), int16_t(copy.bounds.right + dh)};
    copy.objectFlags &= uint16_t(~kObjectLocked);
    copy.stateFlags = uint8_t((copy.stateFlags & ~kStateCleared) | kStateSelected | kStateChanged);
    // A member of a portal copied too belongs to the portal's copy.
    if (copy.portalIndex >= 0 && copy.portalIndex < originals && copyOf[size_t(copy.portalIndex)] >= 0)
      copy.portalIndex = copyOf[size_t(copy.portalIndex)];
    uint8_t style[kStyleBufferSize] = {};
    const bool styled = StyleSizeOf(original) > 0;
    // Without its style the object gets no copy, but the command goes on with the next one.
    if (styled && !LoadObjectTextStyle(id, original, style)) continue;
    const int16_t index = AddObjectRecord(id, &copy, style, formats);
    if (index < 0) break;
    // The copy's texts go under its own key (written into the record).
    bool written = true;
    if (original.objectType == kTextObject) {
      // A text or its runs that cannot be read are left out without counting as a failure; a
      // failed write ends the command.
      std::string text;
      if (ReadObjectText(id, original, &text)) written = WriteObjectText(id, &copy, text);
      TextRuns runs;
      if (ReadObjectTextRuns(id, original, &runs)) written = written && WriteObjectTextRuns(id, &copy, runs);
    }
    if (KeepsOwnParagraph(original.objectType)) {
      std::vector<uint8_t> scrap;
      if (ReadObjectTextItem(id, original, kParaScrapItemKey, &scrap))
        written = written && WriteObjectTextItem(id, &copy, kParaScrapItemKey, scrap);
    } else if (original.objectType == kPictureObject && copy.styleKey[0] != 0 && pictureShared) {
      pictureShared(copy.styleKey);
    }
    // Writing the texts can change the key in `copy`, so the stored record is brought up to date
    // from it, through a fresh lookup of the array.
    ArrayOf(id).records[index] = copy;
    if (!written) break;
    copyOf[size_t(i)] = index;
    ++copies;
  }
  return copies;
}

}  // namespace tabulo::layout
