// The field definition services over the core's field area.
#include "plugin_field_services.h"

#include <cstring>
#include <string>

#include "fields/field_area.h"
#include "relations/relationships.h"
#include "store_key.h"
#include "values/field_ref.h"

namespace tabulo::hosts {
namespace {

// The document's fields, or false (outputs left alone) without a document or key.
bool FieldsOf(core::DocRecord* document, const uint8_t* fieldKey, core::FieldDocument* fields) {
  // Callers put this test before the core call, so on false the core is not asked and their
  // unfilled `fields` is not used.
  if (!document || !fieldKey) return false;
  *fields = core::FieldDocumentOf(document);
  return true;
}

}  // namespace

void QV_SERVICE_CALL GetFieldTypeAndKindService(core::DocRecord* document, const uint8_t* fieldKey, uint8_t* type,
                                                uint8_t* kind) {
  core::FieldDocument fields;
  // Both stay 0 when there is no document or key, and those zeros are what the caller receives.
  uint8_t storedKind = 0, storedType = 0;
  // The core takes the kind before the type, the reverse of this service's own order; swapping the
  // two would compile unnoticed, since both are bytes.
  if (FieldsOf(document, fieldKey, &fields)) core::GetFieldTypeAndKind(&fields, fieldKey, &storedKind, &storedType);
  if (type) *type = storedType;
  if (kind) *kind = storedKind;
}

uint16_t QV_SERVICE_CALL GetFieldRepetitionsService(core::DocRecord* document, const uint8_t* fieldKey) {
  core::FieldDocument fields;
  // A result of 0 is the answer for a missing document or key.
  return FieldsOf(document, fieldKey, &fields) ? core::GetFieldRepetitions(&fields, fieldKey) : 0;
}

void QV_SERVICE_CALL GetFieldAutoEnterData(core::DocRecord* document, const uint8_t* fieldKey, uint8_t* text) {
  core::FieldDocument fields;
  if (!text) return;
  // The text is emptied before the lookup, so a missing document or key leaves an empty text and
  // not the buffer's old content.
  text[0] = 0;
  if (FieldsOf(document, fieldKey, &fields)) core::GetFieldOptionText(&fields, fieldKey, core::kAutoEnterConstantKey, text);
}

void QV_SERVICE_CALL GetFieldLookupDefault(core::DocRecord* document, const uint8_t* fieldKey, uint8_t* text) {
  core::FieldDocument fields;
  if (!text) return;
  text[0] = 0;
  // Works as GetFieldAutoEnterData does; only the option key differs.
  if (FieldsOf(document, fieldKey, &fields)) core::GetFieldOptionText(&fields, fieldKey, core::kLookupDefaultKey, text);
}

void QV_SERVICE_CALL GetFieldSerialNextService(core::DocRecord* document, const uint8_t* fieldKey, uint8_t* text) {
  core::FieldDocument fields;
  if (!text) return;
  text[0] = 0;
  if (FieldsOf(document, fieldKey, &fields)) core::GetFieldSerialNext(&fields, fieldKey, text);
}

bool QV_SERVICE_CALL GetFieldLookupOptionsService(core::DocRecord* document, const uint8_t* fieldKey,
                                                  uint8_t* record) {
  core::FieldDocument fields;
  // The tests run left to right, so the core is reached only with a record, a document and a key.
  return record && FieldsOf(document, fieldKey, &fields) && core::GetFieldLookupOptions(&fields, fieldKey, record);
}

void QV_SERVICE_CALL GetFieldStoredWords(core::DocRecord* document, const uint8_t* fieldKey, int16_t* first,
                                         int16_t* second, int16_t* third) {
  core::FieldDocument fields;
  // These values reach the caller when there is no document or key: 0, -1 and 0, as 0xFFFF turns
  // into -1 in the signed 16-bit output.
  core::FieldChangeCounters counters{0, 0xFFFF, 0};
  if (FieldsOf(document, fieldKey, &fields)) core::GetFieldChangeCounters(&fields, fieldKey, &counters);
  if (first) *first = int16_t(counters.dataChanges);
  if (second) *second = int16_t(counters.definitionSaves);
  if (third) *third = int16_t(counters.other);
}

bool QV_SERVICE_CALL GetFieldEntryOptionsService(core::DocRecord* document, const uint8_t* fieldKey,
                                                 core::FieldEntryOptions* options) {
  core::FieldDocument fields;
  return options && FieldsOf(document, fieldKey, &fields) && core::GetFieldEntryOptions(&fields, fieldKey, options);
}

// False has two meanings: an argument was missing and the definition is untouched, or the core
// filled it with defaults.
bool QV_SERVICE_CALL GetFieldDefService(core::DocRecord* document, const uint8_t* fieldKey,
                                        TFieldDefinition* definition) {
  core::FieldDocument fields;
  // The core answers true when it had to give the defaults.
  return definition && FieldsOf(document, fieldKey, &fields) && !core::GetFieldDef(&fields, fieldKey, definition);
}

void QV_SERVICE_CALL FindFieldDocumentByKey(core::DocRecord* document, const uint8_t* relationKey,
                                            const uint8_t* fieldKey, core::DocRecord** fieldDocument) {
  if (!fieldDocument) return;
  *fieldDocument = nullptr;
  // A key with length byte 0 names no field, and the output stays null.
  if (!document || !fieldKey || fieldKey[0] == 0) return;
  core::DocRecord* holder = nullptr;
  // A null or empty relation key means a field of the document itself.
  const bool related = relationKey && relationKey[0] > 0;
  // `holder` serves only as a test that the relation leads to a document; the reference below is
  // made from the starting document and the relation key.
  if (related && (!core::ResolveRelation(document, relationKey, true, &holder) || !holder)) return;
  core::FieldRef reference{};
  if (core::FieldRefMake(document, related ? relationKey : nullptr, fieldKey, &reference))
    *fieldDocument = reference.document;
}

// Turns the name into a field key in the file that holds the field, then leaves the rest to
// FindFieldDocumentByKey, so both services find the document by the same rule.
void QV_SERVICE_CALL FindFieldDocumentByName(core::DocRecord* document, const uint8_t* relationKey,
                                             const uint8_t* fieldName, core::DocRecord** fieldDocument) {
  if (!fieldDocument) return;
  *fieldDocument = nullptr;
  // The length is checked before folding, so an overlong name is refused and not shortened to one
  // that might match.
  if (!document || !fieldName || fieldName[0] == 0 || fieldName[0] > core::kMaxFieldNameLength) return;
  // Without a relation key the name is looked up in the document itself; otherwise ResolveRelation
  // replaces this with the related document.
  core::DocRecord* holder = document;
  if (relationKey && relationKey[0] > 0 && (!core::ResolveRelation(document, relationKey, true, &holder) || !holder))
    return;
  uint8_t folded[256];
  core::FoldFieldName(fieldName, folded);
  core::FieldDocument fields = core::FieldDocumentOf(holder);
  core::StoreKey found;
  // The folded copy serves only to refuse a name of which folding leaves nothing. A name that is
  // not free belongs to a field, and the check hands back that field's key in `found`.
  if (folded[0] == 0 || core::IsFieldNameFree(&fields, fieldName, found)) return;
  // Passes the starting document, not `holder`, because the relation key is resolved from there
  // again.
  FindFieldDocumentByKey(document, relationKey, found, fieldDocument);
}

bool QV_SERVICE_CALL ResolveFieldNameService(core::DocRecord* document, const uint8_t* name,
                                             core::DocRecord** fieldDocument, uint8_t* relationKey,
                                             uint8_t* fieldKey) {
  // The document output is optional and cleared first, so an early return leaves null in it; the
  // two key outputs are required and are not cleared here.
  if (fieldDocument) *fieldDocument = nullptr;
  if (!document || !name || !relationKey || !fieldKey) return false;
  // Byte 0 is the length and the characters follow: 3, 'A', 'g', 'e' becomes "Age".
  const std::string text(reinterpret_cast<const char*>(name) + 1, name[0]);
  return core::ResolveQualifiedFieldName(document, text, fieldDocument, relationKey, fieldKey);
}

}  // namespace tabulo::hosts
