// The fields and relationships of an open document as the dialogs list
// them: the fields of its own table or of a related one (name, key, storage
// kind and data type, in the field order) and its relationships by name.
// Sort Records, Define Value Lists, Define Relationships and layout mode's
// field choices all list from here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_set.h"

namespace tabulo::field_lists {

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
std::vector<ListedField> ListFields(core::DocRecord* document, const uint8_t* relationshipKey);
std::vector<ListedRelationship> ListRelationships(core::DocRecord* document);
// The table the relationship leads to (empty key: the document itself);
// none when it cannot be reached.
core::DocRecord* TableOf(core::DocRecord* document, const uint8_t* relationshipKey);

}  // namespace tabulo::field_lists
