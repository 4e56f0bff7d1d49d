// The guest's side of host locks and notices: each builds a request with
// the key at byte 6 and sends it on a slot (to the host of a hosted slot, or
// at once to this copy's own dispatcher for a local one).
#pragma once
#include <cstdint>

namespace tabulo::core::sharing {

// The holder's name of the last refused object lock (length-prefixed;
// empty when the host had no room to record the lock). A lock the host
// refused because its disk refused a flush of the file names no holder and
// leaves the host's error in StoreLastResult; a key lock then stops waiting.
const uint8_t* LockHolderName();

bool HostLockObject(int16_t slot, const uint8_t* key, uint8_t kind);
void HostUnlockObject(int16_t slot, const uint8_t* key);
// Request 46; true when the reply is empty (the record exists).
bool HostRecordChanged(int16_t slot, const uint8_t* key, uint8_t flag);
// Request 45: the record's lock goes and its deletion is told to the others.
void HostRecordDeleted(int16_t slot, const uint8_t* key, uint8_t flags);
void HostNotifyChange(int16_t slot, uint8_t type, const uint8_t* data);

// Key locks wait until granted, keeping this copy's guests served; the wait
// between attempts grows by 6 ticks up to 300. The wait gives up (false)
// when the abort procedure says so or the time-out passed.
struct LockWaitLimits {
  bool (*userAbort)();  // may be null
  uint32_t timeoutTicks;
};
void SetLockWaitLimits(const LockWaitLimits& limits);
bool HostLockKey(int16_t slot, const uint8_t* key, uint8_t kind);
bool HostLockKeyAlt(int16_t slot, const uint8_t* key, uint8_t kind);
void HostUnlockKey(int16_t slot, const uint8_t* key);

}  // namespace tabulo::core::sharing
