// The relationship tables of open documents, lookups through them, opening
// related files on demand, storing new relationships, and the relationship
// services the core is started with.
#include "relations/relationships.h"

#include <algorithm>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog/item_list.h"
#include "fields/field_area.h"
#include "fields/field_texts.h"
#include "values/field_ref.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "records/record_set_codes.h"
#include "records/store_probe.h"
#include "relations/related_lists.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::core {
namespace {

// Documents whose table is loaded, so that unloading one can forget it in the others.
std::vector<DocRecord*> gKnownDocuments;

// The first two items belong to a relationship's catalog object: its record and its sort order.
// The third belongs to a file reference object and holds the file name.
uint32_t RelationItem() { return FourCharCode("QVRL"); }
uint32_t SortItem() { return FourCharCode("SORT"); }
uint32_t FileNameItem() { return FourCharCode("NAME"); }

// The field is six bytes: a length byte and up to five key bytes. A null or longer key leaves it
// all zero, which reads as an empty key. Clearing it first keeps old bytes out of the stored
// record.
void CopyKeyField(uint8_t* field, const uint8_t* key) {
  std::memset(field, 0, 6);
  if (key && key[0] <= 5) std::memcpy(field, key, size_t(key[0]) + 1);
}

// Returns a copy, so callers may load tables, which can add to gKnownDocuments, while they go
// through it.
std::vector<DocRecord*> OpenDocumentList() {
  const DocumentFiles* files = CurrentDocumentFiles();
  if (files && files->openDocuments) return files->openDocuments();
  return gKnownDocuments;
}

// Lists each referring document once, however many relationships lead from it. Asking for the
// table may load it for the related document.
void AddReferring(DocRecord* related, DocRecord* document) {
  RelationTable* table = RelationTableOf(related);
  if (table && std::find(table->referring.begin(), table->referring.end(), document) == table->referring.end())
    table->referring.push_back(document);
}

// The related document of an entry, found or opened when missing.
DocRecord* OpenRelated(DocRecord* document, RelationEntry* entry) {
  if (entry->related) return entry->related;
  DocRecord* related = nullptr;
  // An empty file reference means the relationship leads back to its own document, so no file is
  // opened.
  if (entry->record.fileReference[0] == 0) {
    related = document;
  } else {
    std::string name;
    if (!ResolveFileReference(document, entry->record.fileReference, &name)) return nullptr;
    const DocumentFiles* files = CurrentDocumentFiles();
    const auto open = files ? (files->openRelatedFile ? files->openRelatedFile : files->openReferencedFile) : nullptr;
    if (open) related = open(document, entry->record.fileReference, name);
  }
  // A failure is not remembered in the entry, so the next use tries to open the file again.
  if (!related) return nullptr;
  entry->related = related;
  // UnloadRelationTable looks for exactly this state when it clears pointers to a closing
  // document, so related and state have to be set together.
  entry->state = kRelationOpened;
  AddReferring(related, document);
  return related;
}

// Copies the bytes, so callers can pass stack buffers. When no handle can be made it returns null
// and copies nothing.
XHandle HandleOf(const void* bytes, size_t length) {
  XHandle handle = _XNewHandle(XSize(length));
  if (handle && length) std::memcpy(*handle, bytes, length);
  return handle;
}

}  // namespace

// The buffer needs 2 + 6 + 6 + 6 + 8 = 28 bytes. The options go high byte first whatever the
// machine's own order: 0x0102 is written as 01 02. RelationRecordFromBytes must keep the same
// offsets.
void RelationRecordToBytes(const RelationRecord& record, uint8_t* bytes) {
  bytes[0] = uint8_t(record.options >> 8);
  bytes[1] = uint8_t(record.options);
  std::memcpy(bytes + 2, record.matchHere, 6);
  std::memcpy(bytes + 8, record.matchRelated, 6);
  std::memcpy(bytes + 14, record.fileReference, 6);
  std::memcpy(bytes + 20, record.spare, 8);
}

void RelationRecordFromBytes(const uint8_t* bytes, RelationRecord* record) {
  record->options = uint16_t(bytes[0] << 8 | bytes[1]);
  std::memcpy(record->matchHere, bytes + 2, 6);
  std::memcpy(record->matchRelated, bytes + 8, 6);
  std::memcpy(record->fileReference, bytes + 14, 6);
  // The spare bytes are carried along unread, so a record that is loaded and stored again keeps
  // them.
  std::memcpy(record->spare, bytes + 20, 8);
  // A damaged key never claims more than its field holds.
  for (uint8_t* key : {record->matchHere, record->matchRelated, record->fileReference})
    if (key[0] > 5) key[0] = 0;
}

// Rebuilds the entries but keeps the table object and its referring list. Every resolved related
// document is forgotten, and pointers to entries taken earlier are no longer valid.
void LoadRelationTable(DocRecord* document) {
  if (!document->relationTable) document->relationTable = new RelationTable;
  if (std::find(gKnownDocuments.begin(), gKnownDocuments.end(), document) == gKnownDocuments.end())
    gKnownDocuments.push_back(document);
  RelationTable* table = document->relationTable;
  table->entries.clear();
  // When the kind cannot be locked the table stays empty; it is not filled in by a later
  // RelationTableOf, which sees that a table exists.
  if (!CatalogLockKind(document, kCatalogRelationships)) return;
  NodeCursor cursor = CatalogOpenObjects(document, kCatalogRelationships, CatalogCopy::kLocal);
  if (cursor.open()) {
    const int16_t objects = cursor.slot();
    StoreKey id;
    StoreSeekFirst(objects);
    while (StoreNextKey(objects, id)) {
      // An object whose key is too long or whose record is missing or short still gets an entry,
      // left with its default values.
      RelationEntry entry;
      XHandle data = nullptr;
      int32_t length = 0;
      if (id[0] <= 5 && CatalogGetObjectData(document, kCatalogRelationships, id, RelationItem(), &data, &length) &&
          length >= kRelationRecordBytes) {
        RelationRecordFromBytes(reinterpret_cast<const uint8_t*>(*data), &entry.record);
        entry.state = kRelationLoaded;
        KeyCopy(entry.key, id);
      }
      XDisposeHandle(data);
      table->entries.push_back(entry);
      // The result is not used. The probe puts the slot back on id, which the catalog read may
      // have moved, so that StoreNextKey goes on from there.
      StoreKeyExists(objects, id);
    }
  }
  CatalogUnlockKind(document, kCatalogRelationships);
}

// Unlike a plain load, this also forgets which documents refer to this one; RefreshRelations can
// gather them again.
void ResetRelationTable(DocRecord* document) {
  if (document->relationTable) document->relationTable->referring.clear();
  LoadRelationTable(document);
}

// Other tables hold plain pointers to the document, so this has to run before the document is
// freed. A later RelationTableOf on it would load and register it again.
void UnloadRelationTable(DocRecord* document) {
  for (DocRecord* other : gKnownDocuments) {
    if (other == document || !other->relationTable) continue;
    auto& referring = other->relationTable->referring;
    referring.erase(std::remove(referring.begin(), referring.end(), document), referring.end());
    for (RelationEntry& entry : other->relationTable->entries)
      if (entry.state == kRelationOpened && entry.related == document) {
        // Back to loaded, not free: the relationship still exists, and its next use opens the file
        // again.
        entry.state = kRelationLoaded;
        entry.related = nullptr;
      }
  }
  gKnownDocuments.erase(std::remove(gKnownDocuments.begin(), gKnownDocuments.end(), document),
                        gKnownDocuments.end());
  delete document->relationTable;
  document->relationTable = nullptr;
}

// Loads the table on first use, so null comes back only for a null document.
RelationTable* RelationTableOf(DocRecord* document) {
  if (!document) return nullptr;
  if (!document->relationTable) LoadRelationTable(document);
  return document->relationTable;
}

// Changes the table in memory only; the catalog is not written. An entry with the same key is
// replaced, else the first free one is used, else one is added.
bool SetRelationEntry(DocRecord* document, const uint8_t* key, const RelationRecord& record) {
  RelationTable* table = RelationTableOf(document);
  if (!table || key[0] > 5) return false;
  RelationEntry* entry = FindRelationEntry(document, key);
  if (!entry)
    for (RelationEntry& e : table->entries)
      if (e.state == kRelationFree) {
        entry = &e;
        break;
      }
  if (!entry) {
    // Growing the vector may move it, so RelationEntry pointers held from before are no longer
    // valid.
    table->entries.emplace_back();
    entry = &table->entries.back();
  }
  entry->record = record;
  // The new record may name another file, so the resolved document is dropped and looked up again
  // on next use.
  entry->related = nullptr;
  entry->state = kRelationLoaded;
  KeyCopy(entry->key, key);
  return true;
}

// The entry is emptied in place rather than erased, so the others keep their index in
// NextRelation. The numbers EntryAt uses do move up, as it counts only entries in use.
void ClearRelationEntry(DocRecord* document, const uint8_t* key) {
  if (RelationEntry* entry = FindRelationEntry(document, key)) *entry = RelationEntry{};
}

RelationEntry* FindRelationEntry(DocRecord* document, const uint8_t* key) {
  RelationTable* table = RelationTableOf(document);
  // An empty key stands for the document itself and has no entry; ResolveRelation and
  // LookupRelation handle it before they come here.
  if (!table || !key || key[0] == 0) return nullptr;
  for (RelationEntry& entry : table->entries)
    if (entry.state != kRelationFree && KeyCompare(entry.key, key)) return &entry;
  return nullptr;
}

// name is filled in either way: when the lookup fails it gets the nine characters of the
// placeholder and the answer is false. The buffer must have room for a length byte and 255
// characters.
bool GetRelationName(DocRecord* document, const uint8_t* key, uint8_t* name) {
  if (key && key[0] && CatalogGetNameEntryEx(document, kCatalogRelationships, key, name)) return true;
  static const char kUnknown[] = "<unknown>";
  name[0] = uint8_t(sizeof kUnknown - 1);
  std::memcpy(name + 1, kUnknown, name[0]);
  return false;
}

bool GetRelationInfo(DocRecord* document, const uint8_t* key, uint8_t* matchHere, uint8_t* matchRelated) {
  RelationEntry* entry = FindRelationEntry(document, key);
  if (!entry) return false;
  KeyCopy(matchHere, entry->record.matchHere);
  KeyCopy(matchRelated, entry->record.matchRelated);
  return true;
}

bool GetRelationOptions(DocRecord* document, const uint8_t* key, uint16_t* options) {
  RelationEntry* entry = FindRelationEntry(document, key);
  if (!entry) return false;
  *options = entry->record.options;
  return true;
}

// Without open, a relationship not resolved yet answers false even though it exists. That holds
// for one leading to its own document too, until OpenRelated has run for it once.
bool ResolveRelation(DocRecord* document, const uint8_t* key, bool open, DocRecord** related) {
  *related = nullptr;
  if (!key || key[0] == 0) {
    *related = document;
    return true;
  }
  RelationEntry* entry = FindRelationEntry(document, key);
  if (!entry) return false;
  *related = open ? OpenRelated(document, entry) : entry->related;
  return *related != nullptr;
}

int16_t LookupRelation(DocRecord* document, const uint8_t* key, DocRecord** related, uint8_t* matchHere,
                       uint8_t* matchRelated, uint16_t* options) {
  *related = nullptr;
  // For the document itself only related is set; the match fields and options keep what the caller
  // had in them.
  if (!key || key[0] == 0) {
    *related = document;
    return kRecordOk;
  }
  RelationEntry* entry = FindRelationEntry(document, key);
  if (!entry) return kRecordUnknownRelation;
  // Copied before the file is opened, so the caller has the match fields even when the answer is
  // kRecordRelationFileMissing.
  if (matchHere) KeyCopy(matchHere, entry->record.matchHere);
  if (matchRelated) KeyCopy(matchRelated, entry->record.matchRelated);
  if (options) *options = entry->record.options;
  *related = OpenRelated(document, entry);
  return *related ? kRecordOk : kRecordRelationFileMissing;
}

// Start with *index at -1 and pass it back unchanged. It is a position among all entries, free
// ones included, so it is not the relation number EntryAt takes. related may come back null, as no
// file is opened here.
bool NextRelation(DocRecord* document, int* index, DocRecord** related, uint8_t* key, RelationRecord* record) {
  RelationTable* table = RelationTableOf(document);
  if (!table) return false;
  for (int i = *index + 1; i < int(table->entries.size()); ++i) {
    RelationEntry& entry = table->entries[size_t(i)];
    if (entry.state == kRelationFree) continue;
    *index = i;
    if (related) *related = entry.related;
    if (key) KeyCopy(key, entry.key);
    if (record) *record = entry.record;
    return true;
  }
  return false;
}

// Clearing and refilling take two passes: in a single one, clearing a later document would wipe
// the referrers that earlier documents had just added to it.
void RefreshRelations(DocRecord* document, bool reload) {
  if (reload) LoadRelationTable(document);
  std::vector<DocRecord*> documents = OpenDocumentList();
  for (DocRecord* d : documents)
    if (d->relationTable) d->relationTable->referring.clear();
  for (DocRecord* d : documents)
    if (RelationTable* table = RelationTableOf(d))
      for (RelationEntry& entry : table->entries)
        if (entry.state != kRelationFree && entry.related) AddReferring(entry.related, d);
  PurgeUnusedRecordLists(document);
}

bool ResolveFileReference(DocRecord* document, const uint8_t* key, std::string* name) {
  XHandle data = nullptr;
  int32_t length = 0;
  if (key == nullptr || key[0] == 0 || key[0] > 5 ||
      !CatalogGetObjectData(document, kCatalogFileReferences, key, FileNameItem(), &data, &length))
    return false;
  // Used only when its length byte covers the item exactly.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*data);
  // An item of five bytes whose length byte is 4 gives a name of four characters. With any other
  // length byte the name is cleared and the answer is false.
  if (length > 1 && bytes[0] + 1 == length) name->assign(reinterpret_cast<const char*>(bytes) + 1, bytes[0]);
  else name->clear();
  XDisposeHandle(data);
  return !name->empty();
}

bool StoreFileReference(DocRecord* document, const std::string& file, uint8_t* key) {
  const DocumentFiles* files = CurrentDocumentFiles();
  // When the host has its own service for this, that service does all the work and sets key.
  if (files && files->storeFileReference) return files->storeFileReference(document, file, key);
  // Only the file name is stored: "Data/Orders" gives "Orders". A path that ends in a separator
  // leaves nothing and is refused.
  const size_t folderEnd = file.find_last_of("\\/:");
  const std::string fileName = folderEnd == std::string::npos ? file : file.substr(folderEnd + 1);
  if (fileName.empty() || fileName.size() > 255) return false;
  // A length byte followed by the name, the form ResolveFileReference checks when it reads the
  // item back.
  const std::string item = std::string(1, char(fileName.size())) + fileName;
  ItemList reference;
  ItemListClear(&reference);
  ItemListAdd(&reference, FileNameItem(), HandleOf(item.data(), item.size()), false);
  ItemListComputeSize(&reference);
  StoreKey referenceKey;
  referenceKey[0] = 0;
  bool stored = CatalogPutItems(document, kCatalogFileReferences, referenceKey, &reference, CatalogStore::kShare,
                                ContentIndex::kKeep);
  ItemListDispose(&reference);
  // CopyKeyField would turn a longer key into an empty one, and an empty file reference means the
  // document itself.
  if (!stored || referenceKey[0] > 5) return false;
  CopyKeyField(key, referenceKey);
  return true;
}

// record is a copy, so the caller's flag does not change. The caller has to dispose of the list.
void RelationshipItems(RelationRecord record, const std::vector<SortSpec>& sortOrder, ItemList* list) {
  if (sortOrder.empty()) record.options &= uint16_t(~kRelationSorted);
  else record.options |= kRelationSorted;
  uint8_t bytes[kRelationRecordBytes];
  RelationRecordToBytes(record, bytes);
  ItemListClear(list);
  ItemListAdd(list, RelationItem(), HandleOf(bytes, sizeof bytes), false);
  // The specs are stored as they lie in memory and RelationSortOrder copies them back the same
  // way, so the layout of SortSpec is part of the stored format.
  if (!sortOrder.empty())
    ItemListAdd(list, SortItem(), HandleOf(sortOrder.data(), sortOrder.size() * sizeof(SortSpec)), false);
  ItemListComputeSize(list);
}

bool DefineRelationship(DocRecord* document, const std::string& name, RelationRecord record,
                        const std::string& relatedFile, const std::vector<SortSpec>& sortOrder, uint8_t* key) {
  // A colon is refused because ResolveQualifiedFieldName splits at "::" to tell the relationship
  // from the field.
  if (name.empty() || name.size() > 60 || name.find(':') != std::string::npos) return false;
  if (!relatedFile.empty()) {
    // The reference is stored first because its key has to be in the record before the
    // relationship object is written.
    if (!StoreFileReference(document, relatedFile, record.fileReference)) return false;
  } else {
    record.fileReference[0] = 0;
  }
  // RelationshipItems sets this flag only in its own copy; it is set here as well so that the
  // table entry made below agrees with the stored object.
  if (sortOrder.empty()) record.options &= uint16_t(~kRelationSorted);
  else record.options |= kRelationSorted;
  ItemList list;
  RelationshipItems(record, sortOrder, &list);
  uint8_t pascalName[256];
  pascalName[0] = uint8_t(name.size());
  std::memcpy(pascalName + 1, name.data(), name.size());
  bool added = CatalogAddNamedObject(document, kCatalogRelationships, pascalName, &list, key);
  ItemListDispose(&list);
  if (!added) {
    // The reference stored for it would otherwise keep a use no one holds.
    if (record.fileReference[0] != 0) CatalogRelease(document, kCatalogFileReferences, record.fileReference, true);
    return false;
  }
  // Puts the new relationship in the loaded table, so it can be used without reading the catalog
  // again.
  SetRelationEntry(document, key, record);
  return true;
}

bool FindRelationByName(DocRecord* document, const std::string& name, uint8_t* key) {
  uint8_t pascalName[256];
  if (name.size() > 255) return false;
  pascalName[0] = uint8_t(name.size());
  std::memcpy(pascalName + 1, name.data(), name.size());
  return CatalogFindByName(document, kCatalogRelationships, pascalName, key);
}

std::vector<SortSpec> RelationSortOrder(DocRecord* document, const uint8_t* key) {
  std::vector<SortSpec> order;
  XHandle data = nullptr;
  int32_t length = 0;
  if (CatalogGetObjectData(document, kCatalogRelationships, key, SortItem(), &data, &length)) {
    // The division drops an incomplete spec at the end. Without a sort item the order stays empty,
    // which SortRelatedList takes as nothing to sort.
    order.resize(size_t(length) / sizeof(SortSpec));
    std::memcpy(order.data(), *data, order.size() * sizeof(SortSpec));
  }
  XDisposeHandle(data);
  return order;
}

namespace {

// The relationship of a document by its place among the entries in use.
RelationEntry* EntryAt(DocRecord* document, int relation) {
  RelationTable* table = RelationTableOf(document);
  if (!table) return nullptr;
  // n moves on only for entries in use, as the state is tested first. With A in use, a free entry
  // and B in use, relation 1 is B.
  int n = 0;
  for (RelationEntry& entry : table->entries)
    if (entry.state != kRelationFree && n++ == relation) return &entry;
  return nullptr;
}

// Passes the interface on to the functions of this namespace and holds no state of its own. The
// core:: prefix is needed where a member has the same name, or the member would call itself.
class TableRelations : public Relationships {
 public:
  int16_t LookupRelation(DocRecord* document, const uint8_t* relationKey, DocRecord** related, uint8_t* matchHere,
                         uint8_t* matchRelated, uint16_t* options) override {
    return core::LookupRelation(document, relationKey, related, matchHere, matchRelated, options);
  }
  int16_t BuildRelatedList(RecordSet* related, const uint8_t* matchHere, const uint8_t* matchRelated,
                           uint8_t* firstId) override {
    return core::BuildRelatedList(related, matchHere, matchRelated, firstId);
  }
  // This goes to DropRelationLists, which covers all parents, and not to the function that shares
  // its name and works from one record set.
  void DropRelatedLists(DocRecord* document, const uint8_t* relationKey) override {
    DropRelationLists(document, relationKey);
  }
  std::vector<DocRecord*> OpenDocuments() override { return OpenDocumentList(); }
  // Counts the same entries EntryAt numbers, so valid relation numbers run from 0 to one less than
  // this.
  int RelationCount(DocRecord* document) override {
    RelationTable* table = RelationTableOf(document);
    if (!table) return 0;
    return int(std::count_if(table->entries.begin(), table->entries.end(),
                             [](const RelationEntry& e) { return e.state != kRelationFree; }));
  }
  uint16_t RelationOptions(DocRecord* document, int relation) override {
    RelationEntry* entry = EntryAt(document, relation);
    return entry ? entry->record.options : 0;
  }
  DocRecord* RelatedDocument(DocRecord* document, int relation) override {
    RelationEntry* entry = EntryAt(document, relation);
    return entry ? OpenRelated(document, entry) : nullptr;
  }
  // Drops the lists of every relationship that leads to the document, in each open document.
  // Entries not resolved yet are passed over, as they point to no document.
  void RelatedRecordsRemoved(DocRecord* document) override {
    for (DocRecord* parent : OpenDocumentList())
      if (RelationTable* table = RelationTableOf(parent))
        for (RelationEntry& entry : table->entries)
          if (entry.state != kRelationFree && entry.related == document) DropRelationLists(parent, entry.key);
  }
  bool MakeRelatedList(DocRecord* document, int relation, const uint8_t* recordId, uint8_t* listKey) override {
    RelationEntry* entry = EntryAt(document, relation);
    if (!entry || !OpenRelated(document, entry)) return false;
    RecordSet* parent = nullptr;
    // The parent set is opened on the one record because a related set takes its match value from
    // its parent's current record.
    if (!OpenRecordSetAt(document, recordId, kAllRecordsListKey, false, &parent)) return false;
    RecordSet* related = nullptr;
    StoreKey key;
    bool made = MakeRelatedListKey(recordId, entry->key, key);
    if (made) {
      // A fresh list: the records related now, not what an earlier list held.
      if (IgnoreMissing(StoreDelete(document->scratchSlot, key)) != kEngineNoErr) {
        CloseRecordSet(&parent);
        return false;
      }
      int16_t code = OpenRelatedRecordSet(parent, entry->key, kNoPositioning, &related);
      // No related records is a success here, with an empty list as the result.
      made = related != nullptr || code == kRecordNoRelated;
      if (related) CloseRecordSet(&related);
      KeyCopy(listKey, key);
      // Makes sure the key handed back exists in the slot even if nothing was related.
      if (made && !PathExists(document->scratchSlot, key))
        made = StorePutKey(document->scratchSlot, key) == kEngineNoErr;
    }
    CloseRecordSet(&parent);
    return made;
  }
};

}  // namespace

// One object shared by all callers, made on the first call.
Relationships& TableRelationships() {
  static TableRelations relationships;
  return relationships;
}

// "Orders::Total" looks up Total in the file Orders leads to; a name without "::" is looked up in
// the document itself. On failure relationKey is empty and holder, when given, is null.
bool ResolveQualifiedFieldName(DocRecord* document, const std::string& name, DocRecord** holder,
                               uint8_t* relationKey, uint8_t* fieldKey) {
  if (holder != nullptr) *holder = nullptr;
  relationKey[0] = 0;
  std::string fieldName = name;
  DocRecord* owner = document;
  const size_t colons = name.find("::");
  if (colons != std::string::npos) {
    uint8_t key[16] = {};
    // The related file is opened if need be, since its fields can only be looked up there.
    if (!FindRelationByName(document, name.substr(0, colons), key) || !ResolveRelation(document, key, true, &owner) ||
        owner == nullptr)
      return false;
    fieldName = name.substr(colons + 2);
    KeyCopy(relationKey, key);
  }
  FieldDocument fields = FieldDocumentOf(owner);
  if (!FieldKeyOfName(&fields, fieldName, fieldKey)) {
    relationKey[0] = 0;
    return false;
  }
  if (holder != nullptr) *holder = owner;
  return true;
}

bool GetQualifiedFieldName(DocRecord* document, const uint8_t* relationshipKey, const uint8_t* fieldKey,
                           uint8_t* name) {
  std::string text;
  DocRecord* holder = document;
  bool known = true;
  if (relationshipKey && relationshipKey[0]) {
    uint8_t relation[256];
    known = GetRelationName(document, relationshipKey, relation);
    text.assign(reinterpret_cast<const char*>(relation + 1), relation[0]);
    text += "::";
    if (!ResolveRelation(document, relationshipKey, true, &holder)) holder = nullptr;
  }
  uint8_t plain[256] = {0};
  if (holder && fieldKey && fieldKey[0]) {
    FieldDocument fields = FieldDocumentOf(holder);
    // The field name is fetched first and known is tested after it, so an unknown relationship
    // does not keep the field's name out of the text.
    known = GetFieldName(&fields, fieldKey, plain) && known;
  } else {
    known = false;
  }
  if (plain[0]) text.append(reinterpret_cast<const char*>(plain + 1), plain[0]);
  else text += FieldResourceText(1004, 16);
  // Two long names and the "::" can come to 512 characters, more than the length byte can hold.
  if (text.size() > 255) text.resize(255);
  name[0] = uint8_t(text.size());
  std::memcpy(name + 1, text.data(), text.size());
  return known;
}

}  // namespace tabulo::core
