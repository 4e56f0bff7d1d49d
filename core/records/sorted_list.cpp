// Deciding whether a set walks a sorted list, and placing, counting and
// stepping temporary list walkers for a set.
#include "records/sorted_list.h"

#include <climits>

#include "records/store_probe.h"
#include "records/temp_list.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {

// The one fixed key for the sorted order of lists the document counts. Since they all share it,
// SortedCopyOf offers it just for the list the window's set shows.
const uint8_t kSortedFoundSetKey[3] = {2, 1, 8};

namespace {

constexpr uint8_t kSortedLetter = 0x53;  // 'S'
constexpr uint8_t kMarkerLetter = 0x4C;  // 'L'

// Offset of the length byte of the key's last segment; 0 for an empty or malformed key.
int LastSegment(const uint8_t* key) {
  // Hops from length byte to length byte. For {5, 1, 15, 2, 7, 9} `at` is 1, then 3, then 6, which
  // ends the loop with last = 3; 3 + 2 equals the total of 5, so the key is whole. A last segment
  // claiming 3 bytes would give 6 and the answer 0.
  int last = 0;
  for (int at = 1; at < key[0] + 1; at += key[at] + 1) last = at;
  return last != 0 && last + key[last] == key[0] ? last : 0;
}

// Keeps the walker's record as the set's current one.
void TakeRecord(RecordSet* set, const uint8_t* id) {
  // An id too long for the set's key field is skipped silently, so callers that also change the
  // position test the length themselves first.
  if (id[0] + 1 <= kCurrentKeyBytes) KeyCopy(set->currentKey, id);
}

}  // namespace

bool SortedRelatedListKey(const uint8_t* listKey, uint8_t* sortedKey) {
  int last = LastSegment(listKey);
  // Both length bytes grow by one, so neither may already be 255.
  if (last == 0 || listKey[0] >= 255 || listKey[last] >= 255) return false;
  KeyCopy(sortedKey, listKey);
  sortedKey[0] = uint8_t(sortedKey[0] + 1);
  sortedKey[last] = uint8_t(sortedKey[last] + 1);
  // The total was raised above, so it now indexes the new last byte: {5, 1, 15, 2, 7, 9} becomes
  // {6, 1, 15, 3, 7, 9, 0x53}.
  sortedKey[sortedKey[0]] = kSortedLetter;
  return true;
}

bool SortingMarkerKey(const uint8_t* listKey, uint8_t* markerKey) {
  if (LastSegment(listKey) == 0) return false;
  KeyCopy(markerKey, listKey);
  // The length stays the same: {5, 1, 15, 2, 7, 9} becomes {5, 1, 15, 2, 7, 0x4C}.
  markerKey[markerKey[0]] = kMarkerLetter;
  return true;
}

bool SortedCopyOf(DocRecord* document, const uint8_t* listKey, int16_t listSlot, uint8_t* sortedKey,
                  int16_t* sortedSlot) {
  KeyCopy(sortedKey, kSortedFoundSetKey);
  *sortedSlot = listSlot;
  // A list the document does not count has its sorted copy beside it in the same slot; the key set
  // above is overwritten.
  if (!DocumentCounter(document, listKey)) return SortedRelatedListKey(listKey, sortedKey);
  // A read-only document may have its sorted found set in the state slot rather than in the slot
  // of the list, so that place wins when the path is there.
  if (document->readOnly && PathExists(document->stateSlot, kSortedFoundSetKey)) *sortedSlot = document->stateSlot;
  const RecordSet* shown = document->mainRecordSet;
  return document->sortState != kNotSorted && shown && KeyCompare(listKey, shown->listKey);
}

bool SortedCopyReady(DocRecord* document, const uint8_t* listKey, int16_t listSlot, uint8_t* sortedKey,
                     int16_t* sortedSlot) {
  if (!SortedCopyOf(document, listKey, listSlot, sortedKey, sortedSlot)) return false;
  // For a counted list the sort state tested in SortedCopyOf is the whole answer; the stored path
  // is not probed here, which is why FollowSortedCopy adds its own PathExists.
  if (DocumentCounter(document, listKey)) return true;
  StoreKey marker;
  return SortingMarkerKey(listKey, marker) && PathExists(*sortedSlot, sortedKey) && !PathExists(*sortedSlot, marker);
}

bool UsesSortedList(DocRecord* document, const RecordSet* set, const uint8_t* listKey, uint8_t* sortedKey,
                    int16_t* sortedSlot) {
  return SortedCopyReady(document, listKey, set->listSlot, sortedKey, sortedSlot);
}

void SaveSetPosition(RecordSet* set, uint8_t walker) {
  // When the place cannot be saved, the earlier one is dropped too, since it would lead the next
  // walk to a record the set has left.
  if (!TempListSavePosition(walker, &set->savedTempPosition)) DropSavedTempPosition(set);
}

SeekOutcome TempListSeekCurrent(RecordSet* set, uint8_t walker, const uint8_t* sortedKey, int16_t sortedSlot) {
  StoreKey id;
  // A set without a record is moved, not just sought: the first record becomes current at position
  // 1.
  if (KeyCompare(set->currentKey, kNoRecordKey)) {
    if (!TempListFind(sortedSlot, sortedKey, walker, id)) return SeekOutcome::kEmpty;
    TakeRecord(set, id);
    set->position = 1;
    return SeekOutcome::kPositioned;
  }
  // The saved place spares a walk from the start. On this path set->position is left as it was.
  if (set->savedTempPosition) {
    bool placed = false;
    if (TempListRestorePosition(sortedSlot, sortedKey, walker, set->savedTempPosition, set->currentKey, false,
                                &placed))
      return SeekOutcome::kPositioned;
    // The group it stood in is still there: the walker waits in the gap the record left.
    if (placed) return SeekOutcome::kNearMissing;
  }
  if (!TempListFind(sortedSlot, sortedKey, walker, id)) return SeekOutcome::kEmpty;
  // Without a usable saved place the list is searched from its start. A match on the third id is
  // met after two increments, so position is 3, and the place is saved to spare the next search.
  int32_t position = 1;
  for (bool more = true; more; more = TempListNext(walker, 0, nullptr, id), ++position) {
    if (KeyCompare(id, set->currentKey)) {
      set->position = position;
      SaveSetPosition(set, walker);
      return SeekOutcome::kPositioned;
    }
  }
  // The search ran off the end, so the walker is put back on the first record. Walk in
  // record_walk.cpp relies on this and counts that record as the first forward step.
  TempListFind(sortedSlot, sortedKey, walker, id);
  return SeekOutcome::kBeforeFirst;
}

int32_t SortedListPosition(RecordSet* set, const uint8_t* sortedKey, int16_t sortedSlot) {
  if (KeyCompare(set->currentKey, kNoRecordKey)) return 0;
  uint8_t walker = 0;
  if (!TempListAcquire(&walker)) return 0;
  StoreKey id;
  int32_t position = 0;
  int32_t counted = 1;
  for (bool more = TempListFind(sortedSlot, sortedKey, walker, id); more;
       more = TempListNext(walker, 0, nullptr, id), ++counted) {
    if (KeyCompare(id, set->currentKey)) {
      position = counted;
      // The position is returned and not stored in the set, but the walker's place is saved there
      // as a side effect.
      SaveSetPosition(set, walker);
      break;
    }
  }
  TempListRelease(walker);
  return position;
}

uint32_t SortedListCount(const uint8_t* sortedKey, int16_t sortedSlot) {
  uint8_t walker = 0;
  if (!TempListAcquire(&walker)) return 0;
  StoreKey id;
  uint32_t count = 0;
  for (bool more = TempListFind(sortedSlot, sortedKey, walker, id); more; more = TempListNext(walker, 0, nullptr, id))
    ++count;
  TempListRelease(walker);
  return count;
}

bool SortedListRemoveCurrent(RecordSet* set, const uint8_t* sortedKey, int16_t sortedSlot) {
  if (KeyCompare(set->currentKey, kNoRecordKey)) return false;
  uint8_t walker = 0, probe = 0;
  if (!TempListAcquire(&walker)) return false;
  // Two walkers are needed at once; if the second cannot be had, the first must go back before
  // leaving.
  if (!TempListAcquire(&probe)) {
    TempListRelease(walker);
    return false;
  }
  const int32_t position = set->position;
  bool removed = TempListSeekCurrent(set, walker, sortedKey, sortedSlot) == SeekOutcome::kPositioned;
  if (removed) {
    // Whether a next record is there decides which neighbour takes over.
    StoreKey id;
    // The copy does the looking ahead, so that `walker` stays on the record to be removed.
    TempListCopy(walker, probe);
    const bool hasNext = TempListNext(probe, 0, nullptr, id);
    uint32_t count = 0;
    if (TempListRemoveCurrent(walker, id, &count) && id[0] + 1 <= kCurrentKeyBytes) {
      TakeRecord(set, id);
      int32_t known = set->position != 0 ? set->position : position;
      // Removing the third of five records leaves position 3 to the one that follows; removing the
      // fifth moves the set back to 4. An unknown position stays 0.
      set->position = hasNext ? known : (known > 0 ? known - 1 : 0);
      SaveSetPosition(set, walker);
    } else {
      // No usable neighbour was left, so the set ends without a current record; the result is
      // still true because the seek had found the record.
      KeyCopy(set->currentKey, kNoRecordKey);
      set->position = 0;
      DropSavedTempPosition(set);
    }
  }
  TempListRelease(probe);
  TempListRelease(walker);
  return removed;
}

bool SortedListPutNew(const RecordSet* set, const uint8_t* sortedKey, int16_t sortedSlot, const uint8_t* recordId) {
  uint8_t walker = 0;
  if (!TempListAcquire(&walker)) return false;
  bool inGroup = false;
  // `inGroup` counts here, not the call's result: the group can still be found when the current
  // record is missing from it, and that is enough to append.
  if (set && set->savedTempPosition)
    TempListRestorePosition(sortedSlot, sortedKey, walker, set->savedTempPosition, set->currentKey, false, &inGroup);
  StoreKey last;
  bool placed = inGroup || TempListLast(sortedSlot, sortedKey, walker, last);
  if (placed) placed = TempListAppend(walker, recordId, nullptr) == kEngineNoErr;
  TempListRelease(walker);
  return placed;
}

bool JoinSortedOrderAtEnd(DocRecord* document, const uint8_t* recordId) {
  if (document->sortState == kNotSorted) return false;
  const int16_t foundSlot = GetListSlot(document, kFoundSetListKey);
  // The order of the tests matters: with a found set present, nothing may be put into the sorted
  // list.
  if (PathExists(foundSlot, kFoundSetListKey) || !SortedListPutNew(nullptr, kSortedFoundSetKey, foundSlot, recordId))
    return false;
  // It lands at the end, so no position moves.
  AdjustListPositions(document, kAllRecordsListKey, INT32_MAX, 1, false);
  return true;
}

bool SortedListGoToIndex(RecordSet* set, const uint8_t* sortedKey, int16_t sortedSlot, int32_t index,
                         uint32_t knownCount) {
  uint8_t walker = 0;
  if (!TempListAcquire(&walker)) return false;
  IndexWalk walk = PlanIndexWalk(set->position, knownCount, index);
  StoreKey id;
  bool started = false;
  if (walk.start == WalkStart::kCurrent) {
    started = set->savedTempPosition &&
              TempListRestorePosition(sortedSlot, sortedKey, walker, set->savedTempPosition, set->currentKey);
    // A plan of zero steps reads no record from the walker, so the id has to hold the current key
    // already.
    KeyCopy(id, set->currentKey);
    // Without a place to restore, the walk is planned again from the start: index 7 takes 6 steps
    // from the first record. The test for kFirst below then picks this plan up.
    if (!started) walk = {WalkStart::kFirst, index - 1};
  }
  if (walk.start == WalkStart::kFirst) started = TempListFind(sortedSlot, sortedKey, walker, id);
  if (walk.start == WalkStart::kLast) started = TempListLast(sortedSlot, sortedKey, walker, id);
  bool reached = started;
  for (int32_t i = 0; reached && i < (walk.steps < 0 ? -walk.steps : walk.steps); ++i)
    reached = walk.steps > 0 ? TempListNext(walker, 0, nullptr, id) : TempListPrev(walker, 0, nullptr, id);
  // The set is changed only once the whole walk has succeeded; a walk that runs out leaves its
  // record, position and saved place alone.
  if (reached && id[0] + 1 <= kCurrentKeyBytes) {
    TakeRecord(set, id);
    set->position = index;
    SaveSetPosition(set, walker);
  } else {
    reached = false;
  }
  TempListRelease(walker);
  return reached;
}

}  // namespace tabulo::core
