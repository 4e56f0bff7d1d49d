// Short field texts through the core's value buffers.
#include "rules/field_value_text.h"

#include <cstring>

#include "core/xcore.h"
#include "editing/record_editing.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "values/field_value_read.h"
#include "values/value_translation.h"

namespace tabulo::core {

// Moves short length-prefixed texts in and out of one field of a set's current record, wrapping a
// stack buffer in a FieldValue for the engine's read and store calls. Both directions release the
// value and its handle whether or not the call succeeded. The remaining functions give rules the
// stored field order, a repetition count that is at least 1, and the formats a document's texts
// are written in.
int16_t ReadFieldText(RecordSet* set, FieldRef* reference, uint8_t* text) {
  uint8_t buffer[kShortValueBytes] = {};
  FieldValue value;
  FieldValueInit(&value, buffer, nullptr, 0);
  int16_t code = GetFieldValue(set, reference, &value, false);
  // A length byte holds at most 255, so a value of 300 bytes is cut to its first 255 and the cut
  // is not reported.
  int32_t length = value.length > 255 ? 255 : value.length;
  const uint8_t* bytes = FieldValueBytes(&value);
  // A failed read or a value without bytes still gives a valid empty text, so callers may test the
  // text alone.
  text[0] = uint8_t(code == 0 && bytes ? length : 0);
  if (text[0]) std::memcpy(text + 1, bytes, text[0]);
  FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  return code;
}

int16_t StoreFieldText(RecordSet* set, FieldRef* reference, const uint8_t* text) {
  return StoreFieldTextFrom(set, reference, text, set->document);
}

int16_t StoreFieldTextFrom(RecordSet* set, FieldRef* reference, const uint8_t* text, DocRecord* writtenIn) {
  uint8_t buffer[kShortValueBytes] = {};
  FieldValue value;
  FieldValueInit(&value, buffer, nullptr, 0);
  FieldValueSetBytes(&value, text + 1, text[0]);
  // Names the document whose formats the text follows, which for a lookup is the related one, not
  // the set's own.
  value.document = writtenIn;
  int16_t code = SetFieldValueFromBuffer(set, reference, &value, false, nullptr);
  FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  return code;
}

void ForEachFieldInOrder(DocRecord* document, const std::function<bool(const uint8_t* fieldKey)>& visit) {
  FieldDocument fields = FieldDocumentOf(document);
  NodeCursor orderCursor;
  const int16_t order = orderCursor.slot();
  StoreKey orderPath, entry, fieldKey;
  KeyJoin2(orderPath, KeyOfByte(3), KeyOfByte(3));
  // Without a stored order no field is visited.
  if (StoreDescend(fields.localSlot, orderPath, order)) {
    StoreSeekFirst(order);
    while (StoreNext(order, entry, fieldKey))
      if (!visit(fieldKey)) break;
  }
}

uint16_t FieldRepetitionCount(const FieldRef* reference) {
  return reference->definition.repetitions ? reference->definition.repetitions : 1;
}

const TFileFormatRec* DocumentFormats(const DocRecord* document) {
  return document->formats ? document->formats : AppFormatRec();
}

}  // namespace tabulo::core
