// The scripts and steps list models over the document's script catalog.
#include "script_list_models.h"

#include <algorithm>
#include <cstring>

#include "catalog/catalog.h"
#include "node_cursor.h"
#include "sharing/guest_locks.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace tabulo::core;

// Key bytes are unique just within their level: 5 is the entries node under the area but the steps
// node under an entry, and 17 is the area itself but the flags key of an entry.
constexpr uint8_t kScriptsArea = 17, kMenuIndex = 1, kChangedSet = 2, kOrderList = 3, kEntries = 5;
constexpr uint8_t kNameKey = 1, kCountKey = 2, kCountSubKey = 5, kStepsKey = 5, kItemsKey = 7, kFlagsKey = 17;
constexpr uint8_t kImportArea = 254;
constexpr uint32_t kInMenuBit = 0x1;
constexpr size_t kMaxRowText = 255;

int16_t ScriptSlot(DocRecord* document) { return document->mainSlot; }

// [17][part]
void AreaPath(uint8_t* path, uint8_t part) { KeyJoin2(path, KeyOfByte(kScriptsArea), KeyOfByte(part)); }
// [17][5][id] and [17][5][id][sub]
void EntryPath(uint8_t* path, const uint8_t* id) { KeyJoin3(path, KeyOfByte(kScriptsArea), KeyOfByte(kEntries), id); }
// The destination is a bare pointer, so the caller must pass a whole StoreKey with room for the
// appended part.
void EntryPath(uint8_t* path, const uint8_t* id, uint8_t sub) {
  EntryPath(path, id);
  KeyAppend(path, KeyOfByte(sub));
}

uint16_t Big16(const uint8_t* at) { return uint16_t(at[0] << 8 | at[1]); }

[[nodiscard]] int16_t BumpChangeCount(DocRecord* document, const uint8_t* id) {
  StoreKey path;
  EntryPath(path, id, kCountKey);
  KeyAppend(path, KeyOfByte(kCountSubKey));
  uint8_t bytes[kMaxStoreData] = {};
  uint16_t length = 0;
  uint16_t count = 0;
  if (StoreGetData(ScriptSlot(document), path, bytes, &length) && length == 4 && bytes[0] == 2) count = Big16(bytes + 2);
  StoreKey number;
  KeyFromNumber(number, uint16_t(count + 1));
  return StorePut(ScriptSlot(document), path, number);
}

// The mark goes to the scratch slot, not to the slot that holds the script, and consists of the
// key alone without a value. Marking the same script again names the same key.
[[nodiscard]] int16_t MarkScriptChanged(DocRecord* document, const uint8_t* id) {
  StoreKey path;
  AreaPath(path, kChangedSet);
  KeyAppend(path, id);
  return StorePutKey(document->scratchSlot, path);
}

// A script's change: counted in its entry and marked in the changed set.
[[nodiscard]] int16_t NoteScriptChanged(DocRecord* document, const uint8_t* id) {
  // The mark comes first, so a refused mark leaves the change count in the entry untouched.
  if (int16_t error = MarkScriptChanged(document, id)) return error;
  return BumpChangeCount(document, id);
}

// Stores the name as a Pascal string: a length byte, then the bytes. One length byte can say no
// more than 255, so a longer name is cut there, by bytes. Counting the change and renewing the
// menu index are left to the callers.
[[nodiscard]] int16_t PutScriptName(DocRecord* document, const uint8_t* id, const std::string& name) {
  StoreKey path;
  EntryPath(path, id, kNameKey);
  uint8_t value[256];
  value[0] = uint8_t(std::min<size_t>(name.size(), 255));
  std::memcpy(value + 1, name.data(), value[0]);
  return StorePut(ScriptSlot(document), path, value);
}

// The menu index follows the order list: one entry per listed script.
[[nodiscard]] int16_t RebuildMenuIndex(DocRecord* document) {
  StoreKey path;
  AreaPath(path, kMenuIndex);
  // The old index is dropped whole before it is written again; otherwise entries of scripts since
  // removed or renumbered would stay beside the new ones. An index that was not there is no error.
  if (int16_t error = IgnoreMissing(StoreDelete(ScriptSlot(document), path))) return error;
  NodeCursor index(ScriptSlot(document), path, NodeCursor::Missing::kCreate);
  if (!index.open()) return index.error();
  // Order, flags and names are all read back from the store, so a caller must have written them
  // before it asks for the rebuild.
  std::vector<ScriptKey> order = StoredScriptOrder(document);
  for (size_t position = 0; position < order.size(); ++position) {
    int32_t flags = ScriptFlags(document, order[position].data());
    std::string name = ScriptName(document, order[position].data());
    uint8_t value[256];
    value[0] = uint8_t(std::min<size_t>(name.size(), 255));
    std::memcpy(value + 1, name.data(), value[0]);
    StoreKey number;
    // The low bit carries the menu mark: the script at position 2 gets number 5 when it is in the
    // menu and 4 when not. The test for flags above 0 matters because unreadable flags come back
    // as -1, whose lowest bit is set and would pass for a menu mark.
    KeyFromNumber(number, uint16_t(position * 2 + (flags > 0 && (flags & kInMenuBit) ? 1 : 0)));
    if (int16_t error = StorePut(index.slot(), number, value)) return error;
  }
  return kEngineNoErr;
}

// Replaces the stored order with these ids, numbered from 0. The old list is deleted first, since
// going from five scripts to three would otherwise leave numbers 3 and 4 behind. The menu index is
// not touched here, so callers rebuild it afterwards.
[[nodiscard]] int16_t WriteOrder(DocRecord* document, const std::vector<ScriptKey>& ids) {
  StoreKey path;
  AreaPath(path, kOrderList);
  if (int16_t error = IgnoreMissing(StoreDelete(ScriptSlot(document), path))) return error;
  NodeCursor order(ScriptSlot(document), path, NodeCursor::Missing::kCreate);
  if (!order.open()) return order.error();
  for (size_t n = 0; n < ids.size() && n < 0xFFFF; ++n) {
    StoreKey number;
    KeyFromNumber(number, uint16_t(n));
    if (int16_t error = StorePut(order.slot(), number, ids[n].data())) return error;
  }
  return kEngineNoErr;
}

}  // namespace

// A step that refers to another file holds a use of the stored reference.
void ReleaseStepFileRef(DocRecord* document, const ScriptStep& step) {
  // The reference is a length-prefixed key at the start of the second block, byte 22 of the
  // record. A length of 0 or above 6 names no usable key, and such a step is passed over without
  // releasing anything.
  if (!(step.flags() & kStepFileRef)) return;
  const uint8_t* reference = step.record.data() + 22;
  if (reference[0] == 0 || reference[0] > 6) return;
  CatalogRelease(document, kCatalogFileReferences, reference, true);
}

// Counterpart of ReleaseStepFileRef with the same tests, so both skip the same steps. A step with
// nothing to count answers true; false comes just from a refused CatalogAddRef.
bool RetainStepFileRef(DocRecord* document, const ScriptStep& step) {
  const uint8_t* reference = step.record.data() + 22;
  if (!(step.flags() & kStepFileRef) || reference[0] == 0 || reference[0] > 6) return true;
  return CatalogAddRef(document, kCatalogFileReferences, reference);
}

// The unused tail stays zero, which lets two ids be compared as whole arrays, as Fill does. A key
// of length 3 copies 4 bytes and leaves 3 zeros; a key of length 9 copies 7 bytes and has its
// length set to 6, so the length never points past the array.
ScriptKey ToScriptKey(const uint8_t* key) {
  ScriptKey out{};
  std::memcpy(out.data(), key, std::min<size_t>(size_t(key[0]) + 1, out.size()));
  if (out[0] > 6) out[0] = 6;
  return out;
}

int ListItemImage(int column) { return column == 0 ? 0 : -2; }

// With size 5 the text "Script" arrives as "Scri" plus the zero, and 4 is returned. A null buffer
// or a size of 0 or less writes nothing, not even the terminator.
int CopyItemText(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  int length = int(std::min<size_t>(text.size(), size_t(size - 1)));
  std::memcpy(buffer, text.data(), size_t(length));
  buffer[length] = 0;
  return length;
}

// Both the name and the steps node must be there; an entry holding just one of them counts as
// missing. A script without steps still passes, because its empty steps node exists.
bool ScriptExists(DocRecord* document, const uint8_t* id) {
  StoreKey name, steps;
  EntryPath(name, id, kNameKey);
  EntryPath(steps, id, kStepsKey);
  return id[0] > 0 && StoreKeyExists(ScriptSlot(document), name) && StoreKeyExists(ScriptSlot(document), steps);
}

std::string ScriptName(DocRecord* document, const uint8_t* id) {
  StoreKey path;
  EntryPath(path, id, kNameKey);
  uint8_t value[kMaxStoreData] = {};
  if (!StoreGet(ScriptSlot(document), path, value)) return std::string();
  return std::string(reinterpret_cast<const char*>(value + 1), value[0]);
}

// A readable value is exactly four bytes starting with 3. The word is 16 bits wide, so real flags
// lie between 0 and 65535 and -1 cannot be mistaken for one of them.
int32_t ScriptFlags(DocRecord* document, const uint8_t* id) {
  StoreKey path;
  EntryPath(path, id, kFlagsKey);
  uint8_t bytes[kMaxStoreData] = {};
  uint16_t length = 0;
  if (!StoreGetData(ScriptSlot(document), path, bytes, &length) || length != 4 || bytes[0] != 3) return -1;
  return Big16(bytes + 2);
}

// Unreadable flags are taken as 0, so this also repairs an entry without them. Stored flags 0x0006
// become 0x0007 when the script enters the menu and go back to 0x0006 when it leaves, the value
// bytes then being 3, 0, 0, 6. The menu index is left to the caller.
int16_t DefineScript(DocRecord* document, const uint8_t* id, bool inMenu) {
  int32_t flags = std::max<int32_t>(ScriptFlags(document, id), 0);
  flags = (flags & ~int32_t(kInMenuBit)) | (inMenu ? int32_t(kInMenuBit) : 0);
  const uint8_t bytes[4] = {3, 0, uint8_t(flags >> 8), uint8_t(flags)};
  StoreKey path;
  EntryPath(path, id, kFlagsKey);
  if (int16_t error = StorePutData(ScriptSlot(document), path, bytes, 4)) return error;
  return NoteScriptChanged(document, id);
}

// A missing order list and an empty one both give an empty result; RestoreScriptLists therefore
// tests the key itself. Values whose length is not 1 to 6 are skipped, as they cannot be script
// ids.
std::vector<ScriptKey> StoredScriptOrder(DocRecord* document) {
  std::vector<ScriptKey> ids;
  StoreKey path, number;
  AreaPath(path, kOrderList);
  NodeCursor order(ScriptSlot(document), path);
  if (!order.open()) return ids;
  uint8_t value[kMaxStoreData];
  StoreSeekFirst(order.slot());
  while (StoreNext(order.slot(), number, value))
    if (value[0] > 0 && value[0] < 7) ids.push_back(ToScriptKey(value));
  return ids;
}

int16_t RebuildScriptMenuIndex(DocRecord* document) { return RebuildMenuIndex(document); }

// The entry is completed before the order names it, and the menu index comes last because it reads
// the order, the name and the flags. The id is handed out at the very end, so a failure on the way
// leaves it empty.
int16_t CreateScript(DocRecord* document, const std::string& name, bool inMenu, ScriptKey* made) {
  *made = ScriptKey{};
  StoreKey area, id = {0};
  KeyFromByte(area, kScriptsArea);
  NodeCursor root(ScriptSlot(document), area, NodeCursor::Missing::kCreate);
  if (!root.open()) return root.error();
  if (int16_t error = StoreNextSerial(id, root.slot())) return error;
  if (int16_t error = PutScriptName(document, id, name)) return error;
  StoreKey path;
  EntryPath(path, id, kStepsKey);
  {
    // Opening the cursor with kCreate is what makes the empty steps node. Without it ScriptExists
    // would deny a script that has no steps yet, and DeleteSelectedRows would refuse to delete it.
    NodeCursor steps(ScriptSlot(document), path, NodeCursor::Missing::kCreate);
    if (!steps.open()) return steps.error();
  }
  if (int16_t error = DefineScript(document, id, inMenu)) return error;
  std::vector<ScriptKey> order = StoredScriptOrder(document);
  order.push_back(ToScriptKey(id));
  if (int16_t error = WriteOrder(document, order)) return error;
  if (int16_t error = RebuildMenuIndex(document)) return error;
  *made = ToScriptKey(id);
  return kEngineNoErr;
}

// The name must be stored before the rebuild, which reads it back from the entry to fill the
// index.
int16_t RenameScript(DocRecord* document, const uint8_t* id, const std::string& name) {
  if (int16_t error = PutScriptName(document, id, name)) return error;
  if (int16_t error = NoteScriptChanged(document, id)) return error;
  return RebuildMenuIndex(document);
}

// CreateScript first makes a complete empty script, already listed and indexed, and the parts of
// the source are then copied into its entry. The step records hold the keys of their texts, and
// these still fit because the texts are copied with their keys under the new id.
int16_t DuplicateScript(DocRecord* document, const uint8_t* id, const std::string& name, ScriptKey* made) {
  const int32_t flags = ScriptFlags(document, id);
  if (int16_t error = CreateScript(document, name, flags > 0 && (flags & kInMenuBit), made)) return error;
  // The steps, their texts and each kept setting: page setup [2], find
  // requests [6], sort order [10], import [11] and export [12] settings.
  for (uint8_t part : {kStepsKey, kItemsKey, uint8_t(2), uint8_t(6), uint8_t(10), uint8_t(11), uint8_t(12)}) {
    StoreKey from, to;
    EntryPath(from, id, part);
    EntryPath(to, made->data(), part);
    // A part the source does not have is skipped, not treated as a failure.
    if (!StoreKeyExists(ScriptSlot(document), from)) continue;
    if (!StoreCopyTree(ScriptSlot(document), from, ScriptSlot(document), to, false)) {
      *made = ScriptKey{};
      return kErrDamagedPath;
    }
  }
  // The copied records name the same stored references as the source. Without a use of their own,
  // deleting one of the two scripts would give back the use the other still relies on.
  for (const ScriptStep& step : ReadScriptSteps(document, made->data()))
    if (!RetainStepFileRef(document, step)) return kErrDamagedPath;
  // CreateScript noted a change before the steps were there; this one covers the copied content.
  return NoteScriptChanged(document, made->data());
}

// Repairs run catalog, order, menu index, as each is built from the ones before it. When the file
// is not writable the three are merely looked for.
bool RestoreScriptLists(DocRecord* document, bool writable) {
  StoreKey catalog, order, menu;
  AreaPath(catalog, kEntries);
  AreaPath(order, kOrderList);
  AreaPath(menu, kMenuIndex);
  const int16_t slot = ScriptSlot(document);
  if (!writable)
    return StoreKeyExists(slot, catalog) && StoreKeyExists(slot, order) && StoreKeyExists(slot, menu);
  {
    NodeCursor made(slot, catalog, NodeCursor::Missing::kCreate);
    if (!made.open()) return false;
  }
  // A list half written is no list: the open fails rather than show it.
  if (!StoreKeyExists(slot, order)) {
    std::vector<ScriptKey> ids;
    StoreKey id;
    NodeCursor entries(slot, catalog);
    // Without a stored order the scripts are listed as the catalog cursor yields them; keys of a
    // length outside 1 to 6 are not taken as scripts.
    for (bool more = entries.open() && entries.First(id); more; more = entries.Next(id))
      if (id[0] > 0 && id[0] < 7) ids.push_back(ToScriptKey(id));
    if (WriteOrder(document, ids) != kEngineNoErr) return false;
  }
  if (!StoreKeyExists(slot, menu) && RebuildMenuIndex(document) != kEngineNoErr) return false;
  return StoreKeyExists(slot, catalog) && StoreKeyExists(slot, order) && StoreKeyExists(slot, menu);
}

// Scripts model.

CScriptListDataSpec::CScriptListDataSpec(DocRecord* document) : document_(document) {
  StoreKey path;
  AreaPath(path, kEntries);
  // The cursor serves just to create the entries node. A failure is not reported here but shows
  // later, when Fill cannot open the node and returns false.
  NodeCursor catalog(ScriptSlot(document), path, NodeCursor::Missing::kCreate);
  orderChecked_ = document->mainSlot == document->localSlot;
}

// With catalog A, B, C and stored order C, A the rows become C, A, B. An id the order names but
// the catalog lacks gets no row. The new rows replace the old ones at the end, so a false return
// leaves the list as it was.
bool CScriptListDataSpec::Fill() {
  StoreKey path, id;
  AreaPath(path, kEntries);
  NodeCursor catalog(ScriptSlot(document_), path);
  if (!catalog.open()) return false;
  std::vector<Row> inCatalog;
  for (bool more = catalog.First(id); more; more = catalog.Next(id)) {
    if (id[0] == 0 || id[0] > 6) continue;
    int32_t flags = ScriptFlags(document_, id);
    inCatalog.push_back({ToScriptKey(id), uint8_t(flags > 0 && (flags & kInMenuBit) ? 1 : 0)});
  }
  // The stored order first; what it does not name keeps its catalog place after it.
  std::vector<Row> rows;
  for (const ScriptKey& listed : StoredScriptOrder(document_)) {
    auto found = std::find_if(inCatalog.begin(), inCatalog.end(), [&](const Row& row) { return row.key == listed; });
    if (found == inCatalog.end()) continue;
    rows.push_back(*found);
    // Taking the match out of the catalog rows leaves just the unnamed ones for the end, and it
    // keeps an id that the order names twice from getting two rows.
    inCatalog.erase(found);
  }
  rows.insert(rows.end(), inCatalog.begin(), inCatalog.end());
  rows_ = std::move(rows);
  return true;
}

// The name is read from the store at each call and not kept in the row, so a rename shows without
// filling the list again.
std::string CScriptListDataSpec::ItemText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column != 0) return std::string();
  return ScriptName(document_, rows_[size_t(row)].key.data());
}

int CScriptListDataSpec::ItemText(int row, int column, char* buffer, int size) const {
  return CopyItemText(ItemText(row, column), buffer, size);
}

bool CScriptListDataSpec::GetCheck(int row) const { return row >= 0 && row < RowCount() && rows_[size_t(row)].inMenu; }

int16_t CScriptListDataSpec::SetCheck(int row, bool inMenu) {
  if (row < 0 || row >= RowCount()) return kEngineNoErr;
  // The flags are stored before the row and the index change, so a refusal leaves both showing the
  // old mark. The index comes last since it reads the stored flags.
  if (int16_t error = DefineScript(document_, rows_[size_t(row)].key.data(), inMenu)) return error;
  rows_[size_t(row)].inMenu = inMenu ? 1 : 0;
  return RebuildMenuIndex(document_);
}

// A row equal to the count appends. This changes the rows in memory alone; the stored order
// follows at the next SaveOrder.
bool CScriptListDataSpec::InsertRow(int row, const Row& script) {
  if (row < 0 || row > RowCount()) return false;
  rows_.insert(rows_.begin() + row, script);
  return true;
}

// The target is the index the row has afterwards, since the insertion comes after the removal:
// moving 0 to 2 in A, B, C, D gives B, C, A, D. An out-of-range or same-place move writes nothing
// and sets the changed mark to false.
int16_t CScriptListDataSpec::MoveItem(int from, int to) {
  changed_ = from >= 0 && from < RowCount() && to >= 0 && to < RowCount() && from != to;
  if (!changed_) return kEngineNoErr;
  Row moved = rows_[size_t(from)];
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, moved);
  return SaveOrder(changed_);
}

int16_t CScriptListDataSpec::DeleteSelectedRows(const std::vector<int>& rows) {
  std::vector<Row> kept;
  bool deleted = false;
  int16_t failure = kEngineNoErr;
  for (int row = 0; row < RowCount(); ++row) {
    const Row& script = rows_[size_t(row)];
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) {
      kept.push_back(script);
      continue;
    }
    // A selected script that is missing from the store is reported through the alert and keeps its
    // row; the remaining rows are still handled.
    if (!ScriptExists(document_, script.key.data())) {
      if (alert) alert(kScriptMissingAlert, ScriptName(document_, script.key.data()));
      kept.push_back(script);
      continue;
    }
    // The steps have to be read before the delete, because they lie inside the entry that goes.
    // Their file references are given back just after the delete succeeded.
    std::vector<ScriptStep> steps = ReadScriptSteps(document_, script.key.data());
    StoreKey path;
    EntryPath(path, script.key.data());
    // A script the disk would not let go stays listed, its steps' files still used.
    if (int16_t error = IgnoreMissing(StoreDelete(ScriptSlot(document_), path))) {
      if (!failure) failure = error;
      kept.push_back(script);
      continue;
    }
    for (ScriptStep& step : steps) ReleaseStepFileRef(document_, step);
    deleted = true;
    // The deletion is marked but not counted: the change count lives inside the entry, so bumping
    // it would write below the id just deleted.
    if (int16_t error = MarkScriptChanged(document_, script.key.data()); error && !failure) failure = error;
  }
  rows_ = std::move(kept);
  // The order of what is left is written even after a failed mark: the
  // scripts are gone, and an order naming them would be wrong.
  int16_t saved = SaveOrder(deleted);
  // The first failure met in the loop takes precedence over one from saving the order.
  return failure ? failure : saved;
}

int16_t CScriptListDataSpec::SaveOrder(bool changed) {
  if (!changed) return kEngineNoErr;
  if (!orderChecked_) {
    // A copy of another user's scripts may lack one the list still shows.
    for (int row = 0; row + 1 < RowCount(); ++row)
      if (!ScriptExists(document_, rows_[size_t(row)].key.data()) && alert)
        alert(kScriptMissingAlert, ScriptName(document_, rows_[size_t(row)].key.data()));
    // Set whether or not an alert was raised, so the check runs once for each model and later
    // saves skip it.
    orderChecked_ = true;
  }
  std::vector<ScriptKey> ids;
  for (const Row& row : rows_) ids.push_back(row.key);
  if (int16_t error = WriteOrder(document_, ids)) return error;
  for (const Row& row : rows_) {
    int32_t flags = ScriptFlags(document_, row.key.data());
    // Marks that agree with the store are left alone, since DefineScript would count a change for
    // a script that merely moved. Unreadable flags are always written.
    if (flags < 0 || bool(flags & kInMenuBit) != bool(row.inMenu))
      if (int16_t error = DefineScript(document_, row.key.data(), row.inMenu)) return error;
  }
  // Comes after the flags, which the rebuild reads from the store and not from the rows.
  return RebuildMenuIndex(document_);
}

void CScriptListDataSpec::AppendImportedScripts(int at) {
  StoreKey path, id;
  KeyJoin2(path, KeyOfByte(kImportArea), KeyOfByte(kScriptsArea));
  {
    NodeCursor imported(ScriptSlot(document_), path);
    if (!imported.open()) return;
    // The position is brought into range, then advances with each row so that the scripts keep the
    // order of the import: from 2 on, two scripts land at rows 2 and 3. The rows are added in
    // memory; the order list is not written here.
    at = std::clamp(at, 0, RowCount());
    for (bool more = imported.First(id); more; more = imported.Next(id)) {
      if (id[0] == 0 || id[0] > 6) continue;
      int32_t flags = ScriptFlags(document_, id);
      InsertRow(at++, {ToScriptKey(id), uint8_t(flags > 0 && (flags & kInMenuBit) ? 1 : 0)});
    }
  }
  // The imported list is read once; one left would be offered again.
  ShowStoreFailure(IgnoreMissing(StoreDelete(ScriptSlot(document_), path)), ScriptSlot(document_));
}

// Steps.

uint32_t ScriptStep::flags() const {
  // Bytes 2 to 5 hold the flags in native order and need not be aligned for a 32-bit read, hence
  // the copy. The stored form is big-endian; ReadScriptSteps and SaveSteps convert between the
  // two.
  uint32_t value;
  std::memcpy(&value, record.data() + 2, 4);
  return value;
}

// The length byte does not follow by itself; SetStepRecordLength has to run after the flags and
// blocks are final.
void ScriptStep::SetFlags(uint32_t value) { std::memcpy(record.data() + 2, &value, 4); }

// Either of the two bits in kStepOptionInSecond selects the second block. The flags must be in
// native order and set before this is asked, or the wrong block is returned.
uint8_t* ScriptStep::OptionBlock() { return record.data() + ((flags() & kStepOptionInSecond) ? 22 : 6); }

// Else, Loop and End Loop keep the row they continue from in their option
// block although their kind has no option: a length of 5 would drop it and
// send the script back to its first step.
static bool CarriesPartnerKey(uint8_t code) { return code == 69 || code == 71 || code == 73; }

// The length counts the bytes after the length byte, up to the end of the last block in use. Flags
// 0x08 with 4 at byte 22 give 26; flags 0x10 with 3 at byte 6 give 9; a plain step gets 5, its
// code and four flag bytes. The blocks' own length bytes must therefore be filled in first.
void SetStepRecordLength(ScriptStep* step) {
  constexpr uint32_t kBlockFlags = 0x85C017;
  uint32_t flags = step->flags();
  bool blockFlags = (flags & kBlockFlags) != 0, text = (flags & kStepTextAttached) != 0;
  if ((blockFlags && text) || (flags & kStepFileRef) || (flags & kStepSecondBlock)) {
    // The cap keeps the length within the 256-byte record and the equally large buffer of
    // SaveSteps: a block length of 240 would give 262 and is held at 254.
    step->record[0] = uint8_t(std::min<int>(22 + step->record[22], 255 - 1));
  } else if (blockFlags || text || CarriesPartnerKey(step->record[1])) {
    step->record[0] = uint8_t(6 + step->record[6]);
  } else {
    step->record[0] = 5;
  }
}

// The step is copied into the row and no use of its file reference is taken here, so that belongs
// to the caller.
bool CStepListDataSpec::InsertRow(int row, const std::string& text, const ScriptStep& step) {
  if (row < 0 || row > RowCount()) return false;
  rows_.insert(rows_.begin() + row, Row{text.substr(0, kMaxRowText), step});
  return true;
}

void CStepListDataSpec::AppendRow(const std::string& text, const ScriptStep& step) {
  rows_.push_back(Row{text.substr(0, kMaxRowText), step});
}

void CStepListDataSpec::SetRowText(int row, const std::string& text) {
  if (row >= 0 && row < RowCount()) rows_[size_t(row)].text = text.substr(0, kMaxRowText);
}

// The pointer leads into the row vector: inserting, deleting or moving rows can make it dangle or
// point at another step, so fetch it again after such a call.
ScriptStep* CStepListDataSpec::GetListRowPointer(int row) {
  return row >= 0 && row < RowCount() ? &rows_[size_t(row)].step : nullptr;
}

std::string CStepListDataSpec::ItemText(int row, int column) const {
  (void)column;
  return row >= 0 && row < RowCount() ? rows_[size_t(row)].text : std::string();
}

int CStepListDataSpec::ItemText(int row, int column, char* buffer, int size) const {
  return CopyItemText(ItemText(row, column), buffer, size);
}

// As in the scripts model, the target is the index after the removal. Nothing is stored; the
// changed flag tells the dialog through TakeChanged.
void CStepListDataSpec::MoveItem(int from, int to) {
  if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount() || from == to) return;
  Row moved = std::move(rows_[size_t(from)]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(moved));
  changed_ = true;
}

void CStepListDataSpec::DeleteSelectedRows(const std::vector<int>& rows) {
  std::vector<Row> kept;
  for (int row = 0; row < RowCount(); ++row) {
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) kept.push_back(std::move(rows_[size_t(row)]));
    else ReleaseStepFileRef(document_, rows_[size_t(row)].step);
  }
  rows_ = std::move(kept);
}

int16_t CStepListDataSpec::SaveSteps(const uint8_t* scriptId, bool dispose) {
  StoreKey path;
  EntryPath(path, scriptId);
  NodeCursor entry(ScriptSlot(document_), path);
  if (!entry.open()) return kErrDamagedPath;
  // The old steps go first, since a shorter list would leave the higher numbers behind. The key is
  // relative to the open entry, not a path from the root.
  if (int16_t error = IgnoreMissing(StoreDelete(entry.slot(), KeyOfByte(kStepsKey)))) return error;
  NodeCursor steps(entry.slot(), KeyOfByte(kStepsKey), NodeCursor::Missing::kCreate);
  if (!steps.open()) return steps.error();
  for (size_t n = 0; n < rows_.size() && n <= 0xFFFF; ++n) {
    // A copy is changed, so the item key and the length byte worked out below do not flow back
    // into the row.
    ScriptStep step = rows_[n].step;
    // A step flagged for text but without any in memory keeps the option block it has.
    if ((step.flags() & kStepTextAttached) && !step.attached.empty()) {
      NodeCursor items(entry.slot(), KeyOfByte(kItemsKey), NodeCursor::Missing::kCreate);
      if (!items.open()) return items.error();
      StoreKey itemKey = {0};
      if (int16_t error = StoreNextSerial(itemKey, items.slot())) return error;
      XHandle text = nullptr;
      if (!_XPtrToHand(step.attached.data(), &text, XSize(step.attached.size()))) return kErrMemFull;
      int16_t error = StoreBigPut(items.slot(), itemKey, text, int32_t(step.attached.size()));
      // Disposed before the error is looked at, so the handle is freed on both outcomes.
      XDisposeHandle(text);
      if (error) return error;
      std::memcpy(step.OptionBlock(), itemKey, size_t(itemKey[0]) + 1);
    }
    // Must follow the writing of the item key, because the length is derived from the block's
    // length byte.
    SetStepRecordLength(&step);
    uint8_t value[256];
    value[0] = step.record[0];
    std::memcpy(value + 1, step.record.data() + 1, step.record[0]);
    uint32_t flags = step.flags();
    // Replaces the native flags just copied with big-endian ones: 0x4008 is stored as 00 00 40 08
    // whatever the machine's byte order.
    const uint8_t big[4] = {uint8_t(flags >> 24), uint8_t(flags >> 16), uint8_t(flags >> 8), uint8_t(flags)};
    std::memcpy(value + 2, big, 4);
    StoreKey number;
    KeyFromNumber(number, uint16_t(n));
    if (int16_t error = StorePut(steps.slot(), number, value)) return error;
  }
  if (int16_t error = NoteScriptChanged(document_, scriptId)) return error;
  if (dispose) rows_.clear();
  return kEngineNoErr;
}

// The two answers are separate: the result says whether to go on, the flag whether there is
// something to unlock. A slot that is not hosted gives true with the flag false.
bool LockScriptList(DocRecord* document, bool* locked) {
  *locked = false;
  if (KindOfSlot(document->mainSlot) != kSlotHosted) return true;
  *locked = sharing::HostLockKey(document->mainSlot, KeyOfByte(kScriptsArea), 0);
  return *locked;
}

// Takes the flag LockScriptList set, so it can be called without asking what kind of slot it was.
void UnlockScriptList(DocRecord* document, bool locked) {
  if (locked) sharing::HostUnlockKey(document->mainSlot, KeyOfByte(kScriptsArea));
}

// Takes no use of the file references it reads. DeleteSelectedRows relies on this, releasing each
// one once, while DuplicateScript adds the uses itself.
std::vector<ScriptStep> ReadScriptSteps(DocRecord* document, const uint8_t* scriptId) {
  std::vector<ScriptStep> read;
  StoreKey path, number;
  EntryPath(path, scriptId, kStepsKey);
  NodeCursor steps(ScriptSlot(document), path);
  if (!steps.open()) return read;
  uint8_t value[kMaxStoreData];
  StoreSeekFirst(steps.slot());
  while (StoreNext(steps.slot(), number, value)) {
    ScriptStep step;
    std::memcpy(step.record.data(), value, size_t(value[0]) + 1);
    // Turns the stored big-endian flags into native order, so bytes 00 00 40 08 read as 0x4008. It
    // has to come before the option block is asked for, since its place depends on the flags.
    step.SetFlags(uint32_t(value[2]) << 24 | uint32_t(value[3]) << 16 | uint32_t(value[4]) << 8 | value[5]);
    if (step.flags() & kStepTextAttached) {
      const uint8_t* itemKey = step.OptionBlock();
      StoreKey itemPath;
      EntryPath(itemPath, scriptId, kItemsKey);
      KeyAppend(itemPath, itemKey);
      XHandle text = nullptr;
      int32_t length = 0;
      // A text that has no key or cannot be read leaves the attached string empty; the step itself
      // is still returned, so the numbering of the others does not shift.
      if (itemKey[0] > 0 && StoreBigGet(ScriptSlot(document), itemPath, &text, &length) == 0 && text != nullptr)
        step.attached.assign(*text, size_t(length));
      XDisposeHandle(text);
    }
    read.push_back(step);
  }
  return read;
}

}  // namespace tabulo::scripts_dialog
