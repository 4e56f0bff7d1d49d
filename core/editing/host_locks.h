// Host locks of records: the object lock of [5][record id] that an edit
// holds, and new record ids with their lock. A lock is held by one user of
// one file; asking again for a held lock is refused, whoever asks (two sets
// of one application join one edit instead, see record_editing.h).
//
// Locks of a local file are kept in this process's table, keyed by the file's
// identity and the key. The holder is the document's user tag. A local file
// this program shares goes to the sharing host's table instead, with its
// guests' locks. A guest's
// locks of a hosted file are its host's (requests 28 and 29), so that the
// users of other copies are refused too.
#pragma once
#include <cstdint>

namespace tabulo::core {

struct DocRecord;

bool HostLockObject(const DocRecord* document, const uint8_t* key);
// Releases the lock when this document's user holds it.
void HostUnlockObject(const DocRecord* document, const uint8_t* key);
// The user holding the lock, 0 when free.
uint16_t HostLockHolder(const DocRecord* document, const uint8_t* key);
// Key locks serialise work on a key between users (record creation takes
// [61]); one user may take a key lock again (nested) while holding it. A key
// lock held by another user is refused rather than waited for.
bool HostKeyLock(const DocRecord* document, const uint8_t* key);
void HostKeyUnlock(const DocRecord* document, const uint8_t* key);

// The sharing host's table of a local file this program shares, for the sets
// that edit the file in place (direct mode takes no lock of this table's
// own): kNotShared when the file is not shared (or is a guest's), else
// whether the lock of this program's user was granted. The holder of a
// refused lock is kept for the alert (the sharing layer's LockHolderName).
// Unlocking frees only a lock this program's user holds there.
enum class SharedLockAnswer : uint8_t { kNotShared, kGranted, kRefused };
SharedLockAnswer SharedTableLock(const DocRecord* document, const uint8_t* key);
void SharedTableUnlock(const DocRecord* document, const uint8_t* key);

// Forgets every lock (the storage engine restarted).
void ClearHostLocks();

// A new record id from the serial counter of [5] in the main slot, put into
// the all-records list [13] of the file and locked for this user; false when
// no id can be had. The host of a hosted file takes the id (request 30), so
// that two users never take one number.
bool HostNewRecordId(const DocRecord* document, uint8_t* recordId);
// The same in a local file's slot, without the lock: what a host does for a
// guest.
bool TakeNewRecordId(int16_t fileSlot, uint8_t* recordId);

}  // namespace tabulo::core
