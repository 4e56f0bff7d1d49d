// What the Sort Records dialog checks of an open document: the facts of one
// field of its own table or of a related one for the editor's checks, and
// whether the password that opened that table's file shows the field. What
// it lists (fields and relationships) comes from `listed_fields.h`.
#pragma once
#include <cstdint>
#include <functional>

#include "listed_fields.h"
#include "records/record_set.h"
#include "sort_order_editor.h"

namespace tabulo::sort_dialog {

// Whether the password that opened a table's file may see a field; the
// program sets it (none: every field may be seen).
using FieldAccessOf = std::function<bool(core::DocRecord* table, const uint8_t* fieldKey)>;
void SetSortFieldAccess(FieldAccessOf access);
// The facts of fields of the document and its related tables.
FieldFactsOf DocumentFieldFacts(core::DocRecord* document);

}  // namespace tabulo::sort_dialog
