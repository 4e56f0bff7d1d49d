// The record machinery's life: started with the storage engine and stopped
// with it (the record set table, the temporary list walkers, the record
// cursor cache, the shared field area cursor, the host locks and the
// counters); the keys the record operations share; and the record state of
// each document from its opening to its closing.
#pragma once
#include <cstdint>

#include "records/record_set.h"
#include "store_key.h"

namespace tabulo::core {

// Bytes of each of the two values that give the backup area its room.
constexpr int kBackupReserveBytes = 494;

// The shared keys of the record operations, in each document's scratch slot.
extern const uint8_t kPendingListsKey[3];  // [202]: pending lists [202][n] of a cascading delete
extern const uint8_t kDeleteListKey[3];    // [203]: the ids to delete in the current delete
extern const uint8_t kSerialListsKey[3];   // [19]: temporary list keys [19][n]

void StartRecordCore();
void StopRecordCore();
bool RecordCoreRunning();

// Records being edited anywhere (every document counts here).
uint16_t GlobalEditCount();
void RaiseGlobalEditCount();
void LowerGlobalEditCount();

// One storage cursor shared by all documents, placed on the field area of
// one document at a time.
struct FieldAreaCursor {
  int16_t cursor;
  DocRecord* owner;
  bool inUse;
};
FieldAreaCursor& SharedFieldAreaCursor();

// The catalog's part in opening and closing: a guest with container fields
// keeps uses of the container objects its global values name while open.
struct RecordStateHooks {
  void (*globalContainerUses)(DocRecord* document, bool add);
};

// When change notices were last applied (shared by all documents); 0 when
// the record core starts.
uint32_t& LastNoticeTick();

// Opening reads what the document's local slot holds, empties its notice
// queue, copies its global values to the state slot (replacing what was
// there) and prepares its backup area; closing clears its hooks, drops its
// cached record cursors and flushes its field definitions. An opener that
// must leave the file untouched until a password admits the user prepares
// the backup area itself afterwards (prepareBackupArea false).
void OpenDocRecordState(DocRecord* document, bool prepareBackupArea = true);
void CloseDocRecordState(DocRecord* document);
// Once per opening of a writable local document: the backup area [2][3] of
// the state slot is given room (two zero-filled values), emptied, and every
// file is flushed. The engine's error of a write or flush that failed
// (the area is then left unprepared).
[[nodiscard]] int16_t PrepareBackupArea(DocRecord* document);
// The first step on its own: the two zero-filled values under [2][3][1]
// and [2][3][2] of the slot.
[[nodiscard]] int16_t WriteBackupReserve(int16_t stateSlot);

extern const uint8_t kGlobalValuesKey[5];   // [3][8]
extern const uint8_t kChangeNoticesKey[3];  // [200]
extern const uint8_t kBackupAreaKey[5];     // [2][3]

}  // namespace tabulo::core
