// Fields and relationships of an open document, as the dialogs list them.
#include "listed_fields.h"

#include <cstring>

#include "fields/field_area.h"
#include "relations/relationships.h"
#include "rules/field_value_text.h"
#include "values/field_ref.h"

namespace tabulo::field_lists {
namespace {

using namespace tabulo::core;

// Fits a length-prefixed key into six bytes: at most 5 bytes of content, the rest zeroed. A key of
// length 2 fills three bytes and leaves three zeros, so equal keys are equal over all six bytes.
void CopyShortKey(uint8_t* to, const uint8_t* from) {
  std::memset(to, 0, 6);
  uint8_t length = from[0] > 5 ? 5 : from[0];
  to[0] = length;
  std::memcpy(to + 1, from + 1, length);
}

}  // namespace

core::DocRecord* TableOf(core::DocRecord* document, const uint8_t* relationshipKey) {
  // A null key and one of length 0 both mean the document itself. Otherwise `related` counts only
  // when the resolution succeeds.
  if (relationshipKey == nullptr || relationshipKey[0] == 0) return document;
  core::DocRecord* related = nullptr;
  return core::ResolveRelation(document, relationshipKey, true, &related) ? related : nullptr;
}

bool ListedField::AlwaysDimmed() const { return kind == kGlobalField || type == kContainerType; }

std::vector<ListedField> ListFields(DocRecord* document, const uint8_t* relationshipKey) {
  std::vector<ListedField> fields;
  DocRecord* table = TableOf(document, relationshipKey);
  if (table == nullptr) return fields;
  FieldDocument area = FieldDocumentOf(table);
  ForEachFieldInOrder(table, [&](const uint8_t* key) {
    if (key[0] > 5) return true;  // a sort entry holds keys of at most 5 bytes
    ListedField field;
    uint8_t name[256] = {};
    // Returning true goes on to the next field, so a field whose name cannot be read is left out
    // without ending the list.
    if (!GetFieldName(&area, key, name)) return true;
    field.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    CopyShortKey(field.key, key);
    GetFieldTypeAndKind(&area, key, &field.kind, &field.type);
    fields.push_back(field);
    return true;
  });
  return fields;
}

std::vector<ListedRelationship> ListRelationships(DocRecord* document) {
  std::vector<ListedRelationship> relationships;
  // The walk starts before the first relationship, and NextRelation advances the index itself, so
  // `continue` cannot repeat an entry.
  int index = -1;
  DocRecord* related = nullptr;
  StoreKey key;
  RelationRecord record;
  while (NextRelation(document, &index, &related, key, &record)) {
    // A longer key is skipped because CopyShortKey would cut it into a different key.
    if (key[0] > 5) continue;
    ListedRelationship relationship;
    uint8_t name[256] = {};
    if (!GetRelationName(document, key, name)) continue;
    relationship.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    CopyShortKey(relationship.key, key);
    relationships.push_back(relationship);
  }
  return relationships;
}

}  // namespace tabulo::field_lists
