// Record sets over sorted lists. A set walks a sorted copy of its list when
// one is ready: for a related list X, the sorted list is X with the letter
// 'S' appended to its last segment, usable while the marker X with its last
// byte replaced by 'L' (the list is still being sorted) is absent; for the
// all-records list, the found set and the find requests of a sorted
// document, it is the sorted found set [8], walked by the set the document's
// window shows. Sorted lists are walked through temporary list walkers; the
// set keeps its place between walks in its 80-byte saved position.
#pragma once
#include <cstdint>

#include "records/record_set.h"

namespace tabulo::core {

extern const uint8_t kSortedFoundSetKey[3];  // [8]

// DocRecord::sortState: a sorted document whose sorted order has since had
// records added to it (at its end or beside the current record, not where
// their sort values belong).
enum : uint8_t { kNotSorted = 0, kSorted = 1, kSortedWithAdditions = 2 };

// The related list key with 'S' appended to its last segment (sorted) or
// its last byte replaced by 'L' (being sorted); false when it would not fit.
bool SortedRelatedListKey(const uint8_t* listKey, uint8_t* sortedKey);
bool SortingMarkerKey(const uint8_t* listKey, uint8_t* markerKey);

// Where the sorted copy of a list kept in `listSlot` is: for a related list
// (any list the document does not count) the key with 'S' appended; for a
// list the document counts, the sorted found set, and only while the
// document is sorted and its window's set shows that list. False when the
// list has no sorted copy keyed (which says nothing of whether it exists).
bool SortedCopyOf(DocRecord* document, const uint8_t* listKey, int16_t listSlot, uint8_t* sortedKey,
                  int16_t* sortedSlot);
// The sorted copy exists and is not still being built.
bool SortedCopyReady(DocRecord* document, const uint8_t* listKey, int16_t listSlot, uint8_t* sortedKey,
                     int16_t* sortedSlot);

// Whether the set walks a sorted list for `listKey`; out: its key and slot.
bool UsesSortedList(DocRecord* document, const RecordSet* set, const uint8_t* listKey, uint8_t* sortedKey,
                    int16_t* sortedSlot);

// Where a walker stands after seeking the set's current record.
enum class SeekOutcome {
  kPositioned,   // on the current record (the no-record key makes the first record current)
  kNearMissing,  // in the group the saved position names, the current record missing there
  kBeforeFirst,  // on the first record; the current record was not met in the list
  kEmpty,        // the list has no first record
};
SeekOutcome TempListSeekCurrent(RecordSet* set, uint8_t walker, const uint8_t* sortedKey, int16_t sortedSlot);

// The walker's place saved into the set for the next walk.
void SaveSetPosition(RecordSet* set, uint8_t walker);

// Counts from the start of the sorted list to the current record; 0 when not met.
int32_t SortedListPosition(RecordSet* set, const uint8_t* sortedKey, int16_t sortedSlot);

// Puts a new record id into the sorted list: into the group the set's saved
// position names (where its current record stands), else (or with no set)
// into the last group of the list. False when neither can be found (an
// empty list) or no walker is free.
bool SortedListPutNew(const RecordSet* set, const uint8_t* sortedKey, int16_t sortedSlot, const uint8_t* recordId);

// A sorted document showing all its records (no found set [7]) keeps every
// record in its sorted order: a record made elsewhere (through a
// relationship, or by another user of a shared file) joins it at the end of
// the sorted found set, and the sets walking that order count one more.
// True when it joined.
bool JoinSortedOrderAtEnd(DocRecord* document, const uint8_t* recordId);

// The records of a sorted list, counted by walking it (0 also when no walker is free).
uint32_t SortedListCount(const uint8_t* sortedKey, int16_t sortedSlot);

// Takes the set's current record out of its sorted list; the next record
// (the previous one at the end, else none) becomes current and takes the
// position (one less for the previous one). False, the set unchanged, when
// the record is not in the sorted list or no walker is free.
bool SortedListRemoveCurrent(RecordSet* set, const uint8_t* sortedKey, int16_t sortedSlot);

// A walk to index n (n within the list as far as counts tell) on a sorted
// list, started where PlanIndexWalk says; false when the list is shorter.
bool SortedListGoToIndex(RecordSet* set, const uint8_t* sortedKey, int16_t sortedSlot, int32_t index,
                         uint32_t knownCount);

}  // namespace tabulo::core
