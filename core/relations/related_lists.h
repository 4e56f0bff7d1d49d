// Related-record lists: the records related to one parent record through
// one relationship, gathered once through the related match field's index
// into [15][parent record id][relationship key] of the parent document's
// scratch slot (one key per related record id) and reused by every related
// record set opened from that record. A relationship that sorts keeps a
// sorted copy (the list key with 'S' appended to its last segment), built
// under a marker (the last byte replaced by 'L') so that an interrupted sort
// leaves the unsorted list in use.
//
// The parent's match value is split into lines: each non-empty line is a
// match value of its own, so one parent can relate through several values.
#pragma once
#include <cstdint>

#include "records/record_set.h"

namespace tabulo::core {

// The limit on lists built since the last purge.
constexpr uint16_t kRelatedListLimit = 300;

// Gathers the list of a related set (its parent's current record):
// 0 with the first id (sorted order when sorted), 3000 empty, 202 no
// access to the related match field; the engine's error when the list could
// not be written (no list is left then).
[[nodiscard]] int16_t BuildRelatedList(RecordSet* related, const uint8_t* matchHere, const uint8_t* matchRelated,
                                       uint8_t* firstId);
// Sorts a list kept in listSlot by the relationship's sort order: 0 when
// sorted (or nothing to sort), 404 when a sort field's relationship is
// missing, else a sort code. A failure removes the sorted copy.
[[nodiscard]] int16_t SortRelatedList(DocRecord* parent, int16_t listSlot, const uint8_t* listKey,
                                      const uint8_t* relationKey);

// Whether the related list of the main set's current record contains the
// set's current record.
bool RelatedListContains(const RecordSet* set, const RecordSet* mainSet, const uint8_t* relationKey);

// Drops related lists: with a set and a relationship key, that list of the
// set's current record (with allParents, every parent's list of that
// relationship holding the set's current record); with a set only, every
// list of its current record; without a set, the unused lists are purged.
void DropRelatedLists(DocRecord* document, const uint8_t* relationKey, RecordSet* set, bool allParents);
// Drops every parent's list of the relationship (null: of all relationships).
void DropRelationLists(DocRecord* document, const uint8_t* relationKey);
// Resets (or, with markOnly, marks to drop on closing) the open related sets
// of the lists named; answers true when no set matched.
bool InvalidateListUsers(DocRecord* document, const uint8_t* relationKey, const uint8_t* parentId, bool markOnly);
// Deletes the related lists no open set uses.
void PurgeUnusedRecordLists(DocRecord* document);

}  // namespace tabulo::core
