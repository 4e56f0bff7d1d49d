// The host's own user's object locks in the shared table.
#include "sharing/host_user_locks.h"

#include "sharing/change_notices.h"
#include "sharing/host_lock_table.h"
#include "sharing/host_state.h"
#include "sharing/request_buffer.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "store_key.h"

namespace tabulo::core::sharing {
namespace {

constexpr uint8_t kEditLockKind = 2;  // exclusive: its release is told to the guests

OpenDocEntry* OwnEntryOf(int16_t slot) {
  const void* file = StoreFileIdentity(slot);
  if (file == nullptr) return nullptr;
  for (OpenDocEntry* entry = Host().hostEntries; entry; entry = entry->next)
    if (entry->document && entry->document->shared && StoreFileIdentity(entry->document->fileSlot) == file)
      return entry;
  return nullptr;
}

bool Holds(const OpenDocEntry* entry, const uint8_t* key) {
  for (const LockSlot& slot : entry->locks)
    if (slot.key[0] != 0 && KeyCompare(slot.key, key)) return true;
  return false;
}

// The guests drop their copies of a record the host's user is done with, as
// they do when a guest's edit ends.
void TellUnlocked(const uint8_t* key) {
  StoreKey head, last;
  if (SplitKey(key, head, last) && head[0] == 0) BroadcastNotice(kNoticeRecordUnlocked, last);
}

}  // namespace

bool IsOwnUserLockRequest(const HostedRequest& request) {
  return (request.code == kLockObject || request.code == kUnlockObject) && KindOfSlot(request.slot) == kSlotLocal;
}

HostedReply OwnUserLockRequest(const HostedRequest& request) {
  HostedReply reply;
  OpenDocEntry* entry = OwnEntryOf(request.slot);
  // From +4: the lock kind, a byte kept as it came, the key.
  if (entry == nullptr || request.value == nullptr || request.valueLength < 3 ||
      request.value[2] + 3 != request.valueLength)
    return reply;
  reply.present = true;
  const uint8_t* key = request.value + 2;
  // Serving a guest may lock for the host's user: the served entry stays current.
  OpenDocEntry* served = Host().currentEntry;
  Host().currentEntry = entry;
  if (request.code == kUnlockObject) {
    if (Holds(entry, key) && UnlockKeyFor(entry, key) == kEditLockKind) TellUnlocked(key);
  } else {
    const uint8_t rest[3] = {0, 0, 0};
    const OpenDocEntry* holder = nullptr;
    const LockAnswer answer = LockKeyFor(entry, LockMode::kTake, request.value[0], request.value[1], key, rest, &holder);
    if (answer != LockAnswer::kGranted) {
      static const uint8_t kNoName[1] = {0};
      const uint8_t* name = answer == LockAnswer::kHeldByOther ? HolderName(holder) : kNoName;
      reply.bytes.assign(name, name + name[0] + 1);
      KeepLockHolderName(reply.bytes);
    }
  }
  Host().currentEntry = served;
  return reply;
}

}  // namespace tabulo::core::sharing
