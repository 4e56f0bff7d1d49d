// The nesting count of document locks, kept in each document's record.
#include "sharing/document_locks.h"

#include "key_schema.h"
#include "records/record_set.h"
#include "sharing/guest_locks.h"

namespace tabulo::core::sharing {
namespace {

// Nested locks on a document share one host key lock: docLockDepth counts them, and docLockTakenAt
// holds the depth at which the key was taken, negative while it is not held.
constexpr uint8_t kDocumentLockKeyByte = 61;
constexpr uint8_t kExclusiveKind = 2;

bool Lock(DocRecord* document, uint8_t kind) {
  if (document->docLockTakenAt < 0) {
    // On refusal the depth is unchanged, so the caller owes no DocUnlock.
    if (!HostLockKey(document->mainSlot, KeyOfByte(kDocumentLockKeyByte), kind)) return false;
    document->docLockTakenAt = document->docLockDepth;
  }
  ++document->docLockDepth;
  return true;
}

}  // namespace

bool DocLock(DocRecord* document) { return Lock(document, 0); }
bool DocLockExclusive(DocRecord* document) { return Lock(document, kExclusiveKind); }

void DocUnlock(DocRecord* document) {
  if (document->docLockDepth == 0) return;
  // A first lock records 0 and raises the depth to 1; its unlock returns to 0, which matches, so
  // the key is released.
  if (--document->docLockDepth == document->docLockTakenAt) {
    HostUnlockKey(document->mainSlot, KeyOfByte(kDocumentLockKeyByte));
    document->docLockTakenAt = -1;
  }
}

int DocLockDepth(const DocRecord* document) { return document->docLockDepth; }

}  // namespace tabulo::core::sharing
