// The catalog: shared objects of a document kept in one common form (item
// lists) under one key prefix per kind, with ids, use counts, a content index
// that lets equal objects be stored once, and for the named kinds a name and
// a place in a position list.
//
// Kinds and prefixes: 0 data without use class, 1 data used by layouts and 2
// data used by container values all share [31] (one object store; the kinds
// differ only in how uses count: kind 1 uses also count as layout uses);
// 3 file references [32]; 4 relationships [251]; 5 value lists [33].
//
// Keys below a prefix [P] (normally in the document's local slot):
//   [P][0]                   id counter; an object id is a serial-number key
//   [P][5][id][1]            the object's entry record (item_list.h)
//   [P][5][id][type key]     one item's data, as a large value
//   [P][1][checksum][id]     content index of kinds 0 to 2, keys without value
//   [P][3][n]                position list of kinds 4 and 5 (n a 4-byte number, value the id)
//   [P][31][id]              names of kinds 4 and 5
//
// A guest of a shared file reads its local copy first and fetches a missing
// object from the host's copy (the main slot). Host locks of a kind and the
// change notices to guests wait for the request protocol. The host of a
// shared file (main and local slot the same, a cache apart) serialises its
// work on a kind with a key lock of the kind's prefix; a lock another user
// holds is refused rather than waited for.
#pragma once
#include <cstdint>

#include "catalog/item_list.h"
#include "core/xcore.h"
#include "records/record_set.h"
#include "values/global_memory.h"

namespace tabulo::core {

enum CatalogKind : int16_t {
  kCatalogDataObjects = 0,
  kCatalogLayoutGraphics = 1,
  kCatalogContainerData = 2,
  kCatalogFileReferences = 3,
  kCatalogRelationships = 4,
  kCatalogValueLists = 5,
};
constexpr int16_t kCatalogKindCount = 6;

// Which of the document's slots holds the copy a call works on.
enum class CatalogCopy { kLocal, kCache };
// Storing: share an identical stored object, or replace the object of the given id.
enum class CatalogStore { kReplace, kShare };
enum class ContentIndex { kKeep, kNone };

// The prefix key [P] of a kind; null for an unknown kind.
const uint8_t* CatalogKindPrefix(int16_t kind);

// Key builders below a kind's prefix.
bool CatalogObjectKey(int16_t kind, const uint8_t* id, uint8_t* key);  // [P][5][id]
bool CatalogEntryKey(int16_t kind, const uint8_t* id, uint8_t* key);   // [P][5][id][1]

// The entry record of an object (items hold their stored sizes, no data).
// False, with the list cleared, when it cannot be read.
bool CatalogGetItems(DocRecord* document, int16_t kind, const uint8_t* id, ItemList* list);
bool CatalogGetItemsEx(DocRecord* document, int16_t kind, const uint8_t* id, ItemList* list, CatalogCopy copy);
// Reads the entry and every item's data into new handles; false (nothing
// kept) when any item is missing.
bool CatalogLoadItems(DocRecord* document, int16_t kind, const uint8_t* id, ItemList* list);
// One item's data in a new handle (exactly its size); false when missing.
bool CatalogGetObjectData(DocRecord* document, int16_t kind, const uint8_t* id, uint32_t type, XHandle* data,
                          int32_t* length);

// The same into a new global memory block (exactly its size).
bool CatalogGetObjectDataGlobal(DocRecord* document, int16_t kind, const uint8_t* id, uint32_t type,
                                GlobalMemory* data, int32_t* length);

// Stores an object whose items hold their data; the list's header is filled
// here. With kShare an identical stored object gets one more use and its id
// is the result; otherwise a new object (empty id) or the object of the given
// id is written. False when the object could not be written.
bool CatalogPutItems(DocRecord* document, int16_t kind, uint8_t* id, ItemList* list, CatalogStore store,
                     ContentIndex index, CatalogCopy copy = CatalogCopy::kLocal);

// Use counting. Release with `decrement` lowers the use count and deletes the
// object when it was the last use; without, it deletes at once. True when the
// object was deleted.
bool CatalogAddRef(DocRecord* document, int16_t kind, const uint8_t* id, CatalogCopy copy = CatalogCopy::kLocal);
bool CatalogRelease(DocRecord* document, int16_t kind, const uint8_t* id, bool decrement,
                    CatalogCopy copy = CatalogCopy::kLocal);

// The kind's lock on the host of a shared file; true when held or when the
// document takes no kind locks (guests and files that are not shared).
bool CatalogLockKind(DocRecord* document, int16_t kind);
void CatalogUnlockKind(DocRecord* document, int16_t kind);
// Use counting under the kind's lock: false, with nothing changed, when the
// lock is refused. `deleted` tells whether the release deleted the object.
bool CatalogAddRefLocked(DocRecord* document, int16_t kind, const uint8_t* id);
bool CatalogReleaseLocked(DocRecord* document, int16_t kind, const uint8_t* id, bool decrement, bool* deleted);

// Sets an object's use count outright (a recount); false when it is missing.
bool CatalogSetUseCount(DocRecord* document, int16_t kind, const uint8_t* id, uint32_t uses);

// 0 equal, 1 when B's data is smaller than A's, else -1; -2 when an object
// cannot be read.
int CatalogCompareObjects(DocRecord* documentA, DocRecord* documentB, int16_t kind, const uint8_t* idA,
                          const uint8_t* idB);
// Copies an object into another document as a new (or shared) object there.
bool CatalogCopyObject(DocRecord* source, DocRecord* target, int16_t kind, const uint8_t* sourceId,
                       uint8_t* targetId);

}  // namespace tabulo::core
