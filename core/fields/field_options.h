// The option records a field keeps in its own area beside its definition:
// entry (auto-enter and strict type) options, lookup settings, validation
// range, summary options, option texts and change counters; their stored
// bytes, their defaults when missing, and the normalising of a definition
// before it is stored.
#pragma once
#include <cstdint>

#include "fields/field_area.h"

namespace tabulo::core {

// Sub-keys of a field's area.
enum FieldOptionKey : uint8_t {
  kFormulaTextOption = 5,  // also the summary options of a summary field
  kFormulaCodeOption = 6,
  kEntryOptionsKey = 7,
  kLookupOptionsKey = 8,
  kValidationRangeKey = 10,
  kLookupDefaultKey = 11,
  kSerialNextKey = 12,
  kAutoEnterConstantKey = 13,
  kValidationMessageKey = 24,
  kValidationFormulaText = 25,
  kValidationFormulaCode = 26,
  kChangeCountersKey = 252,
};

// optionFlags and validationFlags masks.
enum : uint16_t {
  kAutoEnterStampOption = 0x0001,
  kAutoEnterSerialOption = 0x0002,
  kAutoEnterConstantOption = 0x0004,
  kAutoEnterFormulaOption = 0x0008,
  kAutoEnterLastRecordOption = 0x0010,
  kEvaluationOption = 0x0020,
  kLookupOption = 0x0400,
  kKeepDatesAsTypedOption = 0x0040,  // optionFlags: a date is stored as typed, not in the file's format
  kStrictTypeValidation = 0x0040,
  kRangeValidation = 0x0080,
};

// Whether a date typed into the field is kept as the user typed it rather
// than rewritten in the file's date format.
inline bool KeepsDatesAsTyped(const TFieldDefinition& definition) {
  return definition.dataType == kDateType && (definition.optionFlags & kKeepDatesAsTypedOption) != 0;
}

#pragma pack(push, 2)
// Stored as 22 big-endian bytes.
struct FieldEntryOptions {
  uint8_t stampKind;     // 0 creation date ... 5 modifier name
  uint8_t requiredType;  // data type strict validation asks for
  uint16_t number16;
  uint8_t valueListKey[14];
  uint32_t number32;
};
#pragma pack(pop)
static_assert(sizeof(FieldEntryOptions) == 22, "entry options are 22 bytes");

constexpr int kEntryOptionsBytes = 22;
constexpr int kLookupRecordBytes = 14;
constexpr int kValidationRangeBytes = 130;
constexpr int kSummaryOptionsBytes = 34;

struct FieldChangeCounters {
  uint16_t dataChanges;
  uint16_t definitionSaves;
  uint16_t other;
};

// Readers: true when the record is stored, else the defaults.
bool GetFieldEntryOptions(FieldDocument* document, const uint8_t* fieldKey, FieldEntryOptions* options);
bool GetFieldLookupOptions(FieldDocument* document, const uint8_t* fieldKey, uint8_t* record);
bool GetFieldValidationRange(FieldDocument* document, const uint8_t* fieldKey, uint8_t* range);
bool GetFieldSummaryOptions(FieldDocument* document, const uint8_t* fieldKey, bool fresh, uint8_t* record);
// Texts: empty when missing; the next serial is "1" when missing.
void GetFieldOptionText(FieldDocument* document, const uint8_t* fieldKey, uint8_t subKey, uint8_t* text);
void GetFieldSerialNext(FieldDocument* document, const uint8_t* fieldKey, uint8_t* text);
void GetFieldChangeCounters(FieldDocument* document, const uint8_t* fieldKey, FieldChangeCounters* counters);

// Writers.
void EntryOptionsToBytes(const FieldEntryOptions& options, uint8_t* bytes);
[[nodiscard]] int16_t PutFieldOptionText(FieldDocument* document, const uint8_t* fieldKey, uint8_t subKey, const uint8_t* text);
[[nodiscard]] int16_t PutFieldSerialNext(FieldDocument* document, const uint8_t* fieldKey, const uint8_t* text);
// The engine's error when the option could not be removed (a missing one is none).
[[nodiscard]] int16_t DeleteFieldOption(FieldDocument* document, const uint8_t* fieldKey, uint8_t subKey);
[[nodiscard]] int16_t PutFieldLookupOptions(FieldDocument* document, const uint8_t* fieldKey, uint8_t* record,
                           const uint8_t* defaultText);
[[nodiscard]] int16_t PutFieldValidationRange(FieldDocument* document, const uint8_t* fieldKey, uint8_t* range);
[[nodiscard]] int16_t PutFieldSummaryOptions(FieldDocument* document, const uint8_t* fieldKey, const uint8_t* record);
[[nodiscard]] int16_t BumpFieldChangeCounters(FieldDocument* document, const uint8_t* fieldKey, bool dataChanged);

// Number for operations 3, 6 and 7; otherwise the summarised field's type.
uint8_t SummaryResultType(uint8_t operation, uint8_t summarisedType);

// Normalises the definition by storage kind and stores it with the entry
// options (a summary field's entry options are deleted instead).
[[nodiscard]] int16_t StoreFieldDef(FieldDocument* document, const uint8_t* fieldKey, TFieldDefinition definition,
                   const FieldEntryOptions& entryOptions);

// Creates a field with its definition and entry options and files it in
// the lists; newKey gets its key. The engine's error of the first write
// that failed, 0 when the field was created.
[[nodiscard]] int16_t CreateField(FieldDocument* document, const uint8_t* name, const TFieldDefinition& definition,
                 const FieldEntryOptions& entryOptions, uint8_t* newKey);

}  // namespace tabulo::core
