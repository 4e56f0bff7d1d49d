// The nesting count of document locks, kept beside each document.
#include "sharing/document_locks.h"

#include <map>

#include "key_schema.h"
#include "records/record_set.h"
#include "sharing/guest_locks.h"

namespace tabulo::core::sharing {
namespace {

constexpr uint8_t kDocumentLockKeyByte = 61;
constexpr uint8_t kExclusiveKind = 2;

struct Nesting {
  int count = 0;
  int takenAt = -1;  // the count when the key lock was taken; -1 when not held
};
std::map<const DocRecord*, Nesting> gNesting;

bool Lock(DocRecord* document, uint8_t kind) {
  Nesting& nesting = gNesting[document];
  if (nesting.takenAt < 0) {
    if (!HostLockKey(document->mainSlot, KeyOfByte(kDocumentLockKeyByte), kind)) {
      if (nesting.count == 0) gNesting.erase(document);
      return false;
    }
    nesting.takenAt = nesting.count;
  }
  ++nesting.count;
  return true;
}

}  // namespace

bool DocLock(DocRecord* document) { return Lock(document, 0); }
bool DocLockExclusive(DocRecord* document) { return Lock(document, kExclusiveKind); }

void DocUnlock(DocRecord* document) {
  auto found = gNesting.find(document);
  if (found == gNesting.end() || found->second.count == 0) return;
  Nesting& nesting = found->second;
  if (--nesting.count == nesting.takenAt) {
    HostUnlockKey(document->mainSlot, KeyOfByte(kDocumentLockKeyByte));
    nesting.takenAt = -1;
  }
  if (nesting.count == 0) gNesting.erase(found);
}

int DocLockDepth(const DocRecord* document) {
  auto found = gNesting.find(document);
  return found == gNesting.end() ? 0 : found->second.count;
}

}  // namespace tabulo::core::sharing
