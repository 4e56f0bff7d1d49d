// The three kinds of copy of a document's file (save_copy.h).
#include "save_copy.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/byte_order.h"
#include "key_schema.h"
#include "new_document_keys.h"
#include "os/os_file_layer.h"
#include "storage_engine.h"
#include "storage_facade.h"

namespace tabulo::documents {
namespace {

// Node 2 of a file: 6 the window record with the document flags (a long at
// byte 20 of the stored value, counting its length byte), 252 the usage
// figures (59 longs), 13, 16 and 250 records a clone does not keep.
const uint8_t kWindowRecordKey[] = {4, 1, 2, 1, 6};
const uint8_t kInfoRecordKey[] = {4, 1, 2, 1, 252};
const uint8_t kCloneDroppedKeys[][5] = {{4, 1, 2, 1, 13}, {4, 1, 2, 1, 16}, {4, 1, 2, 1, 250}};
const uint8_t kFieldEntryBeyondListKey[] = {4, 1, 3, 1, 8};
constexpr size_t kWindowFlagsAt = 20;
constexpr uint32_t kExclusiveFlag = 0x00000001, kNotCopiedFlag = 0x10000000;
constexpr size_t kInfoLongs = 59;

// Root keys a clone takes from the document: settings, fields, layouts, find
// requests, 11, 12, scripts, dependency lists, 22, passwords and groups, the
// font index, then the catalogs (library objects, file references,
// relationships and value lists).
constexpr uint8_t kCloneRootKeys[] = {2, 3, 4, 6, 11, 12, 17, 14, 22, 23, 25, 31, 32, 251, 33};

uint8_t* RootKeyOf(uint8_t* key, uint8_t number) { return core::KeyFromByte(key, number); }

// The keys at the top of a file after its own entry, the empty key. Reading
// the lowest one-byte key first puts the slot back at the top, wherever
// earlier reads left it.
using RootKey = std::array<uint8_t, core::kStoreKeyBytes>;
std::vector<RootKey> RootKeys(int16_t slot) {
  std::vector<RootKey> keys;
  RootKey key{};
  if (core::StoreKeyExists(slot, core::kSerialCounterKey)) keys.push_back(RootKey{2, 1, 0});
  while (core::StoreNextKey(slot, key.data())) keys.push_back(key);
  return keys;
}

// The document's window record with bit 0 of its flags as the sharing state
// and, for a copy made key by key, bit 28 cleared; a clone's also has its
// second byte cleared.
int16_t WriteStateRecord(const CopySource& source, int16_t copy, uint8_t kind) {
  uint8_t value[core::kStoreKeyBytes + 1] = {};
  if (!core::StoreGet(source.slot, kWindowRecordKey, value) || value[0] < kWindowFlagsAt + 3) return 0;
  uint32_t flags = ReadBig32(value + kWindowFlagsAt);
  if (kind != kCopyClone) flags = source.exclusive ? (flags | kExclusiveFlag) : (flags & ~kExclusiveFlag);
  if (kind != kCopyCompacted) flags &= ~kNotCopiedFlag;
  WriteBig32(value + kWindowFlagsAt, flags);
  if (kind == kCopyClone) value[1] = 0;
  return core::StorePut(copy, kWindowRecordKey, value);
}

// The clone's usage figures start again: the first ten zero, the eleventh
// counts the clones made, the thirteenth is the date of this one.
int16_t RestartUsageFigures(int16_t clone, uint32_t now) {
  uint8_t bytes[kInfoLongs * 4] = {};
  uint16_t length = 0;
  if (!core::StoreGetData(clone, kInfoRecordKey, bytes, &length) || length != sizeof bytes) return 0;
  std::memset(bytes, 0, 10 * 4);
  WriteBig32(bytes + 10 * 4, ReadBig32(bytes + 10 * 4) + 1);
  WriteBig32(bytes + 12 * 4, now);
  return core::StorePutData(clone, kInfoRecordKey, bytes, sizeof bytes);
}

// A write the disk refused leaves the copy incomplete, and deleted.
void Refused(CopyOutcome* outcome, int16_t error) {
  if (error == 0) return;
  outcome->completed = false;
  if (outcome->error == 0) outcome->error = error;
}

// A new database file bound to a new slot, or 0 with the error.
int16_t CreateDatabase(QVFS* destination, NetFileBlock* block, int16_t* error) {
  int16_t slot = 0;
  core::StoreNewCursor(&slot);
  if (core::StoreCreateFile(slot, destination, block)) return slot;
  *error = core::StoreLastResult != 0 ? core::StoreLastResult : int16_t(kErrCreateFailed);
  core::StoreFreeCursor(slot);
  return 0;
}

// Closes the copy; its error when it had none before.
void CloseCopy(int16_t slot, CopyOutcome* outcome) {
  int16_t closed = core::StoreCloseFile(slot);
  core::StoreFreeCursor(slot);
  if (closed != 0 && outcome->error == 0) {
    outcome->error = closed;
    outcome->completed = false;
  }
}

CopyOutcome CompactedCopy(const CopySource& source, QVFS* destination, const CopyGoOn& goOn) {
  OSHandle file = nullptr;
  core::StoreGetOSFile(source.slot, &file);
  CopyOutcome outcome = CopyFileBytes(file, destination, goOn);
  if (!outcome.completed) return outcome;
  NetFileBlock block{};
  int16_t slot = 0;
  core::StoreNewCursor(&slot);
  if (!core::StoreOpenFile(slot, destination, &block, 0, 0)) {
    outcome = CopyOutcome{false, core::StoreLastResult};
    core::StoreFreeCursor(slot);
    return outcome;
  }
  bool goingOn = goOn();
  if (goingOn) {
    Refused(&outcome, WriteStateRecord(source, slot, kCopyCompacted));
    goingOn = outcome.completed;
  }
  goingOn = goingOn && goOn();
  if (goingOn) {
    int16_t compacted = core::StoreCompressFile(slot);
    if (compacted != 0) outcome = CopyOutcome{false, compacted};
  } else if (outcome.completed) {
    outcome = CopyOutcome{false, 0};
  }
  CloseCopy(slot, &outcome);
  return outcome;
}

CopyOutcome RebuiltCopy(const CopySource& source, QVFS* destination, const CopyGoOn& goOn) {
  NetFileBlock block{};
  CopyOutcome outcome;
  int16_t slot = CreateDatabase(destination, &block, &outcome.error);
  if (slot == 0) return outcome;
  uint8_t rootValue[core::kStoreKeyBytes + 1] = {};
  int16_t rootWritten = 0;
  if (core::StoreGet(source.slot, core::kEmptyStoreKey, rootValue))
    rootWritten = core::StorePut(slot, core::kEmptyStoreKey, rootValue);
  outcome.completed = goOn();
  Refused(&outcome, rootWritten);
  for (const RootKey& key : RootKeys(source.slot)) {
    if (!outcome.completed) break;
    outcome.completed = core::StoreCopyTree(source.slot, key.data(), slot, key.data(), false) && goOn();
  }
  if (outcome.completed) Refused(&outcome, WriteStateRecord(source, slot, kCopyRebuilt));
  CloseCopy(slot, &outcome);
  return outcome;
}

CopyOutcome Clone(const CopySource& source, QVFS* destination) {
  NetFileBlock block{};
  CopyOutcome outcome;
  int16_t slot = CreateDatabase(destination, &block, &outcome.error);
  if (slot == 0) return outcome;
  const int16_t initial = WriteInitialKeys(slot);
  uint8_t key[8];
  const int16_t catalog = core::StoreCopyTreeStatus(source.slot, RootKeyOf(key, 2), slot, key, false);
  const int16_t state = WriteStateRecord(source, slot, kCopyClone);
  const int16_t figures = RestartUsageFigures(slot, source.now);
  outcome.completed = true;
  for (const auto& dropped : kCloneDroppedKeys) Refused(&outcome, IgnoreMissing(core::StoreDelete(slot, dropped)));
  for (int16_t error : {initial, catalog, state, figures}) Refused(&outcome, error);
  for (uint8_t number : kCloneRootKeys)
    if (number != 2) outcome.completed &= core::StoreCopyTree(source.slot, RootKeyOf(key, number), slot, key, false);
  // The records' own area stays as a new file has it: no record, count 0.
  Refused(&outcome, IgnoreMissing(core::StoreDelete(slot, kFieldEntryBeyondListKey)));
  CloseCopy(slot, &outcome);
  return outcome;
}

}  // namespace

int CopySuffixItem(uint8_t kind) { return kind == kCopyClone ? kCloneSuffixItem : kCopySuffixItem; }

bool KindChangeProposesName(uint8_t previous, uint8_t next) {
  return (previous == kCopyClone) != (next == kCopyClone);
}

CopyOutcome CopyFileBytes(OSHandle source, const QVFS* destination, const CopyGoOn& goOn) {
  CopyOutcome outcome;
  if (source == nullptr) return CopyOutcome{false, kErrBadParameter};
  if (OSExists(destination)) return CopyOutcome{false, kErrCreateFailed};
  EngineErr error = OSCreate(destination, 1);
  if (error != kEngineNoErr) return CopyOutcome{false, error};
  OSHandle copy = nullptr;
  QVFS spec = *destination;
  error = OSOpen(&spec, &copy, 0);
  if (error != kEngineNoErr) return CopyOutcome{false, error};
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(kCopyBlockBytes);
  } catch (const std::bad_alloc&) {
    static_cast<void>(OSClose(copy));  // nothing written yet; the caller deletes the copy
    return CopyOutcome{false, kErrMemFull};
  }
  for (uint32_t at = 0;;) {
    uint32_t count = kCopyBlockBytes;
    EngineErr read = OSRead(source, buffer.data(), &count, int32_t(at));
    if (count > 0) {
      EngineErr written = OSWrite(copy, buffer.data(), count, int32_t(at));
      if (written != kEngineNoErr) {
        outcome.error = written;
        break;
      }
      at += count;
    }
    if (read == kErrEndOfFile) {
      outcome.completed = true;  // the end of the source
      break;
    }
    if (read != kEngineNoErr) {
      outcome.error = read;
      break;
    }
    if (!goOn()) break;
  }
  EngineErr closed = OSClose(copy);
  if (outcome.completed && closed != kEngineNoErr) outcome = CopyOutcome{false, closed};
  return outcome;
}

CopyRoomCheck CheckRoomForCopy(const CopyRoomReader& reader, bool dialogsOff, bool scriptRunning,
                               const std::function<int16_t()>& ask) {
  uint64_t size = 0, freeSectors = 0;
  uint32_t sectorBytes = 0;
  if (!reader.fileSize || !reader.driveFree || !reader.fileSize(&size) || !reader.driveFree(&freeSectors, &sectorBytes))
    return CopyRoomCheck{};
  // Compared in sectors: a large drive's free bytes need not fit in 64 bits.
  const bool fits = size == 0 || (sectorBytes != 0 && freeSectors >= (size - 1) / sectorBytes + 1);
  if (fits) return CopyRoomCheck{};
  if (!dialogsOff && ask && ask() == kNoRoomGoOnItem) return CopyRoomCheck{};
  CopyRoomCheck stopped{false, 0};
  if (scriptRunning) stopped.scriptError = dialogsOff ? kNoRoomUnaskedError : kNoRoomDeclinedError;
  return stopped;
}

CopyOutcome MakeCopy(const CopySource& source, uint8_t kind, QVFS* destination, const CopyGoOn& goOn) {
  // A file of that name is never replaced (nor deleted after a failure): the
  // caller removes one the user agreed to replace.
  if (OSExists(destination)) return CopyOutcome{false, kErrCreateFailed};
  // The copy is made from the file on the disk: what the disk refused to
  // take would be missing from it.
  if (int16_t flushed = core::StoreFlushAll()) return CopyOutcome{false, flushed};
  CopyOutcome outcome = kind == kCopyCompacted ? CompactedCopy(source, destination, goOn)
                        : kind == kCopyRebuilt ? RebuiltCopy(source, destination, goOn)
                                               : Clone(source, destination);
  // The copy's failure is the answer; a partial copy that stays is only litter.
  if (!outcome.completed) static_cast<void>(OSDelete(destination));
  return outcome;
}

}  // namespace tabulo::documents
