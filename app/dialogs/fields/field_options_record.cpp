// Reading and storing the options record of a standard field.
#include "field_options_record.h"

#include <cstring>

#include "field_definer.h"
#include "rules/field_def_changes.h"
#include "sorting/summary_values.h"
#include "values/field_ref.h"

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

// The two bounds start 64 bytes apart (66 - 2), which is one length byte and 63 characters. A
// larger limit would let a long lower bound run into the length byte of the upper one.
constexpr size_t kRangeBound = 63;
constexpr int kLowerBound = 2, kUpperBound = 66;  // offsets of the two bounds in the range record

std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// Writes the length byte and the characters kept, and leaves the rest of the buffer as it was. The
// limit may not exceed 255, the most a length byte can hold.
void ToPascal(const std::string& text, size_t limit, uint8_t* pascal) {
  size_t length = text.size() > limit ? limit : text.size();
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, text.data(), length);
}

// An empty text is no record at all.
int16_t PutOptionText(FieldDocument* fields, const uint8_t* key, uint8_t subKey, const std::string& text) {
  // Emptying a text in the editor thus removes the record stored earlier. The result of the
  // deletion goes back like that of a write, so a failure of either stops the save.
  if (text.empty()) {
    return DeleteFieldOption(fields, key, subKey);
  }
  uint8_t pascal[256];
  ToPascal(text, 255, pascal);
  return PutFieldOptionText(fields, key, subKey, pascal);
}

}  // namespace

// One buffer serves all the texts in turn, so each is copied into the record before the buffer
// goes to the next getter.
FieldOptionsRecord LoadFieldOptions(DocRecord* document, const uint8_t* fieldKey) {
  FieldDocument fields = FieldDocumentOf(document);
  FieldOptionsRecord record;
  record.key = ToFieldKey(fieldKey);
  uint8_t text[256] = {};
  GetFieldName(&fields, fieldKey, text);
  record.name = Text(text);
  GetFieldDef(&fields, fieldKey, &record.definition);
  GetFieldEntryOptions(&fields, fieldKey, &record.entry);
  GetFieldSerialNext(&fields, fieldKey, text);
  record.nextSerial = Text(text);
  GetFieldOptionText(&fields, fieldKey, kAutoEnterConstantKey, text);
  record.autoEnterData = Text(text);
  GetFieldOptionText(&fields, fieldKey, kValidationMessageKey, text);
  record.validationMessage = Text(text);
  uint8_t range[kValidationRangeBytes] = {};
  GetFieldValidationRange(&fields, fieldKey, range);
  // Only the two bounds are taken out of the range record. The two bytes before them have no place
  // in FieldOptionsRecord, which is why saving reads the stored record again.
  record.rangeFrom = Text(range + kLowerBound);
  record.rangeTo = Text(range + kUpperBound);
  uint8_t lookup[16] = {};
  GetFieldLookupOptions(&fields, fieldKey, lookup);
  LookupSettingsFromRecord(lookup, &record.lookup);
  GetFieldOptionText(&fields, fieldKey, kLookupDefaultKey, text);
  record.lookupDefault = Text(text);
  return record;
}

// Writes in a fixed order and returns at the first error; the writes made before it are not taken
// back here.
int16_t SaveFieldOptions(DocRecord* document, const FieldOptionsRecord& record) {
  FieldDocument fields = FieldDocumentOf(document);
  const uint8_t* key = record.key.data();
  FieldInfo info;
  // Copies the length byte and as many key bytes as it counts, so the length must not exceed the
  // five that a FieldKey holds.
  std::memcpy(info.fieldKey, key, size_t(key[0]) + 1);
  info.definition = record.definition;
  info.entryOptions = record.entry;
  if (int16_t error = RecordFieldDefChange(document, info)) return error;
  uint8_t text[256];
  ToPascal(record.nextSerial, 255, text);
  if (int16_t error = PutFieldSerialNext(&fields, key, text)) return error;
  if (int16_t error = PutOptionText(&fields, key, kAutoEnterConstantKey, record.autoEnterData)) return error;
  if (int16_t error = PutOptionText(&fields, key, kValidationMessageKey, record.validationMessage)) return error;
  uint8_t range[kValidationRangeBytes] = {};
  // The stored record is read first so that its two leading bytes survive the write. Everything
  // from the lower bound on is then cleared, as ToPascal would leave the tail of a longer old
  // bound behind: "5" written over "1000" would keep "000" after it.
  GetFieldValidationRange(&fields, key, range);
  std::memset(range + kLowerBound, 0, kValidationRangeBytes - kLowerBound);
  ToPascal(record.rangeFrom, kRangeBound, range + kLowerBound);
  ToPascal(record.rangeTo, kRangeBound, range + kUpperBound);
  if (int16_t error = PutFieldValidationRange(&fields, key, range)) return error;
  // With the flag clear no lookup record is written here and the save ends without error, whatever
  // the lookup members hold.
  if (record.definition.optionFlags & kLookupOption) {
    uint8_t lookup[16] = {};
    LookupSettingsToRecord(record.lookup, lookup);
    ToPascal(record.lookupDefault, 255, text);
    return PutFieldLookupOptions(&fields, key, lookup, text);
  }
  return kEngineNoErr;
}

// A count takes a field of any data type, the other kinds only the types from number to time. The
// test relies on those type values being consecutive. Global fields are refused for every kind.
bool SummarisableBy(int summaryKind, uint8_t storageKind, uint8_t dataType) {
  bool kindFits = storageKind == kStandardField || storageKind == kStoredCalculation ||
                  storageKind == kUnstoredCalculation;
  if (!kindFits) return false;
  return summaryKind == kSummaryCount || (dataType >= kNumberType && dataType <= kTimeType);
}

// The two kinds differ in both tests: an average also accepts a global field but no date or text,
// while a fraction accepts text through time but no global field.
bool SecondFieldFits(int summaryKind, uint8_t storageKind, uint8_t dataType) {
  bool computedOrStandard = storageKind == kStandardField || storageKind == kStoredCalculation ||
                            storageKind == kUnstoredCalculation;
  if (summaryKind == kSummaryAverage)
    return (computedOrStandard || storageKind == kGlobalField) && (dataType == kNumberType || dataType == kTimeType);
  if (summaryKind == kSummaryFraction) return computedOrStandard && dataType >= kTextType && dataType <= kTimeType;
  return false;  // the other kinds take no second field
}

SummaryOptionsRecord LoadSummaryOptions(DocRecord* document, const uint8_t* fieldKey) {
  SummaryOptionsRecord record;
  FieldDocument fields = FieldDocumentOf(document);
  record.key = ToFieldKey(fieldKey);
  record.name = FieldNameOf(document, fieldKey);
  GetFieldSummaryOptions(&fields, fieldKey, false, record.bytes.data());
  return record;
}

}  // namespace tabulo::fields_dialog
