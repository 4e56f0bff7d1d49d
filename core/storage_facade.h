// The flat storage functions the rest of the application calls with slot
// numbers. Each wraps the slot in a cursor that does not own it and calls one
// cursor operation; opening, creating, compressing, verifying and starting
// the engine also leave their result code in StoreLastResult for the
// callers' alerts. A source slot always comes before a destination slot.
#pragma once
#include <cstdint>

#include "file/net_file_block.h"
#include "os/qvfs.h"
#include "store_cursor.h"
#include "store_key.h"

namespace tabulo::core {

// One empty segment: the key of a node's sub-tree marker. Set when the engine starts.
extern StoreKey kSubTreeMarkerKey;

// A new slot, never 0: running out of slots ends the program in the slot
// allocator, the one place that handles it. The core takes its slots through
// NodeCursor (node_cursor.h), which frees them whatever path a task leaves by.
// The answer is the slot it also wrote, never a status, so callers that read
// the slot from `*slot` may leave it.
int16_t StoreNewCursor(int16_t* slot);
uint8_t StoreUnsetCursor(int16_t slot);
void StoreFreeCursor(int16_t slot);
bool StoreHasSpareSlots();

bool StoreCreateFile(int16_t slot, QVFS* spec, NetFileBlock* block);
// `openMode`: 0 read and write, 1 read only, 1 | kOpenBesideWriter
// (store_cursor.h) read only beside a program writing the file.
bool StoreOpenFile(int16_t slot, QVFS* spec, NetFileBlock* block, uint16_t sessionId, uint8_t openMode);
[[nodiscard]] int16_t StoreCloseFile(int16_t slot);
[[nodiscard]] int16_t StoreCompressFile(int16_t slot);
bool StoreVerifyFile(int16_t slot);
QVFS* StoreFileSpec(int16_t slot);
void StoreGetOSFile(int16_t slot, OSHandle* handle);
const void* StoreFileIdentity(int16_t slot);

void StoreSetCursor(int16_t source, int16_t destination);
void StoreCopyCursor(int16_t source, int16_t destination);
bool StoreDescend(int16_t parent, const uint8_t* key, int16_t cursor);
// A missing path shows the engine error alert naming the parent's file.
bool StoreDescendChecked(int16_t parent, const uint8_t* key, int16_t cursor);
bool StoreDescendOrMake(int16_t parent, const uint8_t* key, int16_t cursor);
[[nodiscard]] int16_t StoreMakePath(int16_t parent, const uint8_t* key, int16_t cursor);

bool StoreSeekFirst(int16_t slot);
bool StoreKeyExists(int16_t slot, const uint8_t* key);
bool StoreGet(int16_t slot, const uint8_t* key, uint8_t* value);
// The bytes (up to kMaxStoreData) and their length.
bool StoreGetData(int16_t slot, const uint8_t* key, uint8_t* bytes, uint16_t* length);
// A shorter stored value leaves the rest of the record zero; a longer one fails.
bool StoreGetRecord(int16_t slot, const uint8_t* key, void* record, uint16_t size);
// Writes answer the engine's error number, 0 when the entry is stored; a
// value longer than kMaxStoreData is refused with kErrBadParameter.
[[nodiscard]] int16_t StorePut(int16_t slot, const uint8_t* key, const uint8_t* value);
[[nodiscard]] int16_t StorePutKey(int16_t slot, const uint8_t* key);
[[nodiscard]] int16_t StorePutData(int16_t slot, const uint8_t* key, const void* bytes, int32_t length);
// What a delete did. It has no truth value on purpose: "the entry was not
// there" and "the entry could not be removed" are different answers, and
// every caller says which one it acts on.
struct [[nodiscard]] StoreDeleteResult {
  int16_t error = 0;     // the engine's error number (0 when nothing failed)
  bool removed = false;  // the entry was there and is gone
};
[[nodiscard]] StoreDeleteResult StoreDelete(int16_t slot, const uint8_t* key);
// The failure of a delete whose entry may well be missing: nothing to remove
// is no failure, a removal the engine refused is.
[[nodiscard]] inline int16_t IgnoreMissing(StoreDeleteResult result) { return result.error; }
// The first of two results: a failure already met is the one the caller
// answers, and a later one is answered only when nothing failed before it.
[[nodiscard]] inline int16_t FirstFailure(int16_t first, int16_t later) { return first ? first : later; }
// For work that has no caller to answer (an upkeep step, a clean-up): a
// failure is shown by the engine error alert naming the slot's file; 0
// shows nothing.
void ShowStoreFailure(int16_t error, int16_t slot);
bool StoreNext(int16_t slot, uint8_t* key, uint8_t* value);
bool StoreNextKey(int16_t slot, uint8_t* key);
bool StoreNextData(int16_t slot, uint8_t* key, uint8_t* bytes, uint16_t* length);
bool StoreNextRecord(int16_t slot, uint8_t* key, void* record, uint16_t size);
bool StorePrev(int16_t slot, uint8_t* key, uint8_t* value);
bool StorePrevKey(int16_t slot, uint8_t* key);
bool StorePrevRecord(int16_t slot, uint8_t* key, void* record, uint16_t size);

// Large values; a null key is the empty key. 0 when found; a put answers
// the engine's error number (0 when stored).
[[nodiscard]] int16_t StoreBigGet(int16_t slot, const uint8_t* key, XHandle* handle, int32_t* length);
[[nodiscard]] int16_t StoreBigGetData(int16_t slot, BigData* data);
[[nodiscard]] int16_t StoreBigPut(int16_t slot, const uint8_t* key, XHandle handle, int32_t length);
[[nodiscard]] int16_t StoreBigPutData(int16_t slot, BigData* data);

// Copies the entry or sub-tree at sourceKey below the source slot to
// destinationKey below the destination slot, replacing what was there. A
// missing source deletes the destination, or leaves a key without value there
// when keepMissingAsBareKey is set. A slot of a file another copy hosts is
// reached through the network's copy (a pull or a push); without a network
// such a copy fails and nothing is copied.
[[nodiscard]] bool StoreCopyTree(int16_t source, const uint8_t* sourceKey, int16_t destination,
                                 const uint8_t* destinationKey, bool keepMissingAsBareKey);
// The error of a StoreCopyTree that answered false: the engine's result when
// it left one, else a refused write.
[[nodiscard]] int16_t CopyTreeFailure();
// StoreCopyTree as a status: 0, or CopyTreeFailure().
[[nodiscard]] int16_t StoreCopyTreeStatus(int16_t source, const uint8_t* sourceKey, int16_t destination,
                                          const uint8_t* destinationKey, bool keepMissingAsBareKey);

// The serial counter under [2][1][0] at the slot: read (empty when missing),
// add 1, store back; the counter buffer gets the new serial (cleared when
// the counter could not be stored, whose error is answered).
[[nodiscard]] int16_t StoreNextSerial(uint8_t* counter, int16_t slot);
// From `serial` on, skips serials whose keys are taken below the cursor; the
// counter at counterSlot is raised to the result when missing or smaller.
[[nodiscard]] int16_t NextFreeSerial(uint8_t* serial, int16_t slot, int16_t counterSlot);

[[nodiscard]] int16_t StoreStartEngine();

}  // namespace tabulo::core
