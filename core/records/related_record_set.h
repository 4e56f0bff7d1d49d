// Related record sets: the records of another document (or of the same one)
// that match the current record of a parent set through a relationship.
// Their list [15][parent record id][relationship key] lives in the parent
// document's scratch slot; it is gathered by the related-list code and
// reused by every set opened on it. A parent set with kSet2OwnListForRelated
// lends its own list instead.
//
// The relationship table and the builder of related lists are reached
// through the installed Relationships (records/record_relations.h); without
// them every relationship is unknown and a missing list holds no record.
#pragma once
#include <cstdint>

#include "records/record_relations.h"
#include "records/record_set.h"

namespace tabulo::core {

constexpr int kRelationKeyMaxBytes = kRelationKeyBytes - 1;

// The document a relationship of `document` leads to (opened when needed):
// the document itself for an empty key; null when the relationship is
// unknown or its file cannot be opened.
DocRecord* RelatedDocumentOf(DocRecord* document, const uint8_t* relationKey);
// The installed relationship lookup: 0 with the related document (opened
// when needed), its match fields and options (each may be null); 1 when the
// file cannot be opened; 103 unknown (also without relationships).
[[nodiscard]] int16_t LookupRelationOf(DocRecord* document, const uint8_t* relationKey, DocRecord** related,
                                       uint8_t* matchHere, uint8_t* matchRelated, uint16_t* options);

// How a related set is positioned: kNoPositioning leaves it without a current
// record; any other n makes the n-th related record current.
enum : int32_t { kNoPositioning = 0, kFirstRelated = 1 };

// Codes: 0 (or 204, the list result) with a current record; 101 with the set
// open but no current record; -1, 2, 103, 1, 202, 407, or the engine's error
// when the related list could not be written, with no set.
[[nodiscard]] int16_t OpenRelatedRecordSet(RecordSet* parent, const uint8_t* relationKey, int32_t positioning,
                                           RecordSet** out);

// [15][parent record id][relationship key]; false when it does not fit a list
// key or the relationship key is not a whole storage key.
bool MakeRelatedListKey(const uint8_t* parentId, const uint8_t* relationKey, uint8_t* listKey);

// When the set's list exists: its first record (in sorted order when the
// relationship sorts and the sorted list is ready), 0 or 3000; otherwise
// the list is gathered through the installed builder.
[[nodiscard]] int16_t MakeRelatedListReady(RecordSet* related, const uint8_t* matchHere, const uint8_t* matchRelated,
                                           uint8_t* firstId);

// A storage cursor on the set's list, gathering a missing related list
// first; false (cursor 0) when the list cannot be had.
bool RecordSetOpenCursor(RecordSet* set, int16_t* cursor);
void RecordSetCloseCursor(RecordSet* set, int16_t* cursor);

void DropRelatedListsOfSet(DocRecord* parentDocument, const uint8_t* relationKey);

// The relationship a set was opened through, and its options.
void RecordSetGetRelationName(const RecordSet* set, uint8_t* relationKey);
uint16_t RecordSetGetRelationId(const RecordSet* set);

}  // namespace tabulo::core
