// The library objects of a recovered file and the tally of their uses
// (recovery_library.h).
#include "recovery_library.h"

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "storage_facade.h"
#include "store_entries.h"
#include "store_key.h"

namespace tabulo::documents {
namespace {

using core::NodeCursor;

// The work area " Lib": one segment made of the name behind its blank.
const uint8_t kTallyKey[] = {4, 3, 'L', 'i', 'b'};
// The first two lead from the library catalog to an object's entry record: node 5 holds the
// objects by id, and sub-key 1 below an object holds its entry. The third is a sibling of node 5.
constexpr uint8_t kObjectsNode = 5, kEntrySubKey = 1, kContentIndexNode = 1;
constexpr uint8_t kLongestId = 5;

// A tally: three filler bytes, then the references from records and those
// from layouts, each 32 bits in the machine's order, behind the length byte.
struct Tally {
  uint32_t records = 0;
  uint32_t layouts = 0;
};
// Three filler bytes and two counts of four bytes: 3 + 4 + 4 = 11, the length byte not included.
constexpr uint8_t kTallyBytes = 11;

// Leaves `tally` as it was when nothing is stored or the length differs, so a caller's zeros stand
// for an object not yet counted.
bool ReadTally(int16_t node, const uint8_t* id, Tally* tally) {
  uint8_t value[256] = {};
  if (!core::StoreGet(node, id, value) || value[0] != kTallyBytes) return false;
  std::memcpy(&tally->records, value + 4, 4);
  std::memcpy(&tally->layouts, value + 8, 4);
  return true;
}

int16_t WriteTally(int16_t node, const uint8_t* id, const Tally& tally) {
  uint8_t value[1 + kTallyBytes] = {kTallyBytes};
  std::memcpy(value + 4, &tally.records, 4);
  std::memcpy(value + 8, &tally.layouts, 4);
  return core::StorePut(node, id, value);
}

bool IsObjectId(const uint8_t* id) { return id[0] >= 1 && id[0] <= kLongestId && core::KeyIsSerial(id); }

bool ReadEntry(int16_t objects, const uint8_t* id, core::ItemList* list) {
  NodeCursor object(objects, id);
  uint8_t entry[256] = {};
  // The size passed on takes in the length byte, hence the + 1.
  return object.open() && core::StoreGet(object.slot(), core::KeyOfByte(kEntrySubKey), entry) &&
         core::ItemListFromEntry(entry, entry[0] + 1, list);
}

}  // namespace

LibraryTally::LibraryTally(int16_t slot)
    : fSlot(slot),
      fObjects(NodeCursor::None()),
      fTally(NodeCursor::None()) {
  NodeCursor library(slot, core::CatalogKindPrefix(core::kCatalogDataObjects), NodeCursor::Missing::kCreate);
  fObjects = NodeCursor(library.slot(), core::KeyOfByte(kObjectsNode), NodeCursor::Missing::kCreate);
  // A tally left from before would count its objects twice.
  fRefused = IgnoreMissing(core::StoreDelete(slot, kTallyKey));
  // Stays closed after a refused delete. Count then does nothing and CheckCatalog returns true
  // without touching the catalog, so a caller has to ask refused() as well.
  if (fRefused == 0) fTally = NodeCursor(slot, kTallyKey, NodeCursor::Missing::kCreate);
}

bool LibraryTally::Exists(const uint8_t* id) {
  core::ItemList list;
  return fObjects.open() && IsObjectId(id) && ReadEntry(fObjects.slot(), id, &list);
}

// Does not test that the object exists; callers ask Exists first. A first layout reference stores
// records 0, layouts 1, and a record reference after it makes that 1 and 1.
void LibraryTally::Count(const uint8_t* id, bool layout) {
  if (!fTally.open()) return;
  Tally tally;
  ReadTally(fTally.slot(), id, &tally);
  ++(layout ? tally.layouts : tally.records);
  int16_t error = WriteTally(fTally.slot(), id, tally);
  // The first error is kept, since a later write that succeeds does not make up for the lost
  // count.
  if (fRefused == 0) fRefused = error;
}

bool LibraryTally::CheckCatalog(const std::function<bool()>& poll) {
  if (!fObjects.open() || !fTally.open()) return true;
  if (fRefused != 0) return false;
  struct Kept {
    core::StoreKey id;
    uint32_t checksum;
  };
  std::vector<Kept> kept;
  for (const StoreEntry& entry : StoreEntries(fObjects.slot())) {
    if (!poll()) return false;
    core::ItemList list;
    Tally tally;
    // The id is tested before it is used to open a node, and the tally is read last: an object
    // without one was never counted.
    const bool sound = entry.subTree && IsObjectId(entry.key) && ReadEntry(fObjects.slot(), entry.key, &list) &&
                       ReadTally(fTally.slot(), entry.key, &tally);
    if (!sound) {
      // Malformed, without its entry, or referred to by nothing.
      fRefused = IgnoreMissing(core::StoreDelete(fObjects.slot(), entry.key));
      if (fRefused != 0) return false;
      continue;
    }
    // With 3 references from records and 2 from layouts, the use count is 5 and the layout count
    // 2.
    list.useCount = tally.records + tally.layouts;
    list.layoutUseCount = tally.layouts;
    uint8_t record[core::kEntryRecordLimit];
    core::ItemListToEntry(&list, record);
    NodeCursor object(fObjects.slot(), entry.key);
    fRefused = core::StorePut(object.slot(), core::KeyOfByte(kEntrySubKey), record);
    if (fRefused != 0) return false;
    Kept one;
    core::KeyCopy(one.id, entry.key);
    one.checksum = list.checksum;
    kept.push_back(one);
  }
  // The index of the objects' contents, by their checksums.
  NodeCursor library(fSlot, core::CatalogKindPrefix(core::kCatalogDataObjects));
  if (!library.open()) return true;
  fRefused = IgnoreMissing(core::StoreDelete(library.slot(), core::KeyOfByte(kContentIndexNode)));
  if (fRefused != 0) return false;
  NodeCursor index(library.slot(), core::KeyOfByte(kContentIndexNode), NodeCursor::Missing::kCreate);
  // Each key joins the checksum and the object's id, so two objects with equal checksums still get
  // an entry each.
  for (const Kept& object : kept) {
    core::StoreKey sum, key;
    core::KeyFromLong(sum, object.checksum);
    if (core::KeyJoin2(key, sum, object.id)) fRefused = core::StorePutKey(index.slot(), key);
    if (fRefused != 0) return false;
  }
  return true;
}

// The cursors are let go before the node below them is deleted. The error goes to the caller alone
// and does not show in refused().
int16_t LibraryTally::Drop() {
  fTally = NodeCursor::None();
  fObjects = NodeCursor::None();
  return IgnoreMissing(core::StoreDelete(fSlot, kTallyKey));
}

}  // namespace tabulo::documents
