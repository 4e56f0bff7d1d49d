// Operations on whole records and record lists: deleting the current record,
// every record of a list (with the related records that relationships delete
// along, across the open documents) or all records at once; walking the
// records of a list with a callback; omitting records from the found set and
// the complement of a list; copying record lists between documents; record
// marks; temporary list keys.
//
// Keys (record lists hold one key without value per record id):
//   [203]      scratch slot of each document: the ids to delete in the current delete
//   [202][n]   scratch slot: pending lists of a cascade
//   [254]      scratch slot: work list while a complement is built
//   [19][n]    scratch slot: temporary list keys; a sorted copy has 'S' appended
//   [0]        in a record's data: the record's mark (no value)
//
// Relationships are read through the core's one relationship interface
// (Relationships, records/record_relations.h), which the relationship code installs; without one no record has related records and
// only the one document is open.
//
// Results are the core's codes: 0; 1 cancelled; 101 no current record; 200
// not allowed (no delete privilege or a read-only document, also one reached
// by a cascade); 301 a record is being edited by another user (counted, not
// deleted); 411 a related file needed by a cascade cannot be opened; -1 a
// walk could not open its record set.
#pragma once
#include <cstdint>
#include <vector>

#include "records/record_core.h"
#include "records/record_relations.h"
#include "records/record_set.h"
#include "startup/engine_callbacks.h"

namespace tabulo::core {

enum : int16_t {
  kOperationCancelled = 1,
  kErrNoCurrentRecord = 101,
  kErrNotAllowed = 200,
  kErrRecordBusy = 301,
  kErrRelatedFileMissing = 411,
  kWalkNoSet = -1,
};

// The delete list [203], the pending lists [202] and the temporary list
// keys [19] are the record core's shared keys (records/record_core.h).
extern const uint8_t kComplementWorkKey[3];  // [254]
extern const uint8_t kRecordMarkKey[3];      // [0]

// Relationships, what deleting and walking need of relationships and of the
// window table among the rest, is declared beside the record sets
// (records/record_relations.h).

[[nodiscard]] int16_t RecordSetDeleteCurrent(RecordSet* set);
// Deletes every record of the list (and what cascades from them); the out
// count gets the records that could not be deleted.
[[nodiscard]] int16_t DeleteListRecords(DocRecord* document, const uint8_t* listKey, int32_t* notDeleted);
[[nodiscard]] int16_t DeleteListedRecords(DocRecord* document, const uint8_t* listKey, int32_t* notDeleted, bool single);
// The engine's error of the first removal that failed; the counts and the
// windows show no records either way, as the next opening recounts.
[[nodiscard]] int16_t DeleteAllRecords(DocRecord* document);

// Walks. The callback's code: 0 goes on, 1 stops the walk, any other code
// counts the record as a problem and goes on.
using RecordCallback = int16_t (*)(RecordSet* set, void* context);
enum : uint8_t {
  kWalkProgressKind = 0x01,
  kWalkListOrder = 0x02,
  kWalkDirect = 0x04,
};
// progressDialog: the template of the progress window (0 the engine's own).
[[nodiscard]] int16_t ForEachRecord(DocRecord* document, const uint8_t* listKey, uint8_t options,
                                    RecordCallback callback, void* context, int32_t* problems,
                                    int16_t progressDialog = 0);
// Walks the records related through one relationship (by its number in
// the document's relationships) to every record of the list, parent by
// parent; -1 when the relationship or its related document is missing.
[[nodiscard]] int16_t ForEachRelatedRecord(DocRecord* document, const uint8_t* listKey, int relation,
                                           RecordCallback callback, void* context, int32_t* problems,
                                           int16_t progressDialog = 0);
// Walks the set from its first record, polling the progress display for a
// cancel before each record; `code` keeps the last non-zero code. The
// remaining count goes down per record unless the walk is nested in a walk
// of parent records, which counts its parents instead.
enum class WalkNesting { kTop, kNested };
void WalkRecords(RecordSet* set, RecordCallback callback, void* context, ProgressHandle progress, WalkNesting nesting,
                 int16_t* code, int32_t* remaining, int32_t* problems);

// Removes n records from the found set starting at the current one.
void OmitRecords(RecordSet* set, int32_t n);
// Replaces list L of document D by the records of S's all-records list A that are not in L.
bool ShowOmittedList(DocRecord* source, DocRecord* destination, const uint8_t* allRecordsKey,
                     const uint8_t* listKey);
bool CopyRecordList(DocRecord* source, DocRecord* destination, const uint8_t* sourceList,
                    const uint8_t* destinationList);

bool RecordHasMark(RecordSet* set);
// Toggles the mark, or sets (value true) or clears it; the engine's error
// when the mark could not be written.
[[nodiscard]] int16_t SetRecordMark(RecordSet* set, bool toggle, bool value);

bool NewSerialKey(DocRecord* document, uint8_t* key);
void DeleteSerialKey(DocRecord* document, const uint8_t* key);

// Makes the next record current after the current one left the set's list
// (the previous one at the end; none when the list is empty).
void GoToNextAfterDelete(RecordSet* set);

}  // namespace tabulo::core
