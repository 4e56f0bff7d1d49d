// Record sets over record lists: the fixed table, opening and closing,
// current record and position, counting and walks to an index.
#include "record_set.h"

#include <cstring>

#include "key_schema.h"
#include "node_cursor.h"
#include "records/related_record_set.h"
#include "records/sorted_list.h"
#include "storage_facade.h"
#include "store_key.h"
#include "values/record_cursors.h"

namespace tabulo::core {

// The first byte of a key is its length without itself, and each level then carries its own length
// byte. One level, [13], is therefore {2, 1, 13}, and two levels, [6][5], are {4, 1, 6, 1, 5}.
const uint8_t kAllRecordsListKey[3] = {2, 1, 13};
const uint8_t kFoundSetListKey[3] = {2, 1, 7};
const uint8_t kFindRequestListKey[5] = {4, 1, 6, 1, 5};
const uint8_t kNoRecordKey[3] = {2, 1, 0};

namespace {

// An entry is free exactly while its document is null. Callers hold pointers straight into this
// table, so entries are never moved.
RecordSet gRecordSets[kRecordSetLimit];
int gOpenRecordSets = 0;

// The added one is the length byte: a field of 8 bytes takes keys of up to 7.
bool FitsIn(const uint8_t* key, int bytes) { return KeyLength(key) + 1 <= bytes; }

// Steps |steps| records along a list; false as soon as one step fails.
bool StepBy(NodeCursor& list, int32_t steps, uint8_t* id) {
  // Zero steps succeed and leave the id as the caller's First, Last or SeekTo left it.
  for (int32_t i = 0; i < (steps < 0 ? -steps : steps); ++i)
    if (!list.Step(steps > 0, id)) return false;
  return true;
}

// The search begins at the index equal to the open count and runs downward, wrapping at 0. With
// three sets open it tries 3, 2, 1, 0, then 160. If sets close in reverse order of opening, the
// first try hits. The limit check before it also keeps the starting index inside the table.
RecordSet* AllocRecordSet(DocRecord* document) {
  if (gOpenRecordSets >= kRecordSetLimit) return nullptr;
  int start = gOpenRecordSets;
  int i = start;
  do {
    if (gRecordSets[i].document == nullptr) {
      RecordSet* set = &gRecordSets[i];
      // The reset must come before the links are set, because it zeroes the whole entry, document
      // and chain pointer included.
      ResetRecordSet(set);
      set->document = document;
      set->nextInDocument = document->firstRecordSet;
      document->firstRecordSet = set;
      ++gOpenRecordSets;
      return set;
    }
    i = i == 0 ? kRecordSetLimit - 1 : i - 1;
  } while (i != start);
  return nullptr;
}

// This key and position 0 belong together: RecordSetGetPosition returns at once for the pair
// instead of walking the list for a record that is not there.
void MakeNoRecordCurrent(RecordSet* set) {
  KeyCopy(set->currentKey, kNoRecordKey);
  set->position = 0;
}

// The counter of the set's list kept by the document holding the list.
uint32_t* ListCounter(const RecordSet* set) { return DocumentCounter(ListDocument(set), set->listKey); }

}  // namespace

// The result points into the document itself, so a caller reads the live counter. Null means that
// the count has to come from the set.
uint32_t* DocumentCounter(DocRecord* document, const uint8_t* listKey) {
  if (KeyCompare(listKey, kAllRecordsListKey)) return &document->totalCount;
  if (KeyCompare(listKey, kFoundSetListKey)) return &document->foundCount;
  if (KeyCompare(listKey, kFindRequestListKey)) return &document->findRequestCount;
  return nullptr;
}

uint16_t RecordSetNumber(const RecordSet* set) {
  if (set < gRecordSets || set >= gRecordSets + kRecordSetLimit) return 0;
  return uint16_t(set - gRecordSets + 1);
}

DocRecord* ListDocument(const RecordSet* set) { return set->parent ? set->parent->document : set->document; }

// The list state is cleared with the block because it describes the saved position and means
// nothing without it.
void DropSavedTempPosition(RecordSet* set) {
  delete[] set->savedTempPosition;
  set->savedTempPosition = nullptr;
  set->tempListState = 0;
}

void ResetRecordSetTable() {
  for (RecordSet& set : gRecordSets) {
    DropSavedTempPosition(&set);  // sets still open keep no block of their own past the reset
    ResetRecordSet(&set);
  }
  gOpenRecordSets = 0;
}

int RecordSetOpenCount() { return gOpenRecordSets; }

// Zeroing loses the saved position pointer without freeing it, so an entry in use must go through
// DropSavedTempPosition first. The null document it leaves marks the entry free.
void ResetRecordSet(RecordSet* set) {
  std::memset(set, 0, sizeof *set);
  KeyCopy(set->currentKey, kNoRecordKey);
  set->listSlot = kNoSlot;
  set->flags = kSetDisplayed | kSetAutoEnter;
  set->flags2 = kSet2ProcessDependents;
}

// Only the all-records list depends on the read-only state, so a change of that state calls for
// RefreshListSlots. Any list the document does not count lies in the scratch slot.
int16_t GetListSlot(const DocRecord* document, const uint8_t* listKey) {
  if (KeyCompare(listKey, kAllRecordsListKey)) return document->readOnly ? document->cacheSlot : document->stateSlot;
  if (KeyCompare(listKey, kFoundSetListKey) || KeyCompare(listKey, kFindRequestListKey)) return document->stateSlot;
  return document->scratchSlot;
}

bool OpenRecordSetAt(DocRecord* document, const uint8_t* currentId, const uint8_t* listKey, bool unstored,
                     RecordSet** out) {
  *out = nullptr;
  // Both keys are checked before an entry is taken, so a refusal leaves nothing to undo. Whether
  // currentId is in the list is not checked.
  if (!FitsIn(listKey, kListKeyBytes) || (currentId && !FitsIn(currentId, kCurrentKeyBytes))) return false;
  RecordSet* set = AllocRecordSet(document);
  if (!set) return false;
  KeyCopy(set->listKey, listKey);
  // No parent is set yet, so this is the slot in the set's own document. A set that is given a
  // parent afterwards needs the slot of the parent's document.
  set->listSlot = GetListSlot(document, listKey);
  if (unstored) set->flags |= kSetUnstored;
  if (currentId) KeyCopy(set->currentKey, currentId);
  *out = set;
  return true;
}

// True means that the set is open, not that the index was reached. With index 0, for example, the
// set opens with no current record.
bool OpenRecordSetAtIndex(DocRecord* document, int32_t index, const uint8_t* listKey, bool unstored,
                          RecordSet** out) {
  if (!OpenRecordSetAt(document, nullptr, listKey, unstored, out)) return false;
  RecordSetGoToIndex(*out, index);
  return true;
}

void CloseRecordSet(RecordSet** set) {
  if (!set || !*set) return;
  RecordSet* closing = *set;
  *set = nullptr;
  // A second close through another copy of the pointer finds the entry free.
  if (!closing->document) return;
  // Everything that needs the set's document, parent or keys runs before the reset below wipes
  // them.
  DropSetRecordCursors(closing);
  DropSavedTempPosition(closing);
  if ((closing->flags2 & kSet2DropRelatedLists) && closing->parent)
    DropRelatedListsOfSet(closing->parent->document, closing->relationKey);
  // Walking the links rather than the sets lets the head of the chain and a later member be
  // unhooked the same way.
  for (RecordSet** link = &closing->document->firstRecordSet; *link; link = &(*link)->nextInDocument) {
    if (*link == closing) {
      *link = closing->nextInDocument;
      break;
    }
  }
  // Sets reached from this one, or joined to its edit, must not keep
  // pointing at an entry that another set may take next.
  for (RecordSet& other : gRecordSets) {
    // The whole table is searched, not just this document's chain, since a related set can belong
    // to another document than its parent.
    if (!other.document) continue;
    if (other.parent == closing) other.parent = nullptr;
    if (other.child == closing) other.child = nullptr;
  }
  ResetRecordSet(closing);
  --gOpenRecordSets;
}

void RecordSetGetListKey(const RecordSet* set, uint8_t* key) { KeyCopy(key, set->listKey); }

bool RecordSetSetListKey(RecordSet* set, const uint8_t* key) {
  if (!FitsIn(key, kListKeyBytes)) return false;
  // The same key again keeps the cached position and count.
  if (KeyCompare(set->listKey, key)) return true;
  KeyCopy(set->listKey, key);
  set->listSlot = GetListSlot(ListDocument(set), key);
  // The current record stays; its position in the new list is looked up when next asked for.
  set->position = 0;
  // What was counted or saved for the old list says nothing of the new one.
  set->count = 0;
  DropSavedTempPosition(set);
  return true;
}

void RecordSetGetCurrentKey(const RecordSet* set, uint8_t* key) { KeyCopy(key, set->currentKey); }
DocRecord* RecordSetGetDocument(const RecordSet* set) { return set->document; }
RecordSet* RecordSetGetParent(const RecordSet* set) { return set ? set->parent : nullptr; }
// This reads the unstored bit, not the current key: a stored set that has no current record still
// gives false.
bool RecordSetHasNoRecord(const RecordSet* set) { return (set->flags & kSetUnstored) != 0; }

// List, position and parent do not count, so sets showing the same record through different lists
// are equal.
bool RecordSetsEqual(const RecordSet* a, const RecordSet* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->document == b->document && KeyCompare(a->currentKey, b->currentKey) &&
         (a->flags & kSetUnstored) == (b->flags & kSetUnstored);
}

int32_t RecordSetGetPosition(RecordSet* set) {
  if (set->position != 0 || KeyCompare(set->currentKey, kNoRecordKey)) return set->position;
  StoreKey sortedKey;
  int16_t sortedSlot = kNoSlot;
  if (UsesSortedList(ListDocument(set), set, set->listKey, sortedKey, &sortedSlot)) {
    set->position = SortedListPosition(set, sortedKey, sortedSlot);
    return set->position;
  }
  // Ids ascend, so the walk can stop at the first one past the current record. With ids 3, 5, 9
  // and current record 5 the position is 2; with current record 7 it stops at 9 and the position
  // stays 0, not known.
  NodeCursor list(set->listSlot, set->listKey);
  if (!list.open()) return 0;
  StoreKey id;
  int32_t position = 1;
  for (bool more = list.First(id); more; more = list.Step(true, id)) {
    int order = KeyOrder(id, set->currentKey);
    if (order == 0) {
      set->position = position;
      break;
    }
    if (order > 0) break;
    ++position;
  }
  return set->position;
}

uint32_t RecordSetCount(RecordSet* set) {
  if (uint32_t* counter = ListCounter(set)) {
    StoreKey sortedKey;
    int16_t sortedSlot = kNoSlot;
    if (!UsesSortedList(ListDocument(set), set, set->listKey, sortedKey, &sortedSlot)) return *counter;
    // A sorted walk reaches what the sorted list holds, whatever the
    // counter says: positions and the count come from that list.
    if (set->count == 0) set->count = SortedListCount(sortedKey, sortedSlot);
    return set->count;
  }
  // Zero stands for not known, so an empty list is walked again at each call, which costs next to
  // nothing.
  if (set->count != 0) return set->count;
  NodeCursor list(set->listSlot, set->listKey);
  if (!list.open()) return 0;
  StoreKey id;
  uint32_t count = 0;
  for (bool more = list.First(id); more; more = list.Step(true, id)) ++count;
  set->count = count;
  return count;
}

// The result tells whether the list holds the record. A key that fits becomes current even when
// the result is false, and its position stays unknown until asked for.
bool RecordSetGoToKey(RecordSet* set, const uint8_t* recordId, const uint8_t* savedPosition) {
  DropSetRecordCursors(set);
  if (!recordId || !savedPosition) DropSavedTempPosition(set);
  set->position = 0;
  if (!recordId || !FitsIn(recordId, kCurrentKeyBytes)) {
    MakeNoRecordCurrent(set);
    return false;
  }
  KeyCopy(set->currentKey, recordId);
  if (savedPosition) {
    set->tempListState = 0;
    // A block the set already has is reused, which is why it was not dropped above when a new
    // position is given.
    if (!set->savedTempPosition) set->savedTempPosition = new uint8_t[kTempPositionBytes];
    std::memcpy(set->savedTempPosition, savedPosition, kTempPositionBytes);
  }
  NodeCursor list(set->listSlot, set->listKey);
  return list.open() && list.SeekTo(recordId);
}

// Costs are compared in forward steps. From position 100 to index 99, one step back costs 60
// against 99 from the start, so the walk is -1 from the current record. To index 50 the way back
// would cost 3000, so it is 49 from the first. From position 10 to index 995 of 1000, five steps
// back from the last cost 300 against 985 forward. The 64-bit products cannot overflow.
IndexWalk PlanIndexWalk(int32_t position, uint32_t count, int32_t index) {
  int64_t delta = int64_t(index) - position;
  if (position == 0 || index < -int64_t(kBackwardStepCost) * delta) return {WalkStart::kFirst, index - 1};
  if (count != 0 && int64_t(kBackwardStepCost) * (int64_t(count) - index) < delta)
    return {WalkStart::kLast, -(int32_t(count) - index)};
  return {WalkStart::kCurrent, int32_t(delta)};
}

bool RecordSetGoToIndex(RecordSet* set, int32_t index) {
  uint32_t* counter = ListCounter(set);
  StoreKey sortedKey;
  int16_t sortedSlot = kNoSlot;
  const bool sorted = UsesSortedList(ListDocument(set), set, set->listKey, sortedKey, &sortedSlot);
  // A counted list walked in sorted order is bounded by its sorted list.
  uint32_t known = counter ? RecordSetCount(set) : set->count;
  // Only a counted list is bounded here. In another list an index past the end shows when a step
  // fails.
  if (index < 1 || (counter && uint32_t(index) > known)) {
    MakeNoRecordCurrent(set);
    return false;
  }
  DropSetRecordCursors(set);
  if (sorted) return SortedListGoToIndex(set, sortedKey, sortedSlot, index, known);
  IndexWalk walk = PlanIndexWalk(set->position, known, index);
  NodeCursor list(set->listSlot, set->listKey);
  if (!list.open()) return false;
  StoreKey id;
  KeyCopy(id, set->currentKey);
  bool started = false;
  switch (walk.start) {
    case WalkStart::kFirst: started = list.First(id); break;
    case WalkStart::kLast: started = list.Last(id); break;
    case WalkStart::kCurrent: started = list.SeekTo(id); break;
  }
  // The current record may no longer be in the list although a position is cached; the walk then
  // starts over from the first.
  if (!started && walk.start == WalkStart::kCurrent) {
    walk = {WalkStart::kFirst, index - 1};
    started = list.First(id);
  }
  // The walk works on a copy of the id, so a failure here leaves the set's current record and
  // position as they were.
  if (!started || !StepBy(list, walk.steps, id) || !FitsIn(id, kCurrentKeyBytes)) return false;
  KeyCopy(set->currentKey, id);
  set->position = index;
  return true;
}

// Sets beyond `position` shift by `delta`; a null list key takes in every list. With position 5
// and delta -1, a set at 8 moves to 7, one at 5 stays, and a cached count of 20 becomes 19. A
// delta of 0 makes cached counts and the positions beyond `position` unknown.
void AdjustListPositions(DocRecord* document, const uint8_t* listKey, int32_t position, int32_t delta,
                         bool unstored, bool dropSaved) {
  for (RecordSet* set = document->firstRecordSet; set; set = set->nextInDocument) {
    if (((set->flags & kSetUnstored) != 0) != unstored) continue;
    if (listKey && !KeyCompare(set->listKey, listKey)) continue;
    if (set->position > position || set->position == 0) {
      // An unknown position stays unknown rather than becoming the delta itself.
      set->position = (delta == 0 || position == 0 || set->position == 0) ? 0 : set->position + delta;
      if (dropSaved) DropSavedTempPosition(set);
    }
    if (set->count != 0) set->count = delta == 0 ? 0 : uint32_t(int64_t(set->count) + delta);
    // A set walking a sorted list keeps that list's count of its own.
    uint32_t* counter = ListCounter(set);
    uint32_t count = set->count != 0 ? set->count : counter ? *counter : 0;
    // A set standing on the last record is not shifted when that record goes: at position 10 of 10
    // with delta -1 the count becomes 9, and this brings the position down to 9.
    if (set->position > 0 && count != 0 && uint32_t(set->position) > count) set->position = int32_t(count);
  }
}

void RefreshListSlots(DocRecord* document) {
  for (RecordSet* set = document->firstRecordSet; set; set = set->nextInDocument)
    set->listSlot = GetListSlot(ListDocument(set), set->listKey);
}

}  // namespace tabulo::core
