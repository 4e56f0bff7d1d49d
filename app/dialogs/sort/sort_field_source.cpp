// The facts of an open document's fields for the Sort Records dialog.
#include "sort_field_source.h"

#include <utility>

#include "fields/field_area.h"
#include "store_key.h"
#include "values/field_ref.h"

namespace tabulo::sort_dialog {
namespace {

using namespace tabulo::core;

FieldAccessOf& SortFieldAccess() {
  static FieldAccessOf access;
  return access;
}

}  // namespace

void SetSortFieldAccess(FieldAccessOf access) { SortFieldAccess() = std::move(access); }

FieldFactsOf DocumentFieldFacts(DocRecord* document) {
  return [document](const uint8_t* relationshipKey, const uint8_t* fieldKey) {
    FieldFacts facts;
    DocRecord* table = field_lists::TableOf(document, relationshipKey);
    if (table == nullptr || fieldKey == nullptr || fieldKey[0] == 0) return facts;
    FieldDocument area = FieldDocumentOf(table);
    StoreKey key;
    KeyCopy(key, fieldKey);
    GetFieldTypeAndKind(&area, key, &facts.kind, &facts.type);
    facts.exists = facts.type != 0;
    // A field the password does not show cannot be sorted by (200).
    if (facts.exists && SortFieldAccess()) facts.accessible = SortFieldAccess()(table, key);
    return facts;
  };
}

}  // namespace tabulo::sort_dialog
