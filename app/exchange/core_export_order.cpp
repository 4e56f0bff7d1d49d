// The export order dialogs over the database core.
#include "core_export_order.h"

#include <algorithm>
#include <cstring>

#include "core_export_source.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "relations/relationships.h"
#include "sorting/found_set_sort.h"
#include "sorting/summary_values.h"
#include "storage_facade.h"

namespace tabulo::exchange {

using namespace tabulo::core;

namespace {

// Connects the export order and summary dialogs to the document's stored lists. Stored entries are
// packed field references; each is split, its relationship resolved to the document holding the
// field, and the field's definition read there. Opening reads the group-by list first, because its
// break fields decide which summary rows of the stored order may stay. Choices go back the same
// way, the group-by list being stored before the order in memory is changed. The methods share
// only the document pointer, so each reads the store afresh.
constexpr uint8_t kContainerType = 5;
constexpr uint8_t kSummaryKind = 3;

// Keeps the length byte, as field keys are compared here, while PascalText drops it: the bytes 2,
// 'A', 'B' become three characters here and "AB" there.
std::string Segment(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }
std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The document (or related document) holding a relationship's fields; the
// relationship's key (empty for the document itself).
bool HolderOf(DocRecord* document, const std::string& relationshipName, StoreKey relationKey, DocRecord** holder) {
  // A zero length marks the document's own fields. When the function returns false the holder must
  // not be used.
  relationKey[0] = 0;
  *holder = document;
  if (relationshipName.empty()) return true;
  return FindRelationByName(document, relationshipName, relationKey) &&
         ResolveRelation(document, relationKey, true, holder) && *holder != nullptr;
}

// Gives "Total" for the document's own field and "Orders::Total" for a related one, or an empty
// string without a prefix when the field has no name to read.
std::string QualifiedName(DocRecord* holder, const std::string& relationshipName, const std::string& fieldKey) {
  FieldDocument area = FieldDocumentOf(holder);
  uint8_t name[256] = {};
  if (!GetFieldName(&area, reinterpret_cast<const uint8_t*>(fieldKey.data()), name)) return std::string();
  return relationshipName.empty() ? PascalText(name) : relationshipName + "::" + PascalText(name);
}

}  // namespace

std::vector<std::string> CoreExportOrder::Relationships() const {
  // The first entry is the empty name, which HolderOf takes as the document itself. Relationships
  // without a name are left out below, so no other entry can be mistaken for it.
  std::vector<std::string> names{std::string()};
  int index = -1;
  DocRecord* related = nullptr;
  StoreKey key;
  RelationRecord record{};
  while (NextRelation(document_, &index, &related, key, &record)) {
    uint8_t name[256] = {};
    if (GetRelationName(document_, key, name) && name[0] > 0) names.push_back(PascalText(name));
  }
  return names;
}

// Lists the fields in the order of the holder's own list at [3][3]; an unknown relationship or a
// missing list gives an empty result. A field whose definition cannot be read is still listed,
// with `resolves` false.
std::vector<OrderSourceField> CoreExportOrder::SourceFields(const std::string& relationshipName) const {
  std::vector<OrderSourceField> fields;
  StoreKey relationKey;
  DocRecord* holder = nullptr;
  if (!HolderOf(document_, relationshipName, relationKey, &holder)) return fields;
  StoreKey path;
  KeyJoin2(path, KeyOfByte(3), KeyOfByte(3));
  NodeCursor list(holder->localSlot, path);
  if (!list.open()) return fields;
  StoreSeekFirst(list.slot());
  StoreKey entry, fieldKey;
  // Each entry's value, not its key, is the field key.
  while (StoreNext(list.slot(), entry, fieldKey)) {
    PackedFieldRef reference;
    reference.relationshipName = relationshipName;
    reference.fieldKey = Segment(fieldKey);
    OrderSourceField field;
    field.choice = FactsOf(PackFieldRef(reference));
    field.name = QualifiedName(holder, relationshipName, reference.fieldKey);
    fields.push_back(field);
  }
  return fields;
}

// A reference that cannot be split, reached through its relationship or found as a field comes
// back with `resolves` false, and the type, kind and access are then not filled in.
OrderFieldChoice CoreExportOrder::FactsOf(const std::string& packed) const {
  OrderFieldChoice facts;
  PackedFieldRef parts;
  if (!SplitPackedFieldRef(packed, &parts)) {
    facts.resolves = false;
    return facts;
  }
  facts.reference = parts;
  // The facts describe the field alone; the break field remains in the row's packed reference.
  facts.reference.breakFieldKey.clear();
  StoreKey relationKey;
  DocRecord* holder = nullptr;
  if (!HolderOf(document_, parts.relationshipName, relationKey, &holder)) {
    facts.resolves = false;
    return facts;
  }
  FieldDocument area = FieldDocumentOf(holder);
  TFieldDefinition definition{};
  // (true when no stored definition was found)
  if (GetFieldDef(&area, reinterpret_cast<const uint8_t*>(parts.fieldKey.data()), &definition)) {
    facts.resolves = false;
    return facts;
  }
  facts.dataType = definition.dataType;
  facts.storageKind = definition.storageKind;
  facts.accessible = definition.access != 0;
  return facts;
}

// One result per row in the same order, unresolved rows included, so both lists can be walked by
// the same index.
std::vector<OrderFieldChoice> CoreExportOrder::FactsOfRows(const std::vector<OrderRow>& rows) const {
  std::vector<OrderFieldChoice> facts;
  for (const OrderRow& row : rows) facts.push_back(FactsOf(row.packed));
  return facts;
}

// With " by " as `byText`, a summary Total broken by Region reads "Total by Region". The break
// field is looked up in the same holder as the summary field. An unreachable relationship shows as
// its name and "::?".
std::string CoreExportOrder::RowText(const OrderRow& row, const std::string& byText) const {
  PackedFieldRef parts;
  if (!SplitPackedFieldRef(row.packed, &parts)) return std::string();
  StoreKey relationKey;
  DocRecord* holder = nullptr;
  if (!HolderOf(document_, parts.relationshipName, relationKey, &holder)) return parts.relationshipName + "::?";
  std::string text = QualifiedName(holder, parts.relationshipName, parts.fieldKey);
  if (!parts.breakFieldKey.empty()) text += byText + QualifiedName(holder, parts.relationshipName, parts.breakFieldKey);
  return text;
}

// The group-by fields must follow the sort order: each level has to be above the one before,
// starting from at least 1. Levels 1 and 3 pass; 1, 3, 2 stops at the third entry and marks the
// reading invalid.
GroupByReading CoreExportOrder::ReadGroupBy() const {
  GroupByReading reading;
  std::vector<std::string> stored;
  if (!ReadGroupByList(document_, &stored)) return reading;
  int16_t before = 0;
  for (const std::string& valueKey : stored) {
    StoreKey key, relationKey, fieldKey;
    uint16_t repetition = 0;
    // Stored value keys carry no length byte, so it is put back here. The cut to the key's size
    // protects the copy; a value too long to fit is then refused by the size test below.
    key[0] = uint8_t(std::min<size_t>(valueKey.size(), sizeof(StoreKey) - 1));
    std::memcpy(key + 1, valueKey.data(), key[0]);
    DocRecord* holder = nullptr;
    const bool split = valueKey.size() < sizeof(StoreKey) && SplitFieldValueKey(key, relationKey, fieldKey, &repetition);
    // `fieldKey` is filled only by a successful split; -2 is below any level accepted.
    const int16_t level = split ? SortLevelOfField(document_, fieldKey) : -2;
    if (!split || level <= before || !ResolveRelation(document_, relationKey, true, &holder) || holder == nullptr) {
      reading.invalid = true;
      break;
    }
    before = level;
    reading.level = level;
    reading.valueKeys.push_back(valueKey);
    reading.breakKeys.push_back(Segment(fieldKey));
    uint8_t name[256] = {};
    // A field without a name still adds an empty string, which keeps the names in step with the
    // value and break keys.
    reading.names.push_back(GetQualifiedFieldName(document_, relationKey, fieldKey, name) ? PascalText(name)
                                                                                          : std::string());
  }
  return reading;
}

int16_t CoreExportOrder::DeleteGroupBy() const { return DeleteGroupByList(document_); }

// Rows that no longer fit are left out without a message and the others keep their order; the
// stored list itself is not changed.
std::vector<OrderRow> CoreExportOrder::LoadStoredOrder(FileTypeCode format,
                                                       const std::vector<std::string>& groupByBreakKeys) const {
  std::vector<OrderRow> rows;
  std::vector<std::string> stored;
  if (!ReadExportOrder(document_, &stored)) return rows;
  for (const std::string& packed : stored) {
    PackedFieldRef parts;
    if (!SplitPackedFieldRef(packed, &parts)) continue;
    const OrderFieldChoice facts = FactsOf(packed);
    if (!facts.resolves || !facts.accessible) continue;
    // Container fields are kept only for the program's own format.
    if (facts.dataType == kContainerType && format != kOwnFormatType) continue;
    OrderRow row{packed, {}};
    if (!parts.breakFieldKey.empty()) {
      const bool grouped = std::find(groupByBreakKeys.begin(), groupByBreakKeys.end(), parts.breakFieldKey) !=
                           groupByBreakKeys.end();
      // A row with a break field needs a summary field and a break field that is still grouped.
      // With only Region grouped, Total by Region stays and gets the attribute, Total by City
      // goes, and Total without a break field stays as a plain row.
      if (facts.storageKind != kSummaryKind || !grouped) continue;
      row.attributes.push_back(kSummaryByRowAttribute);
    }
    rows.push_back(row);
  }
  return rows;
}

// An invalid group-by list needs the user's agreement before it is deleted. A refusal, a missing
// callback or a failed deletion sets `declined`, and no rows are loaded.
OrderDialogStart CoreExportOrder::Open(FileTypeCode format, const std::function<bool()>& agreeToForget) const {
  OrderDialogStart start;
  start.groupBy = ReadGroupBy();
  if (start.groupBy.invalid) {
    if (agreeToForget && agreeToForget()) {
      if (DeleteGroupBy() != 0) start.declined = true;
    } else {
      start.declined = true;
    }
  }
  if (!start.declined) start.rows = LoadStoredOrder(format, start.groupBy.breakKeys);
  return start;
}

int16_t CoreExportOrder::ApplySummary(const ExportSummaryChoices& summary, ExportOrderChoices* order,
                                      GroupByReading* groupBy) const {
  // Stored first, so on an error the order and the group-by reading in memory are left as they
  // were.
  if (int16_t error = StoreGroupBy(summary.CheckedValueKeys())) return error;
  order->ApplyGroupBy(summary.CheckedBreakKeys(), FactsOfRows(order->order()));
  groupBy->valueKeys = summary.CheckedValueKeys();
  groupBy->breakKeys = summary.CheckedBreakKeys();
  groupBy->names = summary.CheckedNames();
  groupBy->invalid = false;
  return 0;
}

bool CoreExportOrder::Sorted() const { return document_->sortState != 0; }

// Offers the sort fields as possible group-by fields. An unsorted document offers none, even if a
// sort order is stored.
std::vector<SummarySortField> CoreExportOrder::SortFields(const std::vector<std::string>& groupByBreakKeys) const {
  std::vector<SummarySortField> fields;
  if (!Sorted()) return fields;
  for (const SortSpec& spec : ReadSortOrder(document_->localSlot, kDocumentSortOrderKey)) {
    // Entries sorted by a summary are not offered.
    if (spec.options & kSortBySummary) continue;
    StoreKey valueKey;
    // A null relation stands for the document's own field.
    const uint8_t* relation = spec.relationshipKey[0] != 0 ? spec.relationshipKey : nullptr;
    if (!MakeFieldValueKey(relation, spec.fieldKey, 1, valueKey)) continue;
    SummarySortField field;
    uint8_t name[256] = {};
    if (GetQualifiedFieldName(document_, relation, spec.fieldKey, name)) field.name = PascalText(name);
    field.fieldKey = Segment(spec.fieldKey);
    // Here the length byte is left out, the form ReadGroupBy expects from the stored list;
    // `fieldKey` above keeps it so that it can be compared with the break keys.
    field.valueKey.assign(reinterpret_cast<const char*>(valueKey + 1), valueKey[0]);
    field.checked = std::find(groupByBreakKeys.begin(), groupByBreakKeys.end(), field.fieldKey) !=
                    groupByBreakKeys.end();
    fields.push_back(field);
  }
  return fields;
}

// The format setting goes first, and if it cannot be stored the order is not written.
int16_t CoreExportOrder::StoreOrder(const ExportFormatSetting& setting, const std::vector<std::string>& packed) const {
  if (int16_t error = PutExportFormatSetting(document_, setting)) return error;
  return PutExportOrder(document_, packed);
}

int16_t CoreExportOrder::StoreGroupBy(const std::vector<std::string>& valueKeys) const {
  return PutGroupByList(document_, valueKeys);
}

}  // namespace tabulo::exchange
