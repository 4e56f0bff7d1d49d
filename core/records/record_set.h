// Record sets: the core's handle on the records of one document as seen
// through one record list (all records, the found set, find requests or a
// related list), with a current record, its 1-based position and a count.
//
// A record list is a node whose children are record ids stored as keys
// without values, in ascending id order. Sets live in a fixed table of
// kRecordSetLimit entries; each document chains its open sets, newest first.
// Positions and counts are cached in the set so that "record n of m" does not
// walk the list; a walk to an index starts at the cheapest of the first, the
// last or the current record, a backward step costing kBackwardStepCost
// forward ones. Storage is reached only through the flat storage functions.
#pragma once
#include <cstdint>

#include "file_format.h"
#include "records/doc_record_state.h"

namespace tabulo::core {

struct RecordSet;
struct RecordWalk;
struct FieldRef;
struct FieldValue;

// A document's field read or write hook: true lets the core go on; false,
// after setting the code, stops the read or write with that code.
using FieldHook = bool (*)(RecordSet** set, FieldRef* reference, FieldValue* value, int16_t* code);

struct RelationTable;

// The part of an open document record sets rely on: its storage slots, its
// read-only state and the counters of the lists it counts itself.
struct DocRecord {
  int16_t mainSlot = 0;
  int16_t localSlot = 0;
  int16_t scratchSlot = 0;
  int16_t cacheSlot = 0;
  int16_t stateSlot = 0;
  bool readOnly = false;
  uint32_t totalCount = 0;        // records under the all-records list [13]
  uint32_t foundCount = 0;        // records under the found set [7]
  uint32_t findRequestCount = 0;  // find requests under [6][5]
  uint32_t fetchedCatalogObjects = 0;  // catalog objects a guest copied from the host since opening
  RecordSet* firstRecordSet = nullptr;
  // What field values and editing read of the document.
  uint8_t privileges = 0x62;  // the password's bits: 0x02 edit, 0x20 create, 0x40 delete records
  uint8_t language = 0;       // index language and code set of its fields
  uint8_t codeSet = 0;
  uint16_t userTag = 1;       // the user whose host locks this document takes
  const TFileFormatRec* formats = nullptr;  // conventions of its own; null: the application's
  // The file's own conventions while `formats` points at others the user
  // chose to see values in (null: the same); stored texts were written with them.
  const TFileFormatRec* storedFormats = nullptr;
  FieldHook readHook = nullptr;
  FieldHook writeHook = nullptr;
  uint32_t cachedRecords = 0;  // records copied into the cache slot (guests)
  uint8_t recordStateFlags = 0;  // what the document's local slot holds, read when it opens
  bool backupAreaPrepared = false;
  // Change notices, related lists and the sorted order.
  bool pendingNotices = false;         // [200] of the scratch slot holds notices
  uint16_t builtListCount = 0;         // related lists built since the last purge
  uint8_t lastEnteredIds[2][8] = {};   // the last records entered; empty when none
  uint8_t sortState = 0;               // 0 not sorted; else the found set has a sorted order [8]
  RecordSet* mainRecordSet = nullptr;  // the set the document's window shows
  RelationTable* relationTable = nullptr;  // its relationships, loaded while it is open
  // Its nested document locks (sharing/document_locks.h): how deep they are
  // nested, and the depth at which the key lock was taken (-1: not held).
  int docLockDepth = 0;
  int docLockTakenAt = -1;
};

// A guest's main slot is hosted and its cache is a local file of its own.
inline bool DocHasSeparateCache(const DocRecord* document) { return document->cacheSlot != document->mainSlot; }
inline bool DocIsLocal(const DocRecord* document) { return document->mainSlot == document->localSlot; }

constexpr int kRecordSetLimit = 161;
constexpr int kBackwardStepCost = 60;
constexpr int kCurrentKeyBytes = 8;   // length byte + up to 7 bytes
constexpr int kListKeyBytes = 16;     // length byte + up to 15 bytes
constexpr int kRelationKeyBytes = 6;  // length byte + up to 5 bytes

enum : uint8_t {
  kSetUnstored = 0x01,
  kSetHostLocked = 0x02,
  kSetModified = 0x04,
  kSetNewRecord = 0x08,
  kSetMayModify = 0x10,
  kSetDirect = 0x20,
  kSetDisplayed = 0x40,
  kSetAutoEnter = 0x80,
};
enum : uint8_t {
  kSet2DeferredRecalc = 0x01,
  kSet2ProcessDependents = 0x02,
  kSet2RefreshRelated = 0x04,
  kSet2DataChanged = 0x08,
  kSet2DropRelatedLists = 0x10,
  kSet2OwnListForRelated = 0x20,
};

// Option bits of the relationship a related set was opened through.
enum : uint16_t {
  kRelationDeleteRelated = 0x01,
  kRelationAllowCreation = 0x02,
  kRelationSorted = 0x04,
};

constexpr int kTempPositionBytes = 80;

struct RecordSet {
  DocRecord* document;
  RecordSet* parent;
  uint8_t relationKey[kRelationKeyBytes];
  uint8_t currentKey[kCurrentKeyBytes];
  uint8_t listKey[kListKeyBytes];
  int16_t listSlot;
  uint32_t count;    // cached count of a list the document does not count, or of the sorted list
                     // a set walks for one it does; 0 = not known
  int32_t position;  // 1-based; 0 = not known
  uint16_t tempListState;
  uint16_t editCount;
  uint8_t flags;
  uint8_t flags2;
  uint16_t relationOptions;
  uint8_t* savedTempPosition;  // 80-byte block or null
  RecordSet* child;
  RecordWalk* walkStack;
  RecordSet* nextInDocument;
};

// The list keys the document counts itself.
extern const uint8_t kAllRecordsListKey[3];   // [13]
extern const uint8_t kFoundSetListKey[3];     // [7]
extern const uint8_t kFindRequestListKey[5];  // [6][5]
extern const uint8_t kNoRecordKey[3];         // [0], the lowest one-byte key

// The table: clears every entry (all free) and the open count.
void ResetRecordSetTable();
int RecordSetOpenCount();
void ResetRecordSet(RecordSet* set);

int16_t GetListSlot(const DocRecord* document, const uint8_t* listKey);
// The document whose slots hold the set's list: the parent's for a set
// reached through a relationship, else the set's own.
DocRecord* ListDocument(const RecordSet* set);
// The counter the document keeps for a list, or null for the lists it does not count.
uint32_t* DocumentCounter(DocRecord* document, const uint8_t* listKey);

// False (out set null) when the table is full or a key is too long for the set.
bool OpenRecordSetAt(DocRecord* document, const uint8_t* currentId, const uint8_t* listKey, bool unstored,
                     RecordSet** out);
bool OpenRecordSetAtIndex(DocRecord* document, int32_t index, const uint8_t* listKey, bool unstored,
                          RecordSet** out);
void CloseRecordSet(RecordSet** set);

void RecordSetGetListKey(const RecordSet* set, uint8_t* key);
bool RecordSetSetListKey(RecordSet* set, const uint8_t* key);  // false when too long
void RecordSetGetCurrentKey(const RecordSet* set, uint8_t* key);
int32_t RecordSetGetPosition(RecordSet* set);
uint32_t RecordSetCount(RecordSet* set);
DocRecord* RecordSetGetDocument(const RecordSet* set);
RecordSet* RecordSetGetParent(const RecordSet* set);
bool RecordSetsEqual(const RecordSet* a, const RecordSet* b);
// The set's place in the record set table, from 1; 0 for a set outside it.
uint16_t RecordSetNumber(const RecordSet* set);
bool RecordSetHasNoRecord(const RecordSet* set);

// With a saved position (kTempPositionBytes, as a walk on a sorted list
// saves it) the set keeps it for the next walk instead of searching again.
bool RecordSetGoToKey(RecordSet* set, const uint8_t* recordId, const uint8_t* savedPosition = nullptr);
bool RecordSetGoToIndex(RecordSet* set, int32_t index);
// Moves n records forward (negative: backward) in one walk; false at the end.
bool RecordSetMoveBy(RecordSet* set, int32_t steps);

// With dropSaved the saved positions in sorted lists are dropped as well.
void AdjustListPositions(DocRecord* document, const uint8_t* listKey, int32_t position, int32_t delta,
                         bool unstored, bool dropSaved = false);
// After the document's slots changed: the list slot of each of its open sets again.
void RefreshListSlots(DocRecord* document);
void DropSavedTempPosition(RecordSet* set);

// Where a walk to an index starts and how many steps it takes from there
// (negative: backward). `position` 0 means not known, `count` 0 not known.
enum class WalkStart { kFirst, kLast, kCurrent };
struct IndexWalk {
  WalkStart start;
  int32_t steps;
};
IndexWalk PlanIndexWalk(int32_t position, uint32_t count, int32_t index);

}  // namespace tabulo::core
