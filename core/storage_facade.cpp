// The flat storage functions over borrowed storage cursors.
#include "storage_facade.h"

#include "shell_services.h"
#include "storage_engine.h"
#include "values/big_values.h"

namespace tabulo::core {

// Byte 0 counts the key bytes that follow, so {1, 0} is one byte: a segment of length zero. The
// array is writable, and StoreStartEngine sets it again before it starts the engine.
StoreKey kSubTreeMarkerKey = {1, 0};

namespace {

// The temporary borrows the slot, so its end leaves the slot allocated; an owning one would free
// the caller's slot after a single operation.
CStoreCursor At(int16_t slot) { return CStoreCursor(slot, CStoreCursor::Ownership::kBorrows); }

const uint8_t kEmptyKey[2] = {0, 0};
// Two bytes follow the count: a segment of length 1 holding the byte 0.
const uint8_t kCounterKey[3] = {2, 1, 0};

}  // namespace

int16_t StoreNewCursor(int16_t* slot) {
  // A borrowing wrapper: the slot outlives it until StoreFreeCursor.
  CStoreCursor cursor(0, CStoreCursor::Ownership::kBorrows);
  cursor.Allocate();
  *slot = cursor.GetSlot();
  return *slot;
}

uint8_t StoreUnsetCursor(int16_t slot) { return At(slot).Unset(); }
void StoreFreeCursor(int16_t slot) { CStoreCursor(slot, CStoreCursor::Ownership::kOwns).Release(); }
bool StoreHasSpareSlots() { return CStoreCursor::HasSpareSlots(); }

bool StoreCreateFile(int16_t slot, QVFS* spec, NetFileBlock* block) {
  StoreLastResult = At(slot).CreateFile(spec, block);
  return StoreLastResult == 0;
}

bool StoreOpenFile(int16_t slot, QVFS* spec, NetFileBlock* block, uint16_t sessionId, uint8_t openMode) {
  StoreLastResult = At(slot).OpenFile(spec, block, sessionId, openMode);
  return StoreLastResult == 0;
}

// Nothing is put in StoreLastResult here, so the returned error is the one to act on.
int16_t StoreCloseFile(int16_t slot) { return At(slot).CloseFile(); }

int16_t StoreCompressFile(int16_t slot) {
  StoreLastResult = At(slot).Compress();
  return StoreLastResult;
}

bool StoreVerifyFile(int16_t slot) {
  StoreLastResult = At(slot).Verify();
  return StoreLastResult == 0;
}

QVFS* StoreFileSpec(int16_t slot) { return At(slot).FileSpecOf(); }
void StoreGetOSFile(int16_t slot, OSHandle* handle) { *handle = At(slot).OSFileOf(); }
const void* StoreFileIdentity(int16_t slot) { return At(slot).FileIdentity(); }

void StoreSetCursor(int16_t source, int16_t destination) { At(destination).SetFrom(At(source)); }
void StoreCopyCursor(int16_t source, int16_t destination) { At(destination).CopyFrom(At(source)); }

// When the slots differ, the cursor first takes the parent's position and then moves down, so its
// old position is lost even if the key is missing.
bool StoreDescend(int16_t parent, const uint8_t* key, int16_t cursor) {
  return At(cursor).Descend(At(parent), key, false);
}

bool StoreDescendChecked(int16_t parent, const uint8_t* key, int16_t cursor) {
  return CheckEngineResult(StoreDescend(parent, key, cursor), parent);
}

// A path that exists but cannot be read is not made anew: the answer is false and the error is in
// StoreLastResult.
bool StoreDescendOrMake(int16_t parent, const uint8_t* key, int16_t cursor) {
  return At(cursor).Descend(At(parent), key, true);
}

int16_t StoreMakePath(int16_t parent, const uint8_t* key, int16_t cursor) {
  return At(cursor).MakePath(At(parent), key);
}

// False means that this one entry is missing or unreadable, not that the node is empty.
bool StoreSeekFirst(int16_t slot) { return At(slot).Get(kCounterKey, nullptr); }
bool StoreKeyExists(int16_t slot, const uint8_t* key) { return At(slot).Get(key, nullptr); }
bool StoreGet(int16_t slot, const uint8_t* key, uint8_t* value) { return At(slot).Get(key, value); }

bool StoreGetData(int16_t slot, const uint8_t* key, uint8_t* bytes, uint16_t* length) {
  // Expected length 0 means no padding, so the buffer needs room for kMaxStoreData bytes. An entry
  // without value still writes the first byte, with length 0.
  return At(slot).GetData(key, bytes, length, 0);
}

bool StoreGetRecord(int16_t slot, const uint8_t* key, void* record, uint16_t size) {
  uint16_t length = 0;
  // With size 8, a stored value of 5 bytes gets 3 zero bytes and one of 9 is refused. Size must
  // not be 0, which would select the kMaxStoreData limit instead.
  return At(slot).GetData(key, static_cast<uint8_t*>(record), &length, size);
}

int16_t StorePut(int16_t slot, const uint8_t* key, const uint8_t* value) { return At(slot).Put(key, value); }
int16_t StorePutKey(int16_t slot, const uint8_t* key) { return At(slot).Put(key, nullptr); }

int16_t StorePutData(int16_t slot, const uint8_t* key, const void* bytes, int32_t length) {
  return At(slot).PutData(key, static_cast<const uint8_t*>(bytes), length);
}

// The number only decides whether the alert appears; it is not passed on.
void ShowStoreFailure(int16_t error, int16_t slot) {
  // The alert is this function's whole job; the caller returns the error itself.
  if (error != kEngineNoErr) static_cast<void>(CheckEngineResult(false, slot));
}

StoreDeleteResult StoreDelete(int16_t slot, const uint8_t* key) {
  StoreDeleteResult result;
  result.error = At(slot).Delete(key, &result.removed);
  return result;
}
// False can mean the end or an unreadable block. Only the second sets StoreLastResult, so a loop
// that must tell them apart clears it first.
bool StoreNext(int16_t slot, uint8_t* key, uint8_t* value) { return At(slot).Next(key, value); }
bool StoreNextKey(int16_t slot, uint8_t* key) { return At(slot).Next(key, nullptr); }

bool StoreNextData(int16_t slot, uint8_t* key, uint8_t* bytes, uint16_t* length) {
  return At(slot).NextData(key, bytes, length, 0);
}

bool StoreNextRecord(int16_t slot, uint8_t* key, void* record, uint16_t size) {
  uint16_t length = 0;
  // A value longer than size also gives false, but after the step was taken and the key written.
  return At(slot).NextData(key, static_cast<uint8_t*>(record), &length, size);
}

bool StorePrev(int16_t slot, uint8_t* key, uint8_t* value) { return At(slot).Prev(key, value); }
bool StorePrevKey(int16_t slot, uint8_t* key) { return At(slot).Prev(key, nullptr); }

bool StorePrevRecord(int16_t slot, uint8_t* key, void* record, uint16_t size) {
  uint16_t length = 0;
  return At(slot).PrevData(key, static_cast<uint8_t*>(record), &length, size);
}

// The handle is read as well as written, so it must be set before the call. A slot that is not
// local answers kErrFileNotFound.
int16_t StoreBigGet(int16_t slot, const uint8_t* key, XHandle* handle, int32_t* length) {
  return At(slot).BigGet(key ? key : kEmptyKey, handle, length);
}

int16_t StoreBigGetData(int16_t slot, BigData* data) { return At(slot).BigGetData(data); }

int16_t StoreBigPut(int16_t slot, const uint8_t* key, XHandle handle, int32_t length) {
  return At(slot).BigPut(key ? key : kEmptyKey, handle, length);
}

int16_t StoreBigPutData(int16_t slot, BigData* data) { return At(slot).BigPutData(data); }

bool StoreCopyTree(int16_t source, const uint8_t* sourceKey, int16_t destination, const uint8_t* destinationKey,
                   bool keepMissingAsBareKey) {
  int16_t from = LocalEngineCursor(source), to = LocalEngineCursor(destination);
  // A slot of a file another copy hosts: the sub-tree travels over the network.
  if (from == kNoSlot || to == kNoSlot)
    return CopyHostedTree(source, sourceKey, destination, destinationKey, keepMissingAsBareKey);
  StorageYield();
  ServeBlock guard;
  return LocalMakeCopy(from, sourceKey, to, destinationKey, keepMissingAsBareKey, nullptr);
}

int16_t CopyTreeFailure() { return StoreLastResult != kEngineNoErr ? StoreLastResult : int16_t(kErrWriteFailed); }

int16_t StoreCopyTreeStatus(int16_t source, const uint8_t* sourceKey, int16_t destination,
                            const uint8_t* destinationKey, bool keepMissingAsBareKey) {
  // CopyTreeFailure reads this shared result, so an older error left here would be reported as
  // this copy's.
  StoreLastResult = kEngineNoErr;
  return StoreCopyTree(source, sourceKey, destination, destinationKey, keepMissingAsBareKey) ? int16_t(kEngineNoErr)
                                                                                              : CopyTreeFailure();
}

int16_t StoreNextSerial(uint8_t* counter, int16_t slot) {
  // This is the slot itself, not a copy: C++17 builds the returned cursor in place, whereas the
  // copy constructor would allocate another slot.
  CStoreCursor cursor = At(slot);
  StoreKey value;
  if (!cursor.Get(kCounterKey, value) || value[0] == 0) KeyClear(value);
  // A serial that cannot be stepped further clears the counter yet answers 0, so callers must
  // check the counter too.
  if (!KeyIncSerial(value)) {
    KeyClear(counter);
    return kEngineNoErr;
  }
  // A serial whose counter could not be stored would be handed out again.
  if (int16_t error = cursor.Put(kCounterKey, value)) {
    KeyClear(counter);
    return error;
  }
  KeyCopy(counter, value);
  return kEngineNoErr;
}

int16_t NextFreeSerial(uint8_t* serial, int16_t slot, int16_t counterSlot) {
  CStoreCursor cursor = At(slot);
  // The call is made for the position, not the answer: the Next calls below step on from this key.
  cursor.Get(serial, nullptr);
  StoreKey next, stepped;
  for (;;) {
    KeyCopy(next, serial);
    // The run ends at the first gap. From serial 5 with keys 5, 6, 7 and 9, serial ends as 7, the
    // last one taken; a counter of 7 then makes StoreNextSerial give 8.
    if (!KeyIncSerial(next) || !cursor.Next(stepped, nullptr) || KeyDiffers(stepped, next)) break;
    KeyCopy(serial, next);
  }
  CStoreCursor counter = At(counterSlot);
  StoreKey stored;
  // The counter is only ever raised; lowering it would let StoreNextSerial give out used serials
  // again.
  if (!counter.Get(kCounterKey, stored) || KeyAfter(serial, stored)) return counter.Put(kCounterKey, serial);
  return kEngineNoErr;
}

int16_t StoreStartEngine() {
  kSubTreeMarkerKey[0] = 1;
  kSubTreeMarkerKey[1] = 0;
  StoreLastResult = StartStorageEngine();
  return StoreLastResult;
}

}  // namespace tabulo::core
