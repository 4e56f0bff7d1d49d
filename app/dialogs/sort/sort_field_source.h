// What the Sort Records dialog lists and checks, read from an open
// document: the fields of its own table or of a related one (name, key,
// storage kind and data type, in the field order), its relationships by
// name, and the facts of one field for the editor's checks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/record_set.h"
#include "sort_order_editor.h"

namespace tabulo::sort_dialog {

struct ListedField {
  std::string name;
  uint8_t key[6] = {};
  uint8_t kind = 0;
  uint8_t type = 0;
  // Summary fields are dimmed while summaries are not included; containers
  // and globals always.
  bool AlwaysDimmed() const;
};

struct ListedRelationship {
  std::string name;
  uint8_t key[6] = {};
};

// The fields of the table the relationship leads to (empty key: the
// document's own); empty when it cannot be reached.
std::vector<ListedField> ListSortFields(core::DocRecord* document, const uint8_t* relationshipKey);
std::vector<ListedRelationship> ListRelationships(core::DocRecord* document);
// Whether the password that opened a table's file may see a field; the
// program sets it (none: every field may be seen).
using FieldAccessOf = std::function<bool(core::DocRecord* table, const uint8_t* fieldKey)>;
void SetSortFieldAccess(FieldAccessOf access);
// The facts of fields of the document and its related tables.
FieldFactsOf DocumentFieldFacts(core::DocRecord* document);

}  // namespace tabulo::sort_dialog
