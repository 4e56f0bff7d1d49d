// The sort order services over the stored entries the Sort Records dialog
// keeps. An entry's value list travels by name for plug-ins and is stored by
// its catalog key.
#include "plugin_sort_services.h"

#include <algorithm>
#include <cstring>

#include "catalog/catalog_names.h"
#include "records/record_set.h"
#include "fields/field_area.h"
#include "sort_order_store.h"
#include "sorting/found_set_sort.h"
#include "values/field_ref.h"

namespace tabulo::hosts {
namespace {

using sort_dialog::SortRow;

// Reads the stored rows afresh on each call and returns a copy, so a service sees changes made by
// the one before it, and altering the result does not alter the store.
std::vector<SortRow> Rows(core::DocRecord* window) {
  return sort_dialog::ReadSortRows(window->localSlot, core::kDocumentSortOrderKey);
}

// A key of at most 5 bytes, cut where longer.
void CopyShortKey(uint8_t* to, const uint8_t* from) {
  // A null source gives the empty key and a length of 7 becomes 5, so the target needs six bytes
  // with its length byte.
  const uint8_t length = from && from[0] <= 5 ? from[0] : (from ? 5 : 0);
  to[0] = length;
  if (length) std::memcpy(to + 1, from + 1, length);
}

}  // namespace

bool QV_SERVICE_CALL SortOrderIsUsable(core::DocRecord* window) {
  if (!window) return false;
  const std::vector<SortRow> rows = Rows(window);
  // An order without rows has nothing to sort by, so it counts as unusable and not as trivially
  // fine.
  if (rows.empty()) return false;
  for (const SortRow& row : rows) {
    core::FieldRef field{};
    // An empty stored key is handed on as null, which is how FieldRefMake is told that no
    // relationship is involved.
    const uint8_t* relation = row.spec.relationshipKey[0] ? row.spec.relationshipKey : nullptr;
    // One row that fails is enough to refuse the whole order.
    if (!core::FieldRefMake(window, relation, row.spec.fieldKey, &field) || !field.document) return false;
    if (field.definition.storageKind == core::kGlobalField || field.definition.dataType == core::kContainerType)
      return false;
  }
  return true;
}

int32_t QV_SERVICE_CALL CountSortOrderEntries(core::DocRecord* window) {
  return window ? int32_t(Rows(window).size()) : 0;
}

void QV_SERVICE_CALL ClearSortOrder(core::DocRecord* window) {
  if (window) sort_dialog::ClearSortRows(window->localSlot, core::kDocumentSortOrderKey);
}

bool QV_SERVICE_CALL GetSortOrderEntry(core::DocRecord* window, int32_t n, core::FieldRef* field,
                                       SortOrderEntry* entry) {
  if (!window || n < 1 || !entry) return false;
  for (const SortRow& row : Rows(window)) {
    // Compares the stored number, not the position: with rows numbered 1, 2 and 5, asking for 3
    // finds nothing although the count is 3.
    if (row.number != n) continue;
    const core::SortSpec& spec = row.spec;
    std::memset(entry, 0, sizeof *entry);
    // The value list bit is tested first, so it wins if the descending bit is set too.
    entry->order = (spec.options & sort_dialog::kByValueList)   ? kSortEntryByValueList
                   : (spec.options & sort_dialog::kDescending) ? kSortEntryDescending
                                                                : kSortEntryAscending;
    entry->languageGiven = (spec.options & sort_dialog::kLanguageGiven) ? 1 : 0;
    entry->language = entry->languageGiven ? spec.sortByte : 0;
    entry->secondFlag = (spec.options & sort_dialog::kSummaryEntry) ? 1 : 0;
    if (entry->order == kSortEntryByValueList && spec.valueListKey[0])
      core::CatalogGetNameEntryEx(window, core::kCatalogValueLists, spec.valueListKey, entry->valueListName);
    // The field is optional; a caller interested only in the options may pass null.
    if (field) {
      const uint8_t* relation = spec.relationshipKey[0] ? spec.relationshipKey : nullptr;
      core::FieldRefMake(window, relation, spec.fieldKey, field);
    }
    return true;
  }
  return false;
}

bool QV_SERVICE_CALL PutSortOrderEntry(core::DocRecord* window, int32_t* number, const core::FieldRef* field,
                                       const SortOrderEntry* entry) {
  if (!window || !number || !field) return false;
  const int16_t slot = window->localSlot;
  // Done before the number and the entry are looked at, so the removal stands even where a later
  // check answers false.
  const bool removed = sort_dialog::FindSortOrderField(slot, field->relationKey, field->fieldKey, true);
  if (*number == 0) return removed;
  if (!entry) return false;
  if (*number < 0) {
    // Runs after the removal, so the field's own old number no longer counts. Rows left at 1 and 3
    // give 4: gaps are not filled.
    uint16_t last = 0;
    for (const SortRow& row : Rows(window)) last = std::max(last, row.number);
    *number = last + 1;
  }
  // Row numbers are stored in 16 bits; appending after 65535 would need 65536 and is refused
  // instead of wrapping to 0.
  if (*number > 0xFFFF) return false;
  SortRow row;
  row.number = uint16_t(*number);
  core::SortSpec& spec = row.spec;
  switch (entry->order) {
    case kSortEntryDescending: spec.options = sort_dialog::kDescending; break;
    case kSortEntryByValueList:
      spec.options = sort_dialog::kByValueList;
      core::CatalogFindByName(window, core::kCatalogValueLists, entry->valueListName, spec.valueListKey);
      break;
    // Any order value other than 1 or 2 is stored as ascending.
    default: spec.options = sort_dialog::kAscending; break;
  }
  if (entry->languageGiven) {
    // Added with "or", because the switch has already assigned the order bits.
    spec.options |= sort_dialog::kLanguageGiven;
    spec.sortByte = entry->language;
  }
  if (entry->secondFlag) spec.options |= sort_dialog::kSummaryEntry;
  CopyShortKey(spec.fieldKey, field->fieldKey);
  CopyShortKey(spec.relationshipKey, field->relationKey);
  // A row the file refused is no entry: the plug-in is told so.
  return sort_dialog::PutSortRow(slot, core::kDocumentSortOrderKey, row) == kEngineNoErr;
}

}  // namespace tabulo::hosts
