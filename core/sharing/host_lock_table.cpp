// Lock slots, the conflict test and the handlers of lock and record requests.
#include "sharing/host_lock_table.h"

#include <cstring>

#include "editing/host_locks.h"
#include "key_schema.h"
#include "shell_services.h"
#include "sharing/change_notices.h"
#include "sharing/host_dispatch.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core::sharing {
namespace {

constexpr int16_t kAlertLocks = 813;
constexpr int32_t kMsgUnlockNotHeld = 10001;
constexpr uint8_t kExclusive = 2;
constexpr uint8_t kLayoutHead[3] = {2, 1, 4};  // [4], the layouts

// The segment starts of a key; false when they overrun it.
bool SegmentStarts(const uint8_t* key, int* starts, int* count) {
  *count = 0;
  int at = 1;
  while (at <= key[0]) {
    if (*count >= 128) return false;
    starts[(*count)++] = at;
    at += 1 + key[at];
  }
  return at == key[0] + 1;
}

bool Conflicts(const OpenDocEntry* entry, const OpenDocEntry* requester, LockMode mode, uint8_t kind,
               const uint8_t* key) {
  if (entry->document != requester->document) return false;
  if (mode == LockMode::kChangeHeld && entry == requester) return false;
  for (const LockSlot& held : entry->locks)
    if (LocksConflict(kind, key, held)) return true;
  return false;
}

const OpenDocEntry* FindConflict(const OpenDocEntry* requester, LockMode mode, uint8_t kind, const uint8_t* key) {
  for (const OpenDocEntry* entry = Host().hostEntries; entry; entry = entry->next)
    if (Conflicts(entry, requester, mode, kind, key)) return entry;
  for (const GuestSession* session = Host().sessions; session; session = session->next)
    for (const OpenDocEntry* entry = session->firstEntry; entry; entry = entry->next)
      if (Conflicts(entry, requester, mode, kind, key)) return entry;
  return nullptr;
}

void ReplyName(ServedRequest& served, const uint8_t* name) {
  memcpy(served.reply, name, size_t(name[0]) + 1);
  *served.length = int16_t(name[0] + 1);
}

// Requests 28, 33 and 35: +4 kind, +5 a byte kept as it came, +6 the key;
// bytes 36 to 38 kept when they came. Granted: an empty reply; refused: the
// holder's name (an empty name when there is no room to record the lock).
// A lock starts a change the host would have to write: after a flush of the
// file the disk refused, it is refused with an empty name followed by that
// error (a guest reading only the name takes it as no room).
bool ServeLock(ServedRequest& served, LockMode mode) {
  uint8_t kind = 0, second = 0;
  const uint8_t* key = served.request.Counted(6);
  if (!served.request.Byte(4, &kind) || !served.request.Byte(5, &second) || !key) return false;
  if (int16_t failure = UnwrittenFailure(served)) {
    served.reply[0] = 0;
    PutWord(served.reply + 1, uint16_t(failure));
    *served.length = 3;
    return true;
  }
  uint8_t rest[3] = {0, 0, 0};
  if (served.request.Has(36, 3)) memcpy(rest, served.request.At(36), 3);
  const OpenDocEntry* holder = nullptr;
  LockAnswer answer = LockKeyFor(Host().currentEntry, mode, kind, second, key, rest, &holder);
  static const uint8_t kNoName[1] = {0};
  if (answer == LockAnswer::kHeldByOther) ReplyName(served, HolderName(holder));
  if (answer == LockAnswer::kNoRoom) ReplyName(served, kNoName);
  return true;
}

// The notice data: the last segment as a key, and for a deleted record the
// request's flags byte after it.
void NoticeWithLast(uint8_t type, const uint8_t* last, const uint8_t* flags) {
  uint8_t data[256];
  memcpy(data, last, size_t(last[0]) + 1);
  if (flags && data[0] < 255) data[++data[0]] = *flags;
  BroadcastNotice(type, data);
}

bool ServeUnlock(ServedRequest& served) {
  const uint8_t* key = served.request.Counted(6);
  if (!key) return false;
  int kind = UnlockKeyFor(Host().currentEntry, key);
  *served.length = 0;
  if (kind != kExclusive || served.code == kUnlockKey) return true;
  StoreKey head, last;
  if (!SplitKey(key, head, last)) return true;
  if (served.code == kRecordDeleted) {
    NoticeWithLast(kNoticeRecordDeleted, last, &served.flags);
  } else if (head[0] == 0) {
    NoticeWithLast(kNoticeRecordUnlocked, last, nullptr);
  } else if (KeyCompare(head, kLayoutHead)) {
    NoticeWithLast(kNoticeLayoutUnlocked, last, nullptr);
  }
  return true;
}

// Request 46: a record changed. Its notice when the record exists; then its
// lock goes.
bool ServeRecordChanged(ServedRequest& served) {
  const uint8_t* key = served.request.Counted(6);
  if (!key) return false;
  StoreKey head, last, copy;
  KeyCopy(copy, key);
  bool exists = SplitKey(copy, head, last) && StoreKeyExists(Host().currentEntry->document->fileSlot, copy);
  if (exists) NoticeWithLast(served.flags ? kNoticeRecordChangedFlagged : kNoticeRecordChanged, last, nullptr);
  UnlockKeyFor(Host().currentEntry, copy);
  served.reply[0] = 0;
  *served.length = exists ? 0 : 1;
  return true;
}

}  // namespace

// Request 30 with no parent key: a new record of the document, its id taken
// here, where the file's counter is, and told to the other users. (The
// guest keeps the new record's lock in its own table, as every record lock.)
bool ServeNewRecord(ServedRequest& served) {
  StoreKey id;
  if (!TakeNewRecordId(Host().currentEntry->document->fileSlot, id)) {
    served.reply[0] = 0;
    *served.length = 0;
    return true;
  }
  NoticeWithLast(kNoticeRecordAdded, id, nullptr);
  ReplyName(served, id);
  return true;
}

bool LocksConflict(uint8_t requestedKind, const uint8_t* requestedKey, const LockSlot& held) {
  if (requestedKey[0] == 0 || held.key[0] == 0) return false;
  bool exclusive = requestedKind == kExclusive || held.kind == kExclusive;
  if (!exclusive && !(requestedKind == 1 && held.kind == 1)) return false;
  int a = 1, b = 1;
  while (a <= requestedKey[0] && b <= held.key[0]) {
    int lengthA = requestedKey[a], lengthB = held.key[b];
    // A segment counted past its key's end compares as far as the key goes.
    if (a + lengthA > requestedKey[0]) lengthA = requestedKey[0] - a;
    if (b + lengthB > held.key[0]) lengthB = held.key[0] - b;
    if (lengthA != lengthB || memcmp(requestedKey + a + 1, held.key + b + 1, size_t(lengthA)) != 0) return false;
    a += 1 + lengthA;
    b += 1 + lengthB;
  }
  return true;
}

LockAnswer LockKeyFor(OpenDocEntry* entry, LockMode mode, uint8_t kind, uint8_t secondByte, const uint8_t* key,
                      const uint8_t* rest, const OpenDocEntry** holder) {
  *holder = FindConflict(entry, mode, kind, key);
  if (*holder) return LockAnswer::kHeldByOther;
  if (key[0] >= kLockKeyBytes) return LockAnswer::kNoRoom;
  LockSlot* slot = nullptr;
  for (LockSlot& each : entry->locks) {
    bool fits = mode == LockMode::kTake ? each.key[0] == 0 : KeyCompare(each.key, key);
    if (fits && !slot) slot = &each;
  }
  if (!slot) return LockAnswer::kNoRoom;
  slot->kind = kind;
  slot->secondByte = secondByte;
  memcpy(slot->key, key, size_t(key[0]) + 1);
  memcpy(slot->rest, rest, 3);
  return LockAnswer::kGranted;
}

int UnlockKeyFor(OpenDocEntry* entry, const uint8_t* key) {
  for (LockSlot& each : entry->locks) {
    if (each.key[0] != 0 && KeyCompare(each.key, key)) {
      each.key[0] = 0;
      return each.kind;
    }
  }
  AlertWithNumber(kAlertLocks, kMsgUnlockNotHeld);
  return -1;
}

bool SplitKey(const uint8_t* key, uint8_t* head, uint8_t* last) {
  int starts[128];
  int count = 0;
  if (!SegmentStarts(key, starts, &count) || count == 0) return false;
  int lastAt = starts[count - 1];
  last[0] = uint8_t(key[0] + 1 - lastAt);
  memcpy(last + 1, key + lastAt, last[0]);
  if (count == 1) {
    memcpy(head, key, size_t(key[0]) + 1);
  } else {
    int headEnd = count == 2 ? 1 : starts[count - 2];
    head[0] = uint8_t(headEnd - 1);
    memcpy(head + 1, key + 1, head[0]);
  }
  return true;
}

bool ServeLockRequest(ServedRequest& served) {
  switch (served.code) {
    case kLockObject:
    case kLockKey:
      return ServeLock(served, LockMode::kTake);
    case kLockKeyAlt:
      return ServeLock(served, LockMode::kChangeHeld);
    case kUnlockObject:
    case kUnlockKey:
    case kRecordDeleted:
      return ServeUnlock(served);
    case kRecordChanged:
      return ServeRecordChanged(served);
    default: {  // kAllRecordsChanged
      static const uint8_t kEmpty[1] = {0};
      BroadcastNotice(kNoticeAllRecordsChanged, kEmpty);
      *served.length = 0;
      return true;
    }
  }
}

bool ServeNoticeRequest(ServedRequest& served) {
  const uint8_t* data = served.request.Counted(4);
  if (!data) return false;
  uint8_t copy[256];
  memcpy(copy, data, size_t(data[0]) + 1);
  BroadcastNotice(served.flags, copy);
  *served.length = 0;
  return true;
}

}  // namespace tabulo::core::sharing
