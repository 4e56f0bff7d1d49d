// Keeping record sets and the sorted copies of their lists in step when
// records leave a document's lists or a list is replaced. A sorted walk
// must never meet a record that is gone, and the sets standing on gone
// records move to their next surviving neighbour in the order they walk.
//
// The records that went are named by a record list (one key per id) in a
// slot, as the delete operations keep them. Where a sorted copy cannot be
// kept in step, it is dropped: a related list's copy is deleted, and a
// sorted found set is dropped with the document's sorted mark.
#pragma once
#include <cstdint>

#include "records/record_set.h"

namespace tabulo::core {

// The document is no longer sorted: its sorted found set is deleted and the
// positions, counts and saved sorted positions of its sets are cleared.
void UnsortDocument(DocRecord* document);
// The sorted copy of a list (when one is keyed for it) cannot follow the
// list any more: dropped.
void DropSortedCopy(DocRecord* document, const uint8_t* listKey, int16_t listSlot);

// After `sourceList` of `source` was copied over `destinationList` of
// `destination`: the destination's sorted copy becomes a copy of the
// source's when the source has one ready, and is dropped otherwise.
void FollowSortedCopy(DocRecord* source, const uint8_t* sourceList, DocRecord* destination,
                      const uint8_t* destinationList);

// After the records listed under goneKey in goneSlot were deleted from the
// document (its all-records list and found set already lost them): the sets
// standing on them move on (the next survivor, the previous one at the end,
// else no record; with one record gone the position stays, one less for the
// previous), the sorted found set of a sorted document and the related
// lists its sets walk (plain and sorted) lose them, and the other sets'
// positions and every set's cached count are cleared.
void AfterRecordsDeleted(DocRecord* document, int16_t goneSlot, const uint8_t* goneKey, int32_t deletedCount);
// After every record of the document was deleted: the document is unsorted
// and the related lists its sets walk are emptied with their sorted copies.
void AfterAllRecordsDeleted(DocRecord* document);

}  // namespace tabulo::core
