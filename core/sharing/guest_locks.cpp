// Lock, record and notice requests as a guest sends them, and the waiting
// key lock.
#include "sharing/guest_locks.h"

#include <algorithm>
#include <cstring>

#include "shell_services.h"
#include "sharing/host_user_locks.h"
#include "sharing/network_session.h"
#include "sharing/request_codec.h"
#include "store_cursor.h"

namespace tabulo::core::sharing {
namespace {

uint8_t gLockHolderName[256] = {0};
LockWaitLimits gLimits{nullptr, 60 * 60};
constexpr uint32_t kLockWaitStep = 6;
constexpr uint32_t kLockWaitLongest = 300;
constexpr int16_t kLockCursorKind = 7;

bool SendKeyLock(int16_t slot, uint8_t code, const uint8_t* key, uint8_t kind, RequestBuffer* buffer) {
  BuildKeyRequest(buffer, 0, code, 0, kind, key);
  SendRequest(slot, buffer);
  return buffer->length == 0;
}

// A refusal that names no holder but the host's error (its disk refused a
// flush of the file): the error, left in StoreLastResult for the caller's
// alert; 0 for a lock another user holds.
int16_t RefusalError(const RequestBuffer& buffer) {
  RequestView reply(buffer.bytes, buffer.length);
  uint16_t error = 0;
  if (buffer.length != 3 || buffer.bytes[0] != 0 || !reply.Word(1, &error)) return 0;
  StoreLastResult = int16_t(error);
  return int16_t(error);
}

// Repeats a key lock request until it is granted, the user aborts or the
// time-out passes; this copy keeps serving its own guests between attempts.
bool WaitForKeyLock(int16_t slot, uint8_t code, const uint8_t* key, uint8_t kind) {
  RequestBuffer buffer;
  uint32_t started = Shell().tickCount();
  uint32_t wait = kLockWaitStep;
  bool cursorPushed = false;
  bool granted = false;
  for (;;) {
    if (SendKeyLock(slot, code, key, kind, &buffer)) {
      granted = true;
      break;
    }
    // Waiting does not heal the host's disk: the refusal is answered now.
    if (RefusalError(buffer)) break;
    if (!cursorPushed) {
      Shell().pushCursor(kLockCursorKind);
      cursorPushed = true;
    }
    uint32_t attempt = Shell().tickCount();
    bool aborted = false;
    while (Shell().tickCount() - attempt < wait && !aborted) {
      aborted = gLimits.userAbort && gLimits.userAbort();
      PollNetwork(0);
    }
    if (aborted || Shell().tickCount() - started >= gLimits.timeoutTicks) break;
    if (wait < kLockWaitLongest) wait += kLockWaitStep;
  }
  if (cursorPushed) Shell().popCursor();
  return granted;
}

}  // namespace

const uint8_t* LockHolderName() { return gLockHolderName; }

void KeepLockHolderName(const std::vector<uint8_t>& reply) {
  gLockHolderName[0] = 0;
  if (reply.empty()) return;
  const size_t length = std::min<size_t>(reply[0], reply.size() - 1);
  gLockHolderName[0] = uint8_t(length);
  memcpy(gLockHolderName + 1, reply.data() + 1, length);
}

bool HostLockObject(int16_t slot, const uint8_t* key, uint8_t kind) {
  RequestBuffer buffer;
  if (SendKeyLock(slot, kLockObject, key, kind, &buffer)) return true;
  static_cast<void>(RefusalError(buffer));  // left in StoreLastResult
  // The holder's name, as far as the reply holds one.
  RequestView reply(buffer.bytes, buffer.length);
  const uint8_t* name = reply.Counted(0);
  gLockHolderName[0] = 0;
  if (name) memcpy(gLockHolderName, name, size_t(name[0]) + 1);
  return false;
}

void HostUnlockObject(int16_t slot, const uint8_t* key) {
  RequestBuffer buffer;
  SendKeyLock(slot, kUnlockObject, key, 0, &buffer);
}

bool HostRecordChanged(int16_t slot, const uint8_t* key, uint8_t flag) {
  RequestBuffer buffer;
  BuildKeyRequest(&buffer, 0, kRecordChanged, flag, 0, key);
  SendRequest(slot, &buffer);
  return buffer.length == 0;
}

void HostRecordDeleted(int16_t slot, const uint8_t* key, uint8_t flags) {
  RequestBuffer buffer;
  BuildKeyRequest(&buffer, 0, kRecordDeleted, flags, 0, key);
  SendRequest(slot, &buffer);
}

void HostNotifyChange(int16_t slot, uint8_t type, const uint8_t* data) {
  RequestBuffer buffer;
  BuildChangeNotice(&buffer, 0, type, data);
  SendRequest(slot, &buffer);
}

void SetLockWaitLimits(const LockWaitLimits& limits) { gLimits = limits; }
bool HostLockKey(int16_t slot, const uint8_t* key, uint8_t kind) { return WaitForKeyLock(slot, kLockKey, key, kind); }
bool HostLockKeyAlt(int16_t slot, const uint8_t* key, uint8_t kind) {
  return WaitForKeyLock(slot, kLockKeyAlt, key, kind);
}

void HostUnlockKey(int16_t slot, const uint8_t* key) {
  RequestBuffer buffer;
  SendKeyLock(slot, kUnlockKey, key, 0, &buffer);
}

}  // namespace tabulo::core::sharing
