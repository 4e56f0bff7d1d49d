// The table of host locks on local files.
#include "editing/host_locks.h"

#include <cstring>
#include <vector>

#include "hosted_requests.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {
namespace {

enum class LockKind { kObject, kKey };

struct HeldLock {
  const void* file;
  std::vector<uint8_t> key;
  uint16_t user;
  LockKind kind;
  int depth;
};
std::vector<HeldLock> gLocks;

std::vector<uint8_t> KeyBytesOf(const uint8_t* key) { return std::vector<uint8_t>(key, key + key[0] + 1); }

HeldLock* Find(const DocRecord* document, const uint8_t* key, LockKind kind = LockKind::kObject) {
  const void* file = StoreFileIdentity(document->mainSlot);
  std::vector<uint8_t> bytes = KeyBytesOf(key);
  for (HeldLock& lock : gLocks)
    if (lock.file == file && lock.key == bytes && lock.kind == kind) return &lock;
  return nullptr;
}

void Erase(HeldLock* lock) { gLocks.erase(gLocks.begin() + (lock - gLocks.data())); }

// The host's lock table answers for a hosted file: request 28 is granted
// with an empty reply (the holder's name comes back when refused), 29
// releases. A host that did not answer grants nothing.
constexpr uint8_t kEditLockKind = 2;
bool IsHosted(const DocRecord* document) { return KindOfSlot(document->mainSlot) == kSlotHosted; }
HostedReply AskLockTable(const DocRecord* document, uint8_t code, const uint8_t* key) {
  std::vector<uint8_t> value = {code == kRequestLockObject ? kEditLockKind : uint8_t(0), 0};
  value.insert(value.end(), key, key + key[0] + 1);
  HostedRequest request = RequestForSlot(document->mainSlot, code);
  request.value = value.data();
  request.valueLength = int32_t(value.size());
  return SendFileRequest(request);
}
bool Granted(const HostedReply& reply) { return reply.result == 0 && reply.bytes.empty(); }
bool AskHost(const DocRecord* document, uint8_t code, const uint8_t* key) {
  return Granted(AskLockTable(document, code, key));
}

// A local file this program shares with guests keeps its user's record locks
// in the sharing host's table, where the guests' locks are: each side is
// refused while the other edits. The table answers only for a shared file.
SharedLockAnswer AskSharedTable(const DocRecord* document, uint8_t code, const uint8_t* key) {
  const HostedReply reply = AskLockTable(document, code, key);
  if (!reply.present) return SharedLockAnswer::kNotShared;
  return Granted(reply) ? SharedLockAnswer::kGranted : SharedLockAnswer::kRefused;
}

}  // namespace

SharedLockAnswer SharedTableLock(const DocRecord* document, const uint8_t* key) {
  if (IsHosted(document)) return SharedLockAnswer::kNotShared;
  return AskSharedTable(document, kRequestLockObject, key);
}

void SharedTableUnlock(const DocRecord* document, const uint8_t* key) {
  // The answer only says whether the file is shared: an unlock is never refused.
  if (!IsHosted(document)) static_cast<void>(AskSharedTable(document, kRequestUnlockObject, key));
}

bool HostLockObject(const DocRecord* document, const uint8_t* key) {
  if (IsHosted(document)) return AskHost(document, kRequestLockObject, key);
  if (Find(document, key)) return false;
  const SharedLockAnswer shared = SharedTableLock(document, key);
  if (shared != SharedLockAnswer::kNotShared) return shared == SharedLockAnswer::kGranted;
  gLocks.push_back({StoreFileIdentity(document->mainSlot), KeyBytesOf(key), document->userTag, LockKind::kObject, 1});
  return true;
}

void HostUnlockObject(const DocRecord* document, const uint8_t* key) {
  if (IsHosted(document)) {
    // Granted or not, the host keeps no lock of this user's after it.
    AskHost(document, kRequestUnlockObject, key);
    return;
  }
  HeldLock* lock = Find(document, key);
  if (!lock) {
    // Taken in the sharing host's table (which frees only its own user's lock).
    SharedTableUnlock(document, key);
    return;
  }
  if (lock->user != document->userTag) return;
  Erase(lock);
}

bool HostKeyLock(const DocRecord* document, const uint8_t* key) {
  if (HeldLock* lock = Find(document, key, LockKind::kKey)) {
    if (lock->user != document->userTag) return false;
    ++lock->depth;
    return true;
  }
  gLocks.push_back({StoreFileIdentity(document->mainSlot), KeyBytesOf(key), document->userTag, LockKind::kKey, 1});
  return true;
}

void HostKeyUnlock(const DocRecord* document, const uint8_t* key) {
  HeldLock* lock = Find(document, key, LockKind::kKey);
  if (!lock || lock->user != document->userTag) return;
  if (--lock->depth == 0) Erase(lock);
}

uint16_t HostLockHolder(const DocRecord* document, const uint8_t* key) {
  HeldLock* lock = Find(document, key);
  return lock ? lock->user : 0;
}

void ClearHostLocks() { gLocks.clear(); }

bool TakeNewRecordId(int16_t fileSlot, uint8_t* recordId) {
  NodeCursor nodeCursor;
  const int16_t node = nodeCursor.slot();
  bool made = StoreDescendOrMake(fileSlot, KeyOfByte(5), node);
  made = made && StoreNextSerial(recordId, node) == kEngineNoErr;
  made = made && KeyIsSerial(recordId) && recordId[0] < kCurrentKeyBytes &&
         StoreDescendOrMake(fileSlot, kAllRecordsListKey, node);
  return made && StorePutKey(node, recordId) == kEngineNoErr;
}

namespace {

// Request 30 with no parent key: +4 the lock kind, +5 0, +6 the empty key.
// The reply is the new id (length-prefixed).
bool AskHostForRecordId(int16_t slot, uint8_t* recordId) {
  static const uint8_t kBody[3] = {1, 0, 0};
  HostedRequest request = RequestForSlot(slot, kRequestNewObject);
  request.value = kBody;
  request.valueLength = int32_t(sizeof kBody);
  const HostedReply reply = SendFileRequest(request);
  if (reply.result != 0 || reply.bytes.empty() || reply.bytes[0] + 1u != reply.bytes.size()) return false;
  std::memcpy(recordId, reply.bytes.data(), reply.bytes.size());
  return KeyIsSerial(recordId) && recordId[0] < kCurrentKeyBytes;
}

}  // namespace

bool HostNewRecordId(const DocRecord* document, uint8_t* recordId) {
  const bool made = KindOfSlot(document->mainSlot) == kSlotHosted ? AskHostForRecordId(document->mainSlot, recordId)
                                                                   : TakeNewRecordId(document->mainSlot, recordId);
  if (!made) return false;
  StoreKey dataKey;
  KeyJoin2(dataKey, KeyOfByte(5), recordId);
  return HostLockObject(document, dataKey);
}

}  // namespace tabulo::core
