// Serial settings over the field's definition, entry options and counter.
#include "field_serial_settings.h"

#include "fields/field_options.h"

namespace tabulo::replace {

// Starts from the defaults, an increment of 1 and the text "1", so that every early return leaves
// settings the caller can use. The return value and `allowed` are separate answers: a plain number
// field returns false with `allowed` true, so a serial can go into it but it has no counter to
// move on.
bool GetFieldSerialSettings(const core::FieldRef* reference, FieldSerialSettings* settings) {
  *settings = FieldSerialSettings{};
  if (reference == nullptr || reference->fieldKey[0] == 0) return true;
  const TFieldDefinition& definition = reference->definition;
  // Set before the return below, because callers still read it when the result is false.
  settings->allowed = (definition.dataType == core::kTextType || definition.dataType == core::kNumberType) &&
                      definition.storageKind == core::kStandardField;
  if (!settings->allowed || !(definition.optionFlags & core::kAutoEnterSerialOption) ||
      reference->document == nullptr)
    return false;
  core::FieldDocument fields = core::FieldDocumentOf(reference->document);
  core::FieldEntryOptions entry{};
  core::GetFieldEntryOptions(&fields, reference->fieldKey, &entry);
  // Narrowed to a signed 16-bit value and then widened, so the bits FFFF count as -1.
  settings->increment = int16_t(entry.number16);
  core::GetFieldSerialNext(&fields, reference->fieldKey, settings->next);
  return true;
}

int16_t StoreFieldSerialNext(const core::FieldRef* reference, const uint8_t* text) {
  // An empty reference has no counter to write and reports 0, as a successful write does.
  if (reference == nullptr || reference->document == nullptr || reference->fieldKey[0] == 0) return 0;
  core::FieldDocument fields = core::FieldDocumentOf(reference->document);
  return core::PutFieldSerialNext(&fields, reference->fieldKey, text);
}

}  // namespace tabulo::replace
