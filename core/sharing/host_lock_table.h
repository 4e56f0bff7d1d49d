// Host locks kept in the open-document entries: up to five locked keys per
// user of a document, each checked against the locks of every other user of
// the same document, guest or host.
#pragma once
#include <cstdint>

#include "sharing/host_state.h"

namespace tabulo::core::sharing {

// Whether a requested lock (kind, key) conflicts with a held lock slot:
// never when either key is empty; only when one of the kinds is 2 or both
// are 1; then when one key is a prefix of the other, segment by segment.
bool LocksConflict(uint8_t requestedKind, const uint8_t* requestedKey, const LockSlot& held);

enum class LockMode { kTake, kChangeHeld };
enum class LockAnswer { kGranted, kHeldByOther, kNoRoom };
// Takes a lock for the entry (mode kTake: a free slot; kChangeHeld: the slot
// already holding the key, whose kind changes). A conflict names its holder.
// No room (no free slot, no held slot, a key longer than a slot holds) is
// refused: two users never hold conflicting locks.
LockAnswer LockKeyFor(OpenDocEntry* entry, LockMode mode, uint8_t kind, uint8_t secondByte, const uint8_t* key,
                      const uint8_t* rest, const OpenDocEntry** holder);
// Frees the entry's slot holding exactly the key; its kind, or -1 when the
// entry holds no such lock.
int UnlockKeyFor(OpenDocEntry* entry, const uint8_t* key);

// The key split of notices: the last segment as a key of its own, and the
// head (the key without its last two segments; a one-segment key is its own
// head). False for a key whose segments do not add up.
bool SplitKey(const uint8_t* key, uint8_t* head, uint8_t* last);

}  // namespace tabulo::core::sharing
