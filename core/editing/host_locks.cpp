// The table of host locks on local files.
#include "editing/host_locks.h"

#include <vector>

#include "key_schema.h"
#include "records/record_set.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {
namespace {

struct HeldLock {
  const void* file;
  std::vector<uint8_t> key;
  uint16_t user;
};
std::vector<HeldLock> gLocks;

std::vector<uint8_t> KeyBytesOf(const uint8_t* key) { return std::vector<uint8_t>(key, key + key[0] + 1); }

HeldLock* Find(const DocRecord* document, const uint8_t* key) {
  const void* file = StoreFileIdentity(document->mainSlot);
  std::vector<uint8_t> bytes = KeyBytesOf(key);
  for (HeldLock& lock : gLocks)
    if (lock.file == file && lock.key == bytes) return &lock;
  return nullptr;
}

}  // namespace

bool HostLockObject(const DocRecord* document, const uint8_t* key) {
  if (Find(document, key)) return false;
  gLocks.push_back({StoreFileIdentity(document->mainSlot), KeyBytesOf(key), document->userTag});
  return true;
}

void HostUnlockObject(const DocRecord* document, const uint8_t* key) {
  HeldLock* lock = Find(document, key);
  if (!lock || lock->user != document->userTag) return;
  gLocks.erase(gLocks.begin() + (lock - gLocks.data()));
}

uint16_t HostLockHolder(const DocRecord* document, const uint8_t* key) {
  HeldLock* lock = Find(document, key);
  return lock ? lock->user : 0;
}

void ClearHostLocks() { gLocks.clear(); }

bool HostNewRecordId(const DocRecord* document, uint8_t* recordId) {
  int16_t node = 0;
  StoreNewCursor(&node);
  if (!node) return false;
  bool made = StoreDescendOrMake(document->mainSlot, KeyOfByte(5), node);
  if (made) StoreNextSerial(recordId, node);
  made = made && KeyIsSerial(recordId) && recordId[0] < kCurrentKeyBytes &&
         StoreDescendOrMake(document->mainSlot, kAllRecordsListKey, node);
  if (made) StorePutKey(node, recordId);
  StoreFreeCursor(node);
  if (!made) return false;
  StoreKey dataKey;
  KeyJoin2(dataKey, KeyOfByte(5), recordId);
  return HostLockObject(document, dataKey);
}

}  // namespace tabulo::core
