// Record sets and sorted copies of record lists after records left a
// document's lists: surviving neighbours for the sets on gone records, gone
// ids taken out of sorted and related lists in one walk each, and sorted
// copies that follow (or are dropped with) a list replaced by a copy.
#include "records/sorted_list_upkeep.h"

#include <cstring>
#include <vector>

#include "node_cursor.h"
#include "records/record_walk.h"
#include "records/sorted_list.h"
#include "records/store_probe.h"
#include "records/temp_list.h"
#include "storage_facade.h"
#include "store_key.h"
#include "values/record_cursors.h"

namespace tabulo::core {
namespace {

using Id = std::vector<uint8_t>;

// The record list naming the records that went.
struct GoneList {
  int16_t slot;
  const uint8_t* key;
};

bool IsGone(const uint8_t* id, const void* context) {
  const auto* gone = static_cast<const GoneList*>(context);
  StoreKey path;
  return KeyJoin2(path, gone->key, id) && StoreKeyExists(gone->slot, path);
}

bool Always(const uint8_t*, const void*) { return true; }

// Deletes from a plain record list every id the test picks.
void RemoveFromList(int16_t slot, const uint8_t* listKey, TempListRecordTest test, const void* context) {
  std::vector<Id> doomed;
  NodeCursor owned;
  const int16_t cursor = owned.slot();
  if (StoreDescend(slot, listKey, cursor)) {
    StoreKey id;
    StoreSeekFirst(cursor);
    while (StoreNextKey(cursor, id))
      if (test(id, context)) doomed.emplace_back(id, id + id[0] + 1);
    int16_t failure = kEngineNoErr;
    for (const Id& id : doomed) failure = FirstFailure(failure, IgnoreMissing(StoreDelete(cursor, id.data())));
    ShowStoreFailure(failure, slot);
  }
}

// The lists the document's sets of stored records walk that the document
// does not count (related lists, temporary lists), each once.
struct WalkedList {
  int16_t slot;
  StoreKey key;
};
std::vector<WalkedList> UncountedListsOfSets(DocRecord* document) {
  std::vector<WalkedList> lists;
  for (RecordSet* set = document->firstRecordSet; set; set = set->nextInDocument) {
    if ((set->flags & kSetUnstored) || DocumentCounter(ListDocument(set), set->listKey)) continue;
    bool seen = false;
    for (const WalkedList& list : lists)
      seen = seen || (list.slot == set->listSlot && KeyCompare(list.key, set->listKey));
    if (seen) continue;
    lists.push_back({set->listSlot, {}});
    KeyCopy(lists.back().key, set->listKey);
  }
  return lists;
}

// Takes the picked ids out of a walked list and out of its sorted copy.
void RemoveFromWalkedList(const WalkedList& list, TempListRecordTest test, const void* context) {
  RemoveFromList(list.slot, list.key, test, context);
  StoreKey sortedKey;
  if (SortedRelatedListKey(list.key, sortedKey) && PathExists(list.slot, sortedKey))
    TempListDeleteWhere(list.slot, sortedKey, test, context);
}

// What a set that stood on a gone record moves to.
struct Move {
  RecordSet* set;
  bool found;
  bool forward;
  int32_t position;  // before the delete
  StoreKey survivor;
};

// Where the set stands, to be put back between two searches.
struct SetPlace {
  explicit SetPlace(const RecordSet* set) : position(set->position), count(set->count) {
    KeyCopy(current, set->currentKey);
    hasSaved = set->savedTempPosition != nullptr;
    if (hasSaved) std::memcpy(saved, set->savedTempPosition, kTempPositionBytes);
  }
  void Restore(RecordSet* set) const {
    KeyCopy(set->currentKey, current);
    set->position = position;
    set->count = count;
    if (hasSaved) {
      if (!set->savedTempPosition) set->savedTempPosition = new uint8_t[kTempPositionBytes];
      std::memcpy(set->savedTempPosition, saved, kTempPositionBytes);
    } else {
      DropSavedTempPosition(set);
    }
  }
  StoreKey current;
  int32_t position;
  uint32_t count;
  bool hasSaved;
  uint8_t saved[kTempPositionBytes];
};

// The first record that is not gone, stepping one way in the set's own
// order (sorted when it walks a sorted list).
bool FindSurvivor(RecordSet* set, int32_t step, const GoneList& gone, uint8_t* survivor) {
  RecordWalk walk;
  if (!RecordSetBeginMove(set, &walk)) return false;
  bool found = false;
  while (!found && RecordSetMoveStep(set, &walk, step)) {
    if (!IsGone(set->currentKey, &gone)) {
      KeyCopy(survivor, set->currentKey);
      found = true;
    }
  }
  RecordSetEndMove(set, &walk);
  return found;
}

}  // namespace

void UnsortDocument(DocRecord* document) {
  document->sortState = kNotSorted;
  // A sorted copy that stays would be walked as the found set's order.
  ShowStoreFailure(IgnoreMissing(StoreDelete(document->stateSlot, kSortedFoundSetKey)), document->stateSlot);
  AdjustListPositions(document, nullptr, 0, 0, false, true);
}

void DropSortedCopy(DocRecord* document, const uint8_t* listKey, int16_t listSlot) {
  StoreKey sortedKey;
  int16_t sortedSlot = kNoSlot;
  if (!SortedCopyOf(document, listKey, listSlot, sortedKey, &sortedSlot)) return;
  if (DocumentCounter(document, listKey)) {
    UnsortDocument(document);
    return;
  }
  ShowStoreFailure(IgnoreMissing(StoreDelete(sortedSlot, sortedKey)), sortedSlot);
  AdjustListPositions(document, listKey, 0, 0, false, true);
}

void FollowSortedCopy(DocRecord* source, const uint8_t* sourceList, DocRecord* destination,
                      const uint8_t* destinationList) {
  const int16_t destinationSlot = GetListSlot(destination, destinationList);
  StoreKey toKey, fromKey;
  int16_t toSlot = kNoSlot, fromSlot = kNoSlot;
  if (!SortedCopyOf(destination, destinationList, destinationSlot, toKey, &toSlot)) return;
  bool ready = SortedCopyReady(source, sourceList, GetListSlot(source, sourceList), fromKey, &fromSlot) &&
               PathExists(fromSlot, fromKey);
  if (ready && fromSlot == toSlot && KeyCompare(fromKey, toKey)) return;  // the same sorted list
  if (ready && StoreCopyTree(fromSlot, fromKey, toSlot, toKey, false)) {
    AdjustListPositions(destination, destinationList, 0, 0, false, true);
    return;
  }
  DropSortedCopy(destination, destinationList, destinationSlot);
}

void AfterRecordsDeleted(DocRecord* document, int16_t goneSlot, const uint8_t* goneKey, int32_t deletedCount) {
  const GoneList gone{goneSlot, goneKey};
  // The survivors are sought while the sorted lists still hold the gone
  // records, so that a sorted walk starts where its set stood.
  std::vector<Move> moves;
  for (RecordSet* set = document->firstRecordSet; set; set = set->nextInDocument) {
    if ((set->flags & kSetUnstored) || KeyCompare(set->currentKey, kNoRecordKey) || !IsGone(set->currentKey, &gone))
      continue;
    DropSetRecordCursors(set);
    Move move{set, false, true, set->position, {}};
    const SetPlace place(set);
    move.found = FindSurvivor(set, 1, gone, move.survivor);
    place.Restore(set);
    if (!move.found) {
      move.forward = false;
      move.found = FindSurvivor(set, -1, gone, move.survivor);
      place.Restore(set);
    }
    moves.push_back(move);
  }
  if (document->sortState != kNotSorted && PathExists(document->stateSlot, kSortedFoundSetKey))
    TempListDeleteWhere(document->stateSlot, kSortedFoundSetKey, IsGone, &gone);
  for (const WalkedList& list : UncountedListsOfSets(document)) RemoveFromWalkedList(list, IsGone, &gone);
  for (const Move& move : moves) {
    RecordSetGoToKey(move.set, move.found ? move.survivor : nullptr);
    if (move.found && deletedCount == 1 && move.position > 0)
      move.set->position = move.forward ? move.position : move.position - 1;
  }
  for (RecordSet* set = document->firstRecordSet; set; set = set->nextInDocument) {
    if (set->flags & kSetUnstored) continue;
    bool moved = false;
    for (const Move& move : moves) moved = moved || move.set == set;
    if (!(moved && deletedCount == 1)) set->position = 0;
    set->count = 0;
  }
}

void AfterAllRecordsDeleted(DocRecord* document) {
  for (const WalkedList& list : UncountedListsOfSets(document)) RemoveFromWalkedList(list, Always, nullptr);
  UnsortDocument(document);
}

}  // namespace tabulo::core
