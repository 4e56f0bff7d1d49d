// Making, reading and storing the record of one edited field.
#include "field_edit_record.h"

#include <algorithm>
#include <cstring>

#include "field_definer.h"
#include "rules/field_def_changes.h"
#include "values/field_ref.h"

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

// A key no field has reads as the defaults of a new field (the empty key
// copies as two bytes).
const uint8_t kNoField[2] = {0, 0};

// Copies the document, key, name and definition of the options into calc, leaving its formula text
// and code alone. NewFieldEdit and LoadFieldEdit call it once options has its final kind and type,
// so the formula records copied from calc agree with the field.
void SyncCalc(FieldEditRecord& record) {
  record.calc.document = record.document;
  record.calc.key = record.options.key;
  record.calc.name = record.options.name;
  record.calc.definition = record.options.definition;
}

void ToPascal(const std::string& text, uint8_t* pascal) {
  // The length has to fit one byte, so longer text is cut to 255 and the buffer needs up to 256
  // bytes.
  size_t length = std::min<size_t>(text.size(), 255);
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, text.data(), length);
}

// A stored field's changed definition, recorded for the definition run.
int16_t RecordDefinition(DocRecord* document, const uint8_t* key, const TFieldDefinition& definition,
                      const FieldEntryOptions& entry) {
  FieldInfo info;
  std::memcpy(info.fieldKey, key, size_t(key[0]) + 1);
  info.definition = definition;
  info.entryOptions = entry;
  return RecordFieldDefChange(document, info);
}

// A formula whose edited flag is off keeps what is stored, and a failed first write skips the
// second.
int16_t StoreFormulas(FieldEditRecord& record) {
  const uint8_t* key = record.options.key.data();
  int16_t error = kEngineNoErr;
  if (record.autoEnterCalcEdited)
    error = StoreFieldFormula(record.document, key, kFormulaTextOption, kFormulaCodeOption, record.autoEnterCalc);
  if (!error && record.validationCalcEdited)
    error = StoreFieldFormula(record.document, key, kValidationFormulaText, kValidationFormulaCode, record.validationCalc);
  return error;
}

}  // namespace

FieldEditRecord NewFieldEdit(DocRecord* document, const std::string& name, uint8_t kind, uint8_t type) {
  FieldEditRecord record;
  record.document = document;
  FieldDocument fields = FieldDocumentOf(document);
  record.options.name = name;
  GetFieldDef(&fields, kNoField, &record.options.definition);
  GetFieldEntryOptions(&fields, kNoField, &record.options.entry);
  // The kind and type go in after the defaults are read; the other way round, the read would
  // overwrite them.
  record.options.definition.storageKind = kind;
  record.options.definition.dataType = type;
  record.summary.name = name;
  GetFieldSummaryOptions(&fields, kNoField, true, record.summary.bytes.data());
  SyncCalc(record);
  record.autoEnterCalc = record.validationCalc = record.calc;
  record.autoEnterCalc.definition.storageKind = kind;
  return record;
}

FieldEditRecord LoadFieldEdit(DocRecord* document, const uint8_t* fieldKey, uint8_t newKind, uint8_t newType) {
  FieldEditRecord record;
  record.document = document;
  record.options = LoadFieldOptions(document, fieldKey);
  // Kept before the retyping below: it tells which data the field has to load, while
  // options.definition may soon hold the new kind. A calculation opened as a summary still loads
  // its formula.
  uint8_t storedKind = record.options.definition.storageKind;
  bool calculation = storedKind == kStoredCalculation || storedKind == kUnstoredCalculation;
  if (calculation) record.calc = LoadCalcField(document, fieldKey);
  if (storedKind == kSummaryField) record.summary = LoadSummaryOptions(document, fieldKey);
  else {
    FieldDocument fields = FieldDocumentOf(document);
    record.summary.key = record.options.key;
    record.summary.name = record.options.name;
    // A field that is no summary still gets summary bytes, so it can be edited as one after a
    // retype.
    GetFieldSummaryOptions(&fields, fieldKey, true, record.summary.bytes.data());
  }
  if (newKind != 0) {
    record.options.definition.storageKind = newKind;
    record.options.definition.dataType = newType;
  }
  std::string text = record.calc.text;
  std::vector<uint8_t> code = record.calc.code;
  std::string stored = record.calc.storedText;
  SyncCalc(record);
  record.calc.text = text;
  record.calc.code = code;
  record.calc.storedText = stored;
  record.autoEnterCalc = record.validationCalc = record.calc;
  if (storedKind == kStandardField) {
    LoadFieldFormula(document, fieldKey, kFormulaTextOption, kFormulaCodeOption, &record.autoEnterCalc);
    LoadFieldFormula(document, fieldKey, kValidationFormulaText, kValidationFormulaCode, &record.validationCalc);
  }
  return record;
}

FieldKey StoreFieldEdit(FieldEditRecord& record, int16_t* error) {
  *error = kEngineNoErr;
  DocRecord* document = record.document;
  FieldDocument fields = FieldDocumentOf(document);
  // Taken once up front, because creating the field fills in options.key and the test would then
  // no longer say new.
  bool isNew = record.options.key[0] == 0;
  TFieldDefinition& definition = record.options.definition;
  switch (definition.storageKind) {
    case kStoredCalculation:
    case kUnstoredCalculation: {
      // A copy, so that setting the kind from options.definition does not reach record.calc.
      CalcFormulaRecord calc = record.calc;
      calc.definition.storageKind = definition.storageKind;
      if (isNew) {
        record.options.key = CreateCalcField(document, calc, error);
      } else {
        calc.key = record.options.key;
        *error = StoreCalcField(document, calc);
      }
      return record.options.key;
    }
    case kSummaryField: {
      uint8_t summarisedKind = 0, summarisedType = 0;
      GetFieldTypeAndKind(&fields, record.summary.bytes.data() + 2, &summarisedKind, &summarisedType);
      // The result type depends on the summary kind in byte 0 and on the type of the field whose
      // key starts at byte 2. It must be set before CreateField or RecordDefinition takes the
      // definition.
      definition.dataType = SummaryResultType(record.summary.bytes[0], summarisedType);
      break;
    }
    default:
      break;
  }
  if (isNew) {
    uint8_t pascal[256];
    ToPascal(record.options.name, pascal);
    StoreKey key{};
    *error = CreateField(&fields, pascal, definition, record.options.entry, key);
    if (*error != kEngineNoErr) return FieldKey{};
    // From here the record counts as an existing field, so storing it again after a later error
    // updates the field instead of creating a second one.
    record.options.key = ToFieldKey(key);
  }
  const uint8_t* key = record.options.key.data();
  switch (definition.storageKind) {
    case kStandardField:
      *error = SaveFieldOptions(document, record.options);
      if (!*error) *error = StoreFormulas(record);
      break;
    case kSummaryField:
      // CreateField has already taken a new field's definition, so only an existing field needs it
      // recorded. Each later step runs only if the one before succeeded.
      if (!isNew) *error = RecordDefinition(document, key, definition, record.options.entry);
      if (!*error) *error = PutFieldSummaryOptions(&fields, key, record.summary.bytes.data());
      if (!*error) *error = MarkFieldStatusChanged(document);
      break;
    default:
      if (!isNew) *error = RecordDefinition(document, key, definition, record.options.entry);
      break;
  }
  // The key may come back together with an error, when the field exists but a later write failed,
  // so callers have to test *error and not the key.
  return record.options.key;
}

}  // namespace tabulo::fields_dialog
