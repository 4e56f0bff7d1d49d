// Catalog objects: reading and loading entries, storing with sharing of
// equal objects, use counting, comparing and copying objects.
#include "catalog/catalog.h"

#include <cstring>
#include <vector>

#include "editing/host_locks.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "values/big_values.h"

namespace tabulo::core {

namespace {

// Keeps each catalog object as a tree of one entry record and one large value per item, with a use
// count and a checksum index that lets equal objects be stored once. Reads try the local slot, and
// a guest that finds no entry there reads the main slot and copies the object's tree across. A put
// either adds a use to an identical object or writes the index key, the items and the entry, then
// copies the tree to the counting slot if that is another one. Use counts are changed in the
// counting slot and repeated in the cache slot when the object is there.
const uint8_t kPrefixes[kCatalogKindCount][3] = {{2, 1, 31}, {2, 1, 31}, {2, 1, 31},
                                                 {2, 1, 32}, {2, 1, 251}, {2, 1, 33}};

// Data is read and written in this slot, while use counts live in the one CountingSlot answers.
// The two differ only for a guest working on kLocal; for kCache both answer the cache slot.
int16_t LocalCopySlot(const DocRecord* document, CatalogCopy copy) {
  return copy == CatalogCopy::kCache ? document->cacheSlot : document->localSlot;
}
int16_t CountingSlot(const DocRecord* document, CatalogCopy copy) {
  return copy == CatalogCopy::kCache ? document->cacheSlot : document->mainSlot;
}

bool ContentKey(int16_t kind, uint32_t checksum, const uint8_t* id, uint8_t* key) {
  StoreKey sum;
  KeyFromLong(sum, checksum);
  return id ? KeyJoin4(key, CatalogKindPrefix(kind), KeyOfByte(1), sum, id)
            : KeyJoin3(key, CatalogKindPrefix(kind), KeyOfByte(1), sum);
}

// The list is cleared before anything can fail, so false leaves it empty. The value is a length
// byte and that many bytes: with value[0] = 20, 21 bytes are handed on, and 256 bytes hold the
// longest possible value.
bool ReadEntry(int16_t slot, int16_t kind, const uint8_t* id, ItemList* list) {
  ItemListClear(list);
  StoreKey key;
  uint8_t value[256];
  if (!CatalogEntryKey(kind, id, key) || !StoreGet(slot, key, value)) return false;
  return ItemListFromEntry(value, value[0] + 1, list);
}

[[nodiscard]] bool WriteEntry(int16_t slot, int16_t kind, const uint8_t* id, const ItemList* list) {
  StoreKey key;
  uint8_t entry[kEntryRecordLimit];
  ItemListToEntry(list, entry);
  return CatalogEntryKey(kind, id, key) && StorePut(slot, key, entry) == kEngineNoErr;
}

// The data of one stored item, read into new memory of exactly its size:
// a relocatable handle, or a global memory block when `global` is set.
bool ReadItemInto(int16_t slot, int16_t kind, const uint8_t* id, uint32_t type, bool global, void** data,
                  int32_t* length) {
  *data = nullptr;
  StoreKey objectKey, typeKey;
  if (!CatalogObjectKey(kind, id, objectKey)) return false;
  NodeCursor object(slot, objectKey);
  if (!object.open()) return false;
  ItemTypeKey(type, typeKey);
  BigData read{};
  read.key = typeKey;
  read.memKind = global ? kBigMemGlobal : kBigMemHandle;
  read.tryDirect = 1;
  read.exactSize = 1;
  // A failed read may already have allocated its memory, so it is released here; *data still holds
  // the null set at the start.
  if (StoreBigGetData(object.slot(), &read) != 0) {
    if (global && read.global) engine::DisposeGlobalMemory(read.global);
    if (!global) XDisposeHandle(read.handle);
    return false;
  }
  *data = global ? read.global : static_cast<void*>(read.handle);
  if (length) *length = read.length;
  return true;
}

bool ReadItemData(int16_t slot, int16_t kind, const uint8_t* id, uint32_t type, XHandle* data, int32_t* length) {
  void* memory = nullptr;
  bool read = ReadItemInto(slot, kind, id, type, false, &memory, length);
  *data = static_cast<XHandle>(memory);
  return read;
}

// True when the stored object `candidateId` (entry `candidate`, read from
// `slot`) holds the same items as `list`, whose items hold their data.
bool ItemsMatch(const ItemList* list, int16_t slot, int16_t kind, const uint8_t* candidateId,
                const ItemList* candidate) {
  // Counts, types and sizes come from the entries, so most differing objects are told apart before
  // any item data is read. Items are looked up by type and size, so their order does not matter: A
  // of 10 bytes and B of 20 match a candidate that lists B first.
  if (candidate->itemCount != list->itemCount) return false;
  for (int i = 0; i < list->itemCount; ++i) {
    const ItemListItem& item = list->items[i];
    bool found = false;
    for (int k = 0; k < candidate->itemCount && !found; ++k)
      found = candidate->items[k].type == item.type && candidate->items[k].size == item.size;
    if (!found) return false;
    XHandle stored = nullptr;
    int32_t length = 0;
    if (!ReadItemData(slot, kind, candidateId, item.type, &stored, &length)) return false;
    uint32_t size = 0;
    const uint8_t* bytes = ItemDataLock(list, i, &size);
    // Two empty items are equal without either pointer being read. The result is kept in a
    // variable so that the lock and the handle are given back before a mismatch returns.
    bool equal = uint32_t(length) == size && (size == 0 || std::memcmp(bytes, *stored, size) == 0);
    ItemDataRelease(list, i);
    XDisposeHandle(stored);
    if (!equal) return false;
  }
  return true;
}

// An object of the content index of `slot` with the same items.
bool FindIdentical(int16_t slot, int16_t kind, const ItemList* list, uint8_t* foundId) {
  // Different data can have the same checksum, so the index only narrows the search and ItemsMatch
  // decides on the bytes. An index key whose entry cannot be read is passed over. The list's
  // checksum must be filled before the call.
  StoreKey node, id;
  if (!ContentKey(kind, list->checksum, nullptr, node)) return false;
  NodeCursor candidates(slot, node);
  if (!candidates.open()) return false;
  for (bool more = candidates.First(id); more; more = candidates.Next(id)) {
    ItemList candidate;
    if (ReadEntry(slot, kind, id, &candidate) && ItemsMatch(list, slot, kind, id, &candidate)) {
      KeyCopy(foundId, id);
      return true;
    }
  }
  return false;
}

[[nodiscard]] int16_t RemoveContentEntry(int16_t slot, int16_t kind, uint32_t checksum, const uint8_t* id) {
  StoreKey key, node, child;
  if (!ContentKey(kind, checksum, id, key) || !ContentKey(kind, checksum, nullptr, node)) return kEngineNoErr;
  if (int16_t error = IgnoreMissing(StoreDelete(slot, key))) return error;
  bool empty = false;
  {
    // The inner block ends the cursor's life before the node it was opened on is deleted. The node
    // goes only when no other id with this checksum is left below it.
    NodeCursor rest(slot, node);
    empty = rest.open() && !rest.First(child);
  }
  return empty ? IgnoreMissing(StoreDelete(slot, node)) : int16_t(kEngineNoErr);
}

// Writes every item under its type key below a fresh [P][5][id], then the entry.
bool WriteObject(int16_t slot, int16_t kind, const uint8_t* id, const ItemList* list) {
  StoreKey objectKey, typeKey;
  if (!CatalogObjectKey(kind, id, objectKey)) return false;
  // Removing the whole old tree first keeps items the new list lacks from staying behind:
  // replacing an object of types A and B by one with only A must not leave B's data.
  if (IgnoreMissing(StoreDelete(slot, objectKey)) != kEngineNoErr) return false;
  NodeCursor object(slot, objectKey, NodeCursor::Missing::kCreate);
  if (!object.open()) return false;
  for (int i = 0; i < list->itemCount; ++i) {
    ItemTypeKey(list->items[i].type, typeKey);
    if (list->global[i]) {
      BigData data{};
      data.key = typeKey;
      data.global = list->items[i].data;
      data.memKind = kBigMemGlobal;
      data.length = int32_t(list->items[i].size);
      data.forceChunks = 1;
      if (StoreBigPutData(object.slot(), &data) != kEngineNoErr) return false;
    } else if (StoreBigPut(object.slot(), typeKey, static_cast<XHandle>(list->items[i].data),
                           int32_t(list->items[i].size)) != kEngineNoErr) {
      return false;
    }
  }
  // The entry last: without it the object's items are not listed.
  return WriteEntry(slot, kind, id, list);
}

// Writes a changed entry back where it was read and into the cache slot when
// the object is kept there too.
[[nodiscard]] bool WriteBackEntry(const DocRecord* document, int16_t slot, int16_t kind, const uint8_t* id,
                                  const ItemList* list) {
  if (!WriteEntry(slot, kind, id, list)) return false;
  StoreKey key;
  // The existence test keeps an entry without item data from being created in the cache. When the
  // counts are kept in the cache itself, the write above was the only one needed.
  if (document->cacheSlot != slot && CatalogEntryKey(kind, id, key) && StoreKeyExists(document->cacheSlot, key))
    return WriteEntry(document->cacheSlot, kind, id, list);
  return true;
}

}  // namespace

const uint8_t* CatalogKindPrefix(int16_t kind) {
  return kind >= 0 && kind < kCatalogKindCount ? kPrefixes[kind] : nullptr;
}

bool CatalogObjectKey(int16_t kind, const uint8_t* id, uint8_t* key) {
  // These keys are also given to StoreDelete, so a key must name one object and not the node that
  // holds them all; an empty id is refused for that reason.
  if (!CatalogKindPrefix(kind) || !id || id[0] == 0) return false;
  return KeyJoin3(key, CatalogKindPrefix(kind), KeyOfByte(5), id);
}

bool CatalogEntryKey(int16_t kind, const uint8_t* id, uint8_t* key) {
  if (!CatalogKindPrefix(kind) || !id || id[0] == 0) return false;
  return KeyJoin4(key, CatalogKindPrefix(kind), KeyOfByte(5), id, KeyOfByte(1));
}

bool CatalogGetItems(DocRecord* document, int16_t kind, const uint8_t* id, ItemList* list) {
  return CatalogGetItemsEx(document, kind, id, list, CatalogCopy::kLocal);
}

bool CatalogGetItemsEx(DocRecord* document, int16_t kind, const uint8_t* id, ItemList* list, CatalogCopy copy) {
  if (ReadEntry(LocalCopySlot(document, copy), kind, id, list)) return true;
  bool guest = document->mainSlot != document->localSlot;
  if (copy == CatalogCopy::kCache || !guest || !ReadEntry(document->mainSlot, kind, id, list)) return false;
  StoreKey objectKey;
  // The entry is already in the list, so the answer is true even if this copy fails; only a
  // completed copy raises the counter. Functions that go on to read item data from the local slot
  // depend on the copy made here.
  if (CatalogObjectKey(kind, id, objectKey) &&
      StoreCopyTree(document->mainSlot, objectKey, document->localSlot, objectKey, false))
    ++document->fetchedCatalogObjects;
  return true;
}

bool CatalogLoadItems(DocRecord* document, int16_t kind, const uint8_t* id, ItemList* list) {
  if (!CatalogGetItems(document, kind, id, list)) return false;
  for (int i = 0; i < list->itemCount; ++i) {
    XHandle data = nullptr;
    if (!ReadItemData(document->localSlot, kind, id, list->items[i].type, &data, nullptr)) {
      // Handles read for earlier items are freed before the list is emptied: if the third item
      // fails, the first two are released. On success the list owns them all and the caller
      // disposes of it.
      ItemListDispose(list);
      ItemListClear(list);
      return false;
    }
    list->items[i].data = data;
    list->global[i] = 0;
  }
  return true;
}

namespace {

// One item's data from the local copy; a guest whose local copy lacks the
// object fetches it from the host's copy and reads once more.
bool GetObjectData(DocRecord* document, int16_t kind, const uint8_t* id, uint32_t type, bool global, void** data,
                   int32_t* length) {
  if (ReadItemInto(document->localSlot, kind, id, type, global, data, length)) return true;
  StoreKey entryKey;
  // Only a missing entry leads to a fetch. If the entry is in the local slot but the item is not,
  // the first answer stands. The fetched list itself is not used; the call is made for the tree it
  // copies into the local slot.
  bool guestLacksObject = document->mainSlot != document->localSlot && CatalogEntryKey(kind, id, entryKey) &&
                          !StoreKeyExists(document->localSlot, entryKey);
  ItemList fetched;
  if (!guestLacksObject || !CatalogGetItems(document, kind, id, &fetched)) return false;
  return ReadItemInto(document->localSlot, kind, id, type, global, data, length);
}

}  // namespace

bool CatalogGetObjectData(DocRecord* document, int16_t kind, const uint8_t* id, uint32_t type, XHandle* data,
                          int32_t* length) {
  void* memory = nullptr;
  bool read = GetObjectData(document, kind, id, type, false, &memory, length);
  *data = static_cast<XHandle>(memory);
  return read;
}

bool CatalogGetObjectDataGlobal(DocRecord* document, int16_t kind, const uint8_t* id, uint32_t type,
                                GlobalMemory* data, int32_t* length) {
  return GetObjectData(document, kind, id, type, true, data, length);
}

bool CatalogPutItems(DocRecord* document, int16_t kind, uint8_t* id, ItemList* list, CatalogStore store,
                     ContentIndex index, CatalogCopy copy) {
  const uint8_t* prefix = CatalogKindPrefix(kind);
  if (!prefix) return false;
  int16_t writeSlot = LocalCopySlot(document, copy);
  int16_t countSlot = CountingSlot(document, copy);
  // Must come first: the search for an identical object and the index key below both use the
  // list's checksum.
  ItemListComputeSize(list);
  StoreKey found;
  if (store == CatalogStore::kShare && index == ContentIndex::kKeep &&
      FindIdentical(document->mainSlot, kind, list, found)) {
    CatalogAddRef(document, kind, found, copy);
    KeyCopy(id, found);
    return true;
  }
  ItemList old;
  // The stored object's counts are carried over because its users stay the same, and the change
  // count goes up by one, wrapping from 65535 to 0. The old index key is found by the old
  // checksum, so it has to be removed before that is lost. If the given id has no entry yet,
  // neither branch runs and the object is written under that id with the counts the list brought.
  if (store == CatalogStore::kReplace && id[0] != 0 && ReadEntry(countSlot, kind, id, &old)) {
    list->useCount = old.useCount;
    list->layoutUseCount = old.layoutUseCount;
    list->changeCount = uint16_t(old.changeCount + 1);
    if (RemoveContentEntry(document->mainSlot, kind, old.checksum, id) != kEngineNoErr) return false;
  } else if (store == CatalogStore::kShare || id[0] == 0) {
    list->layoutUseCount = kind == kCatalogLayoutGraphics ? 1 : 0;
    // Ids are drawn from a counter in the main slot, so host and guests share one series. With
    // kShare, an id passed in is overwritten here.
    NodeCursor counter(document->mainSlot, prefix, NodeCursor::Missing::kCreate);
    if (!counter.open() || StoreNextSerial(id, counter.slot()) != kEngineNoErr) return false;
    if (id[0] == 0) return false;
  }
  StoreKey contentKey;
  if (index == ContentIndex::kKeep && ContentKey(kind, list->checksum, id, contentKey) &&
      StorePutKey(document->mainSlot, contentKey) != kEngineNoErr)
    return false;
  if (!WriteObject(writeSlot, kind, id, list)) return false;
  StoreKey objectKey;
  // A guest has written its local slot so far; the finished tree is now copied to the main slot,
  // where counts are kept. On a host both slots are the same and nothing is left to do.
  if (writeSlot != countSlot && CatalogObjectKey(kind, id, objectKey))
    return StoreCopyTree(writeSlot, objectKey, countSlot, objectKey, false);
  return true;
}

bool CatalogAddRef(DocRecord* document, int16_t kind, const uint8_t* id, CatalogCopy copy) {
  int16_t slot = CountingSlot(document, copy);
  ItemList list;
  if (!ReadEntry(slot, kind, id, &list)) return false;
  ++list.useCount;
  if (kind == kCatalogLayoutGraphics) ++list.layoutUseCount;
  return WriteBackEntry(document, slot, kind, id, &list);
}

bool CatalogRelease(DocRecord* document, int16_t kind, const uint8_t* id, bool decrement, CatalogCopy copy) {
  int16_t slot = CountingSlot(document, copy);
  ItemList list;
  if (!ReadEntry(slot, kind, id, &list)) return false;
  uint32_t uses = list.useCount;
  // False covers both a lowered count and a failure. With 3 uses the count becomes 2 and the
  // answer is false; with 1 or 0 the code goes on to delete the object and answers true.
  if (decrement && uses >= 2) {
    --list.useCount;
    if (kind == kCatalogLayoutGraphics && list.layoutUseCount > 0) --list.layoutUseCount;
    // A count that could not be lowered keeps the object a use longer; it is
    // never deleted under a user either way.
    if (!WriteBackEntry(document, slot, kind, id, &list)) return false;
    return false;
  }
  // The index key goes first, so that a delete failing further down cannot leave the index
  // pointing to an object that is gone.
  if (RemoveContentEntry(document->mainSlot, kind, list.checksum, id) != kEngineNoErr) return false;
  StoreKey objectKey;
  CatalogObjectKey(kind, id, objectKey);
  if (IgnoreMissing(StoreDelete(slot, objectKey)) != kEngineNoErr) return false;
  return document->cacheSlot == slot || IgnoreMissing(StoreDelete(document->cacheSlot, objectKey)) == kEngineNoErr;
}

namespace {

bool TakesKindLocks(const DocRecord* document) {
  return document->mainSlot == document->localSlot && document->cacheSlot != document->mainSlot;
}

}  // namespace

bool CatalogLockKind(DocRecord* document, int16_t kind) {
  if (!CatalogKindPrefix(kind)) return false;
  return !TakesKindLocks(document) || HostKeyLock(document, CatalogKindPrefix(kind));
}

void CatalogUnlockKind(DocRecord* document, int16_t kind) {
  // Repeats the test made when locking, so a document that took no lock releases none.
  if (CatalogKindPrefix(kind) && TakesKindLocks(document)) HostKeyUnlock(document, CatalogKindPrefix(kind));
}

bool CatalogAddRefLocked(DocRecord* document, int16_t kind, const uint8_t* id) {
  if (!CatalogLockKind(document, kind)) return false;
  bool added = CatalogAddRef(document, kind, id);
  CatalogUnlockKind(document, kind);
  return added;
}

bool CatalogReleaseLocked(DocRecord* document, int16_t kind, const uint8_t* id, bool decrement, bool* deleted) {
  *deleted = false;
  if (!CatalogLockKind(document, kind)) return false;
  *deleted = CatalogRelease(document, kind, id, decrement);
  CatalogUnlockKind(document, kind);
  return true;
}

bool CatalogSetUseCount(DocRecord* document, int16_t kind, const uint8_t* id, uint32_t uses) {
  ItemList list;
  if (!ReadEntry(document->mainSlot, kind, id, &list)) return false;
  // Only the general count is replaced. The layout use count stays as it was, and setting 0 does
  // not delete the object.
  list.useCount = uses;
  return WriteBackEntry(document, document->mainSlot, kind, id, &list);
}

int CatalogCompareObjects(DocRecord* documentA, DocRecord* documentB, int16_t kind, const uint8_t* idA,
                          const uint8_t* idB) {
  if (documentA == documentB && KeyCompare(idA, idB)) return 0;
  ItemList a, b;
  if (!CatalogGetItems(documentA, kind, idA, &a) || !CatalogGetItems(documentB, kind, idB, &b)) return -2;
  // Different checksums settle that the objects differ, so item data is loaded only when they
  // agree. B's data is read from its local slot, where CatalogGetItems has placed a guest's
  // missing object.
  if (a.checksum == b.checksum) {
    ItemList loaded;
    if (!CatalogLoadItems(documentA, kind, idA, &loaded)) return -2;
    bool equal = ItemsMatch(&loaded, documentB->localSlot, kind, idB, &b);
    ItemListDispose(&loaded);
    if (equal) return 0;
  }
  // Objects of equal size but different content answer -1: 100 bytes against 80 gives 1, while 80
  // against a different 80 gives -1.
  return ItemListTotalSize(&b) < ItemListTotalSize(&a) ? 1 : -1;
}

bool CatalogCopyObject(DocRecord* source, DocRecord* target, int16_t kind, const uint8_t* sourceId,
                       uint8_t* targetId) {
  ItemList list;
  if (!CatalogLoadItems(source, kind, sourceId, &list)) return false;
  // Kinds 0 to 2 may end up as one more use of an equal object in the target. The others always
  // become a new object, because the cleared id makes kReplace draw a fresh one.
  bool shared = kind <= kCatalogContainerData;
  KeyClear(targetId);
  bool stored = CatalogPutItems(target, kind, targetId, &list, shared ? CatalogStore::kShare : CatalogStore::kReplace,
                                shared ? ContentIndex::kKeep : ContentIndex::kNone);
  ItemListDispose(&list);
  return stored;
}

}  // namespace tabulo::core
