// The document's fields in their order, and short texts in and out of one field of a set's current record, for the
// rules that read a field's value and store the value a rule chose.
#pragma once
#include <cstdint>
#include <functional>

#include "records/record_set.h"
#include "values/field_ref.h"

namespace tabulo::core {

// The field's value as a length-prefixed text (at most 255 bytes) into a
// 256-byte buffer; 0 or the read's error.
[[nodiscard]] int16_t ReadFieldText(RecordSet* set, FieldRef* reference, uint8_t* text);
// Stores a length-prefixed text (written in the set's document formats)
// without validation; 0 or the store's error.
[[nodiscard]] int16_t StoreFieldText(RecordSet* set, FieldRef* reference, const uint8_t* text);
// The same for a text written in another document's formats.
[[nodiscard]] int16_t StoreFieldTextFrom(RecordSet* set, FieldRef* reference, const uint8_t* text, DocRecord* writtenIn);

// Calls `visit` with each field key of the document in the field order
// until it answers false.
void ForEachFieldInOrder(DocRecord* document, const std::function<bool(const uint8_t* fieldKey)>& visit);

// The repetitions of the referenced field (1 for a field that does not repeat).
uint16_t FieldRepetitionCount(const FieldRef* reference);

// The formats the set's document writes its values in.
const TFileFormatRec* DocumentFormats(const DocRecord* document);

}  // namespace tabulo::core
