// Host services that read a field's definition and its option records from
// the document's field area, and resolve a field name (with a relationship
// name before "::") to the document and keys of the field. plugin_services.cpp
// puts them in their slots.
#pragma once
#include <cstdint>

#include "fields/field_definitions.h"
#include "fields/field_options.h"
#include "plugin_call_block.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::hosts {

// +168: data type (1 text ... 5 container) and storage kind.
void QV_SERVICE_CALL GetFieldTypeAndKindService(core::DocRecord* document, const uint8_t* fieldKey, uint8_t* type,
                                                uint8_t* kind);
// +172.
uint16_t QV_SERVICE_CALL GetFieldRepetitionsService(core::DocRecord* document, const uint8_t* fieldKey);
// +176, +188: the constant text a field auto-enters, the text a lookup uses
// when nothing matches (length-prefixed; empty when none).
void QV_SERVICE_CALL GetFieldAutoEnterData(core::DocRecord* document, const uint8_t* fieldKey, uint8_t* text);
void QV_SERVICE_CALL GetFieldLookupDefault(core::DocRecord* document, const uint8_t* fieldKey, uint8_t* text);
// +180: the next serial number's text ("1" when none was stored).
void QV_SERVICE_CALL GetFieldSerialNextService(core::DocRecord* document, const uint8_t* fieldKey, uint8_t* text);
// +184: the 14-byte lookup record; true when one is stored (else the defaults).
bool QV_SERVICE_CALL GetFieldLookupOptionsService(core::DocRecord* document, const uint8_t* fieldKey,
                                                  uint8_t* record);
// +200: the field's three stored change counters; 0, -1, 0 when none.
void QV_SERVICE_CALL GetFieldStoredWords(core::DocRecord* document, const uint8_t* fieldKey, int16_t* first,
                                         int16_t* second, int16_t* third);
// +204: the 22-byte entry (auto-enter and validation) record; true when stored.
bool QV_SERVICE_CALL GetFieldEntryOptionsService(core::DocRecord* document, const uint8_t* fieldKey,
                                                 core::FieldEntryOptions* options);
// +208: the stored definition; true when the field has one (false: the
// defaults were given).
bool QV_SERVICE_CALL GetFieldDefService(core::DocRecord* document, const uint8_t* fieldKey,
                                        TFieldDefinition* definition);
// +212: a length-prefixed name, "relationship::field" or "field" (letter
// case and blanks folded), to the document holding the field (the related
// one, opened when needed), the relationship key (empty for the document's
// own field) and the field key. Empty names and names longer than 60
// characters are not looked up. True when found.
// +192: the document that holds the field named by a relationship key
// (empty for the document's own fields) and a field key; none when the
// relationship or the field does not exist.
void QV_SERVICE_CALL FindFieldDocumentByKey(core::DocRecord* document, const uint8_t* relationKey,
                                            const uint8_t* fieldKey, core::DocRecord** fieldDocument);
// +196: the same with the field given by its length-prefixed name (letter
// case and blanks folded) in the document the relationship reaches.
void QV_SERVICE_CALL FindFieldDocumentByName(core::DocRecord* document, const uint8_t* relationKey,
                                             const uint8_t* fieldName, core::DocRecord** fieldDocument);
bool QV_SERVICE_CALL ResolveFieldNameService(core::DocRecord* document, const uint8_t* name,
                                             core::DocRecord** fieldDocument, uint8_t* relationKey,
                                             uint8_t* fieldKey);

}  // namespace tabulo::hosts
