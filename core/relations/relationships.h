// Relationships: a document's records joined to the records of the same or
// another file whose match field holds an equal value. A relationship is a
// catalog object of kind 4 (a name and an item list holding the 28-byte
// relationship record 'QVRL' and, when its related records are sorted, the
// sort order 'SORT'); callers hold its catalog key, never its name.
//
// Relationship record (stored; the options word big-endian):
//   0  2  options: 0x01 delete related records with a record, 0x02 allow
//         creation of related records, 0x04 related records are sorted
//   2  6  match field key here (length byte and up to 5 bytes)
//   8  6  match field key in the related file
//  14  6  catalog key of the related file's file reference (kind 3); empty
//         for this same file
//  20  8  a length-prefixed key, always written empty
//
// Every open document keeps a table of its relationships (loaded when it
// opens, reloaded after changes, unloaded when it closes) so that values,
// portals, sorts and deletes find the related document without reading
// storage, and the list of the documents whose relationships point to it.
//
// The table answers the core's one relationship interface (Relationships):
// the record sets' related lists, the formulas' related documents and the
// deletes' and walks' questions. Finding and opening the
// related file is the document code's part, reached through DocumentFiles.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/item_list.h"
#include "document_files.h"
#include "records/record_relations.h"
#include "records/related_record_set.h"
#include "sorting/sort_specs.h"

namespace tabulo::core {

constexpr int kRelationRecordBytes = 28;

struct RelationRecord {
  uint16_t options = 0;  // native order in memory
  uint8_t matchHere[6] = {};
  uint8_t matchRelated[6] = {};
  uint8_t fileReference[6] = {};
  uint8_t spare[8] = {};
};
void RelationRecordToBytes(const RelationRecord& record, uint8_t* bytes);
void RelationRecordFromBytes(const uint8_t* bytes, RelationRecord* record);

// Entry states.
enum : uint8_t { kRelationFree = 0, kRelationLoaded = 1, kRelationOpened = 2 };

struct RelationEntry {
  RelationRecord record;
  DocRecord* related = nullptr;
  uint8_t state = kRelationFree;
  uint8_t key[6] = {};
};

struct RelationTable {
  std::vector<RelationEntry> entries;
  std::vector<DocRecord*> referring;  // documents whose entries name this one as related
};

// The table of each document.
void LoadRelationTable(DocRecord* document);
void ResetRelationTable(DocRecord* document);
void UnloadRelationTable(DocRecord* document);
RelationTable* RelationTableOf(DocRecord* document);  // loaded on first need
bool SetRelationEntry(DocRecord* document, const uint8_t* key, const RelationRecord& record);
void ClearRelationEntry(DocRecord* document, const uint8_t* key);
RelationEntry* FindRelationEntry(DocRecord* document, const uint8_t* key);

bool GetRelationName(DocRecord* document, const uint8_t* key, uint8_t* name);
bool GetRelationInfo(DocRecord* document, const uint8_t* key, uint8_t* matchHere, uint8_t* matchRelated);
bool GetRelationOptions(DocRecord* document, const uint8_t* key, uint16_t* options);
// An empty key is the document itself. With `open` a missing related
// document is found or opened.
bool ResolveRelation(DocRecord* document, const uint8_t* key, bool open, DocRecord** related);
// 0 found and related document known; 1 found, the related file cannot be
// opened; 103 unknown; an empty key gives the document itself and 0.
[[nodiscard]] int16_t LookupRelation(DocRecord* document, const uint8_t* key, DocRecord** related, uint8_t* matchHere,
                                     uint8_t* matchRelated, uint16_t* options);
// The next entry in use from *index (start -1); false at the end.
bool NextRelation(DocRecord* document, int* index, DocRecord** related, uint8_t* key, RelationRecord* record);
// After relationship changes: the table again (with reload), the referring
// lists of all documents rebuilt and unused related lists purged.
void RefreshRelations(DocRecord* document, bool reload);

// Stored file references (catalog kind 3): the name a reference holds (its
// 'NAME' item, a Pascal string), and a reference to a file stored (an equal
// stored reference gets one more use instead); false when it cannot be read
// or written. The file is a name or a full path; the document code's
// `storeFileReference` builds the reference when it is there, otherwise it
// holds the file's name alone.
bool ResolveFileReference(DocRecord* document, const uint8_t* key, std::string* name);
bool StoreFileReference(DocRecord* document, const std::string& fileName, uint8_t* key);
// The items of a relationship object: the record (flag 0x04 set when
// `sortOrder` is not empty, else cleared) and the sort order when there is one.
void RelationshipItems(RelationRecord record, const std::vector<SortSpec>& sortOrder, ItemList* list);

// Defining relationships (the define-relationships dialog's storing step):
// a kind-4 object named `name` with the record and, when given, its sort
// order; the related file given by name (empty: this same file) is stored as
// a file reference. False when the name is taken or storing fails.
bool DefineRelationship(DocRecord* document, const std::string& name, RelationRecord record,
                        const std::string& relatedFile, const std::vector<SortSpec>& sortOrder, uint8_t* key);
// The relationship of a name; false when none.
bool FindRelationByName(DocRecord* document, const std::string& name, uint8_t* key);
// The field a name as lists and formulas show it names: "relationship::
// field" through a relationship (the related file opened when needed; its
// key into relationKey, else relationKey[0] = 0), a plain name in this
// file. holder (may be null) receives the file the field belongs to. False,
// with relationKey[0] = 0, when the name names no field.
bool ResolveQualifiedFieldName(DocRecord* document, const std::string& name, DocRecord** holder,
                               uint8_t* relationKey, uint8_t* fieldKey);
// A field's name as lists and formulas show it: "relationship::field" for a
// field reached through a relationship (the related file opened when
// needed), the plain name otherwise. False, with the missing-field
// placeholder after what is known, when the field cannot be named.
bool GetQualifiedFieldName(DocRecord* document, const uint8_t* relationshipKey, const uint8_t* fieldKey,
                           uint8_t* name);
// The sort order of a sorting relationship; empty when none.
std::vector<SortSpec> RelationSortOrder(DocRecord* document, const uint8_t* key);

// The relationships the core is started with (core_assembly.h).
Relationships& TableRelationships();

}  // namespace tabulo::core
