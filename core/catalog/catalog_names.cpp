// Names and positions of the named catalog kinds, and the catalog's
// whole-file check and copy.
#include "catalog/catalog_names.h"

#include <cstring>

#include "intl/xintl.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "storage_facade.h"

namespace tabulo::core {

namespace {

// Finds, adds, renames and removes named objects through two nodes kept beside the objects: one
// holds each name under its object's id, the other holds ids under rising numbers that give their
// order. Lookups read the local slot; a guest that finds nothing there copies the whole node from
// the main slot and looks once more. Changes to names and positions go to the main slot first,
// then to a guest's local copy. An object is stored before its name and position, since both
// records need its new id. The check creates missing nodes, and the copy carries kinds 1 and 3 to
// 5 between slots.
constexpr uint8_t kNamesNode = 31;
constexpr uint8_t kPositionsNode = 3;
constexpr uint8_t kObjectsNode = 5;
constexpr uint8_t kContentNode = 1;
constexpr uint8_t kCounterNode = 0;

bool SubKey(int16_t kind, uint8_t node, uint8_t* key) {
  const uint8_t* prefix = CatalogKindPrefix(kind);
  return prefix && KeyJoin2(key, prefix, KeyOfByte(node));
}

bool SubKeyOf(int16_t kind, uint8_t node, const uint8_t* child, uint8_t* key) {
  const uint8_t* prefix = CatalogKindPrefix(kind);
  return prefix && child && child[0] != 0 && KeyJoin3(key, prefix, KeyOfByte(node), child);
}

bool IsGuest(const DocRecord* document) { return document->mainSlot != document->localSlot; }

// A guest's local copy of the names or the positions, taken again from the
// host. Its callers look in the copy afterwards and answer what they find, so
// a copy that could not be taken is shown to the user here.
void RefreshGuestCopy(DocRecord* document, int16_t kind, uint8_t node) {
  StoreKey key;
  if (IsGuest(document) && SubKey(kind, node, key))
    ShowStoreFailure(StoreCopyTreeStatus(document->mainSlot, key, document->localSlot, key, false),
                     document->localSlot);
}

bool ScanNames(int16_t slot, int16_t kind, const uint8_t* name, uint8_t* id) {
  StoreKey namesKey, key;
  if (!SubKey(kind, kNamesNode, namesKey)) return false;
  NodeCursor names(slot, namesKey);
  if (!names.open()) return false;
  // The asked name is folded as the stored ones are, so that a name with
  // runs of blanks finds its object and cannot be given to a second one.
  uint8_t asked[256];
  // Names are counted text, so the length byte is copied too. The folding works on copies, which
  // leaves both the caller's name and the stored one as they were written. Names are keyed by id,
  // so finding one means reading them in turn.
  std::memcpy(asked, name, size_t(name[0]) + 1);
  ChangeCaseCollapseBlanks(asked);
  uint8_t stored[256];
  StoreSeekFirst(names.slot());
  while (StoreNext(names.slot(), key, stored)) {
    ChangeCaseCollapseBlanks(stored);
    if (XEqualString(stored, asked, false, true)) {
      KeyCopy(id, key);
      return true;
    }
  }
  return false;
}

// Walks the position list: the callback sees each 0-based position, its key
// and the id it holds, and answers true to stop.
template <typename Visit>
bool WalkPositions(int16_t slot, int16_t kind, Visit visit) {
  StoreKey positionsKey, key;
  if (!SubKey(kind, kPositionsNode, positionsKey)) return false;
  NodeCursor positions(slot, positionsKey);
  if (!positions.open()) return false;
  uint8_t id[256];
  int32_t index = 0;
  StoreSeekFirst(positions.slot());
  while (StoreNext(positions.slot(), key, id)) {
    // True means the callback stopped the walk; false means it reached the end or there was no
    // list. The key and id buffers are reused at each step, so a callback must copy what it wants
    // to keep.
    if (visit(index, key, id)) return true;
    ++index;
  }
  return false;
}

// The slots a named object's owner writes: the main slot, and a guest's local
// copy too. Answers the first failed write's error; a copy is not written
// when the one before it failed.
template <typename Write>
[[nodiscard]] int16_t WriteToCopies(DocRecord* document, Write write) {
  if (int16_t error = write(document->mainSlot)) return error;
  return IsGuest(document) ? write(document->localSlot) : int16_t(kEngineNoErr);
}

bool NameTakenByOther(DocRecord* document, int16_t kind, const uint8_t* name, const uint8_t* id) {
  StoreKey other;
  // A rename passes its own id, so an object may take its present name again, for instance in
  // other letter case. An add passes null, and then any object with the name counts.
  return CatalogFindByName(document, kind, name, other) && !(id && KeyCompare(other, id));
}

bool CheckNode(int16_t slot, int16_t kind, uint8_t node, bool noCreate, bool* existed) {
  StoreKey key;
  if (!SubKey(kind, node, key)) return false;
  *existed = StoreKeyExists(slot, key);
  // The answer tells whether the node can be used, while `existed` tells whether it was there
  // before. CatalogCheckKinds needs the difference to know that a position list has just been made
  // and must be filled.
  if (*existed) return true;
  if (noCreate) return false;
  NodeCursor made(slot, key, NodeCursor::Missing::kCreate);
  return made.open();
}

// A missing position list rebuilt from the stored objects' ids in key order;
// false when an entry could not be written.
[[nodiscard]] bool RebuildPositions(int16_t slot, int16_t kind) {
  StoreKey objectsKey, positionsKey, id, number;
  if (!SubKey(kind, kObjectsNode, objectsKey) || !SubKey(kind, kPositionsNode, positionsKey)) return true;
  NodeCursor objects(slot, objectsKey);
  NodeCursor positions(slot, positionsKey, NodeCursor::Missing::kCreate);
  // The list is created before the objects are looked at, so a kind without objects still gets an
  // empty one. Three stored objects get the numbers 0, 1 and 2.
  if (!positions.open()) return false;
  if (!objects.open()) return true;
  uint32_t n = 0;
  for (bool more = objects.First(id); more; more = objects.Next(id))
    if (StorePut(positions.slot(), KeyFromLong(number, n++), id) != kEngineNoErr) return false;
  return true;
}

// Graphics used by layouts, each copied with its content index entry and
// with only its layout uses counted.
bool CopyLayoutGraphics(int16_t source, int16_t target) {
  StoreKey objectsKey, id, key;
  const int16_t kind = kCatalogLayoutGraphics;
  SubKey(kind, kCounterNode, key);
  // The id counter goes along so that ids drawn later in the target do not repeat those of the
  // copied objects.
  if (!StoreCopyTree(source, key, target, key, false)) return false;
  if (!SubKey(kind, kObjectsNode, objectsKey)) return false;
  NodeCursor objects(source, objectsKey);
  if (!objects.open()) return true;
  bool copied = true;
  for (bool more = objects.First(id); more; more = objects.Next(id)) {
    uint8_t value[256];
    ItemList entry;
    if (!CatalogEntryKey(kind, id, key) || !StoreGet(source, key, value) ||
        !ItemListFromEntry(value, value[0] + 1, &entry) || entry.layoutUseCount == 0)
      continue;
    CatalogObjectKey(kind, id, key);
    // The copy stands before the && so that it runs even after an earlier failure; one object that
    // fails does not keep the others from being tried.
    copied = StoreCopyTree(source, key, target, key, false) && copied;
    // The tree copy brought the source's entry with it, so the changed entry has to be written
    // afterwards. With 5 uses, 2 of them by layouts, the target's object gets a use count of 2.
    entry.useCount = entry.layoutUseCount;
    ItemListToEntry(&entry, value);
    CatalogEntryKey(kind, id, key);
    if (StorePut(target, key, value) != kEngineNoErr) return false;
    StoreKey sum, contentKey;
    KeyFromLong(sum, entry.checksum);
    KeyJoin4(contentKey, CatalogKindPrefix(kind), KeyOfByte(kContentNode), sum, id);
    // The index key is written only if the source has one, so an object stored outside the index
    // stays outside it.
    if (StoreKeyExists(source, contentKey) && StorePutKey(target, contentKey) != kEngineNoErr) return false;
  }
  return copied;
}

NodeCursor OpenKindNode(DocRecord* document, int16_t kind, uint8_t node, CatalogCopy copy) {
  StoreKey key;
  if (!SubKey(kind, node, key)) return NodeCursor::None();
  int16_t slot = copy == CatalogCopy::kCache ? document->cacheSlot : document->localSlot;
  // Opening creates a missing node, so even a caller that only wants to read may add an empty one.
  return NodeCursor(slot, key, NodeCursor::Missing::kCreate);
}

}  // namespace

NodeCursor CatalogOpenObjects(DocRecord* document, int16_t kind, CatalogCopy copy) {
  return OpenKindNode(document, kind, kObjectsNode, copy);
}
NodeCursor CatalogOpenIds(DocRecord* document, int16_t kind, CatalogCopy copy) {
  return OpenKindNode(document, kind, kPositionsNode, copy);
}
NodeCursor CatalogOpenNames(DocRecord* document, int16_t kind, CatalogCopy copy) {
  return OpenKindNode(document, kind, kNamesNode, copy);
}

void ChangeCaseCollapseBlanks(uint8_t* text) {
  XIUChangeCase(text + 1, text[0], 0, 0, kXCaseUpper);
  // `out` never passes `i`, so the text can be packed in place. "A  b " becomes "A B" and its
  // length drops from 5 to 3. A leading run shrinks to one blank, and text of blanks alone ends up
  // empty.
  int out = 0;
  for (int i = 1; i <= text[0]; ++i) {
    if (text[i] == ' ' && out > 0 && text[out] == ' ') continue;
    text[++out] = text[i];
  }
  if (out > 0 && text[out] == ' ') --out;
  text[0] = uint8_t(out);
}

bool CatalogFindByName(DocRecord* document, int16_t kind, const uint8_t* name, uint8_t* id) {
  KeyClear(id);
  if (!CatalogLockKind(document, kind)) return false;
  bool found = ScanNames(document->localSlot, kind, name, id);
  // The lock covers only the first scan. The refresh below is reached by guests alone, and they
  // take no kind lock.
  CatalogUnlockKind(document, kind);
  if (found) return true;
  if (!IsGuest(document)) return false;
  RefreshGuestCopy(document, kind, kNamesNode);
  return ScanNames(document->localSlot, kind, name, id);
}

bool CatalogGetNameEntry(int16_t slot, int16_t kind, const uint8_t* id, uint8_t* name) {
  name[0] = 0;
  StoreKey key;
  return SubKeyOf(kind, kNamesNode, id, key) && StoreGet(slot, key, name);
}

bool CatalogGetNameEntryEx(DocRecord* document, int16_t kind, const uint8_t* id, uint8_t* name) {
  if (CatalogGetNameEntry(document->localSlot, kind, id, name)) return true;
  if (!IsGuest(document)) return false;
  RefreshGuestCopy(document, kind, kNamesNode);
  return CatalogGetNameEntry(document->localSlot, kind, id, name);
}

bool CatalogIdAtPosition(DocRecord* document, int16_t kind, int32_t n, uint8_t* id) {
  KeyClear(id);
  auto find = [&](int16_t slot) {
    return WalkPositions(slot, kind, [&](int32_t index, const uint8_t*, const uint8_t* value) {
      // `n` counts from 1 while the walk counts from 0, so n = 1 takes the first entry and 0 or
      // less finds nothing. CatalogPositionOfId answers from 0: the id found here with n = 3 has
      // position 2 there.
      if (index + 1 != n) return false;
      KeyCopy(id, value);
      return true;
    });
  };
  if (find(document->localSlot)) return true;
  if (!IsGuest(document)) return false;
  RefreshGuestCopy(document, kind, kPositionsNode);
  return find(document->localSlot);
}

int32_t CatalogPositionOfId(DocRecord* document, int16_t kind, CatalogCopy copy, const uint8_t* id) {
  int32_t position = -1;
  auto find = [&](int16_t slot) {
    return WalkPositions(slot, kind, [&](int32_t index, const uint8_t*, const uint8_t* value) {
      if (!KeyCompare(value, id)) return false;
      position = index;
      return true;
    });
  };
  int16_t slot = copy == CatalogCopy::kCache ? document->cacheSlot : document->localSlot;
  // The cache is searched once, without a refresh, and -1 stands for an id that is not listed.
  if (find(slot) || copy == CatalogCopy::kCache || !IsGuest(document)) return position;
  RefreshGuestCopy(document, kind, kPositionsNode);
  find(slot);
  return position;
}

bool CatalogAddNamedObject(DocRecord* document, int16_t kind, const uint8_t* name, ItemList* list, uint8_t* id) {
  KeyClear(id);
  // Tested before anything is stored, so a refused name leaves no object behind.
  if (name[0] == 0 || NameTakenByOther(document, kind, name, nullptr)) return false;
  if (!CatalogPutItems(document, kind, id, list, CatalogStore::kReplace, ContentIndex::kNone)) return false;
  int32_t last = -1;
  StoreKey lastKey;
  KeyFromLong(lastKey, 0);
  // The callback never stops the walk, so afterwards `lastKey` holds the key of the last entry.
  WalkPositions(document->mainSlot, kind, [&](int32_t index, const uint8_t* key, const uint8_t*) {
    last = index;
    KeyCopy(lastKey, key);
    return false;
  });
  StoreKey number, positionKey, nameKey;
  // Numbering goes on from the last key and not from the number of entries. With keys 0, 1 and 4
  // the new one is 5; using the count 3 would place the object before the last one.
  KeyFromLong(number, last < 0 ? 0 : KeyToLong(lastKey) + 1);
  if (!SubKeyOf(kind, kPositionsNode, number, positionKey) || !SubKeyOf(kind, kNamesNode, id, nameKey)) return false;
  return WriteToCopies(document, [&](int16_t slot) {
           if (int16_t error = StorePut(slot, positionKey, id)) return error;
           return StorePut(slot, nameKey, name);
         }) == kEngineNoErr;
}

bool CatalogAddCustomValueList(DocRecord* document, const uint8_t* name, const std::string& values, uint8_t* id) {
  constexpr int32_t kDefinitionBytes = 40;
  KeyClear(id);
  XHandle definition = _XNewHandle(kDefinitionBytes);
  XHandle text = _XNewHandle(int32_t(values.size()));
  if (definition == nullptr || text == nullptr) {
    if (definition != nullptr) XDisposeHandle(definition);
    if (text != nullptr) XDisposeHandle(text);
    return false;
  }
  std::memset(*definition, 0, kDefinitionBytes);
  if (!values.empty()) std::memcpy(*text, values.data(), values.size());
  ItemList list;
  ItemListClear(&list);
  // A handle belongs to the list once it is added, and one that was not taken is freed here.
  // ItemListDispose below frees the rest, whether or not the object was made.
  if (!ItemListAdd(&list, FourCharCode("VDEF"), definition, false)) XDisposeHandle(definition);
  if (!ItemListAdd(&list, FourCharCode("LIST"), text, false)) XDisposeHandle(text);
  const bool made = CatalogAddNamedObject(document, kCatalogValueLists, name, &list, id);
  ItemListDispose(&list);
  return made;
}

bool CatalogRenameObject(DocRecord* document, int16_t kind, const uint8_t* id, const uint8_t* name) {
  StoreKey nameKey, entryKey;
  // The entry must exist in the main slot, so that no name is written for an object that is not
  // there. The name is keyed by id, so writing it replaces the old one while id and position stay.
  if (name[0] == 0 || !SubKeyOf(kind, kNamesNode, id, nameKey) || !CatalogEntryKey(kind, id, entryKey) ||
      !StoreKeyExists(document->mainSlot, entryKey) || NameTakenByOther(document, kind, name, id))
    return false;
  return WriteToCopies(document, [&](int16_t slot) { return StorePut(slot, nameKey, name); }) == kEngineNoErr;
}

bool CatalogRemoveNamedObject(DocRecord* document, int16_t kind, const uint8_t* id) {
  StoreKey nameKey, positionKey, number;
  if (!SubKeyOf(kind, kNamesNode, id, nameKey)) return false;
  // Positions are keyed by number, so the number has to be found from the id before it can be
  // deleted. The one found in the main slot is used for a guest's local copy too.
  bool placed = WalkPositions(document->mainSlot, kind, [&](int32_t, const uint8_t* key, const uint8_t* value) {
    if (!KeyCompare(value, id)) return false;
    KeyCopy(number, key);
    return true;
  });
  // Deletes the object whatever its use count. Name and position are removed even if this answers
  // false, which clears what may remain of an object already gone; the result still reports the
  // failure.
  bool removed = CatalogRelease(document, kind, id, false);
  int16_t deleted = WriteToCopies(document, [&](int16_t slot) {
    if (int16_t error = IgnoreMissing(StoreDelete(slot, nameKey))) return error;
    if (placed && SubKeyOf(kind, kPositionsNode, number, positionKey))
      return IgnoreMissing(StoreDelete(slot, positionKey));
    return int16_t(kEngineNoErr);
  });
  return removed && deleted == kEngineNoErr;
}

bool CatalogCheckKinds(DocRecord* document) {
  document->fetchedCatalogObjects = 0;
  // A guest creates nodes in its own local copy, so a read-only document holds back only one whose
  // main and local slots are the same.
  bool noCreate = !IsGuest(document) && document->readOnly;
  int16_t slot = document->localSlot;
  bool existed = false;
  // Kinds 0 to 2 share one prefix, so checking kind 2 covers all three.
  for (int16_t kind = kCatalogContainerData; kind <= kCatalogValueLists; ++kind) {
    if (!CheckNode(slot, kind, kObjectsNode, noCreate, &existed)) return false;
    if (kind < kCatalogRelationships) continue;
    if (!CheckNode(slot, kind, kPositionsNode, noCreate, &existed)) return false;
    // `existed` still speaks of the position list here; the names check that follows overwrites
    // it, so the order matters.
    if (!existed && !RebuildPositions(slot, kind)) return false;
    if (!CheckNode(slot, kind, kNamesNode, noCreate, &existed)) return false;
  }
  return true;
}

bool CatalogCopyKinds(int16_t source, int16_t target) {
  bool copied = CopyLayoutGraphics(source, target);
  // These kinds are copied with everything below their prefix, so counters, names and positions
  // come along. A failure is remembered but does not stop the remaining kinds.
  for (int16_t kind : {kCatalogFileReferences, kCatalogRelationships, kCatalogValueLists})
    copied = StoreCopyTree(source, CatalogKindPrefix(kind), target, CatalogKindPrefix(kind), false) && copied;
  return copied;
}

}  // namespace tabulo::core
