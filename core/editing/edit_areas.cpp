// Keys and slots of the edit copy, the backup and the markers, the
// modification count, and the checks an edit starts with.
#include "editing/edit_areas.h"

#include "editing/record_editing.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {
namespace {

constexpr uint8_t kModCountKey[3] = {2, 1, 252};
constexpr int kModCountBytes = 5;

}  // namespace

void BackupKey(const uint8_t* recordId, uint8_t* key) { KeyJoin3(key, KeyOfByte(2), KeyOfByte(3), recordId); }

int16_t BackupSlot(const RecordSet* set) {
  return (set->flags & kSetUnstored) ? set->document->scratchSlot : set->document->stateSlot;
}

NodeCursor OpenBackupCursor(const RecordSet* set, bool make) {
  StoreKey key;
  BackupKey(set->currentKey, key);
  return NodeCursor(BackupSlot(set), key, make ? NodeCursor::Missing::kCreate : NodeCursor::Missing::kFail);
}

int16_t DeleteBackup(const RecordSet* set) {
  StoreKey key;
  BackupKey(set->currentKey, key);
  return IgnoreMissing(StoreDelete(BackupSlot(set), key));
}

int32_t ReadModCount(int16_t recordCursor) {
  uint8_t bytes[kModCountBytes] = {};
  if (!StoreGetRecord(recordCursor, kModCountKey, bytes, kModCountBytes)) return 0;
  return int32_t((bytes[3] << 8) | bytes[4]);
}

int16_t RaiseModCount(int16_t recordCursor) {
  // Built whole in a zeroed buffer: the three leading bytes are always zero.
  uint8_t bytes[kModCountBytes] = {};
  uint16_t count = uint16_t(ReadModCount(recordCursor) + 1);
  bytes[3] = uint8_t(count >> 8);
  bytes[4] = uint8_t(count);
  return StorePutData(recordCursor, kModCountKey, bytes, kModCountBytes);
}

RecordSet* FindEditingSet(const RecordSet* set) {
  for (RecordSet* other = set->document->firstRecordSet; other; other = other->nextInDocument) {
    if (other != set && other->editCount > 0 && (other->flags & kSetUnstored) == (set->flags & kSetUnstored) &&
        KeyCompare(other->currentKey, set->currentKey))
      return other;
  }
  return nullptr;
}

}  // namespace tabulo::core
