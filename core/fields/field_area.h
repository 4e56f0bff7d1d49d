// Fields of a document: their keys, names, definitions and lists in the
// field area [3] of the document's local slot, and the keys that address a
// field's stored values. Names and texts are length-prefixed byte strings.
//
// Field area layout: [3][0] the field key counter; [3][1][folded name] the
// name index (value: field key); [3][2][class][field key] class lists;
// [3][3][order number] the field order (value: field key); [3][4] the field
// count (a long); [3][5][field key] the field's own area ([1] name as typed,
// [2] definition, others the option records); [3][15][field key] the
// container fields.
#pragma once
#include <cstdint>
#include <string>

#include "fields/field_definitions.h"
#include "store_key.h"

namespace tabulo::core {

// The parts of a document the field code uses.
struct FieldDocument {
  int16_t localSlot;  // holds the field structure
  int16_t mainSlot;   // holds the field index roots
  uint8_t language;   // the document's index language
  uint8_t codeSet;
  bool hasContainerFields;
  bool hasStoredContainerFields;  // container fields that are not global
  bool readOnly = false;
};

enum FieldStorageKind : uint8_t {
  kStandardField = 1,
  kStoredCalculation = 2,
  kSummaryField = 3,
  kUnstoredCalculation = 4,
  kGlobalField = 5,
};
enum FieldDataType : uint8_t { kTextType = 1, kNumberType = 2, kDateType = 3, kTimeType = 4, kContainerType = 5 };

constexpr uint16_t kRepeatingOption = 0x0200;
constexpr int kMaxFieldNameLength = 60;

// Alert codes of name validation.
constexpr int16_t kFieldNameLengthAlert = 3053;
constexpr int16_t kFieldNameTakenAlert = 3054;
constexpr int16_t kFieldNameFormAlert = 3201;

// Called with an alert; may clear the code to go on.
using FieldAlertCallback = void (*)(FieldDocument* document, const uint8_t* fieldKey, int16_t* code,
                                    const uint8_t* text);

// Definitions. GetFieldDef answers false when a stored definition was read
// and true when it filled the default one.
bool GetFieldDef(FieldDocument* document, const uint8_t* fieldKey, TFieldDefinition* definition);
// Answers the engine's error (0 when stored); a file this program does not
// open itself keeps no definitions here (kErrBadParameter).
[[nodiscard]] int16_t PutFieldDef(FieldDocument* document, const uint8_t* fieldKey, TFieldDefinition definition);
void GetFieldTypeAndKind(FieldDocument* document, const uint8_t* fieldKey, uint8_t* kind, uint8_t* type);
uint16_t GetFieldRepetitions(FieldDocument* document, const uint8_t* fieldKey);

// Names.
void FoldFieldName(const uint8_t* name, uint8_t* folded);
bool GetFieldName(FieldDocument* document, const uint8_t* fieldKey, uint8_t* name);
// The name of the field a value key addresses, "-" and the repetition
// appended from repetition 2 on. Relationships are not resolved here: a
// related field reads as the missing-file and unknown placeholders, false.
bool GetFieldDisplayName(FieldDocument* document, const uint8_t* valueKey, uint8_t* name);
bool IsFieldNameFree(FieldDocument* document, const uint8_t* name, uint8_t* holder);
// The field of a name (letter case and spaces as the name index folds
// them) into fieldKey; false when no field has it.
bool FieldKeyOfName(FieldDocument* document, const std::string& name, uint8_t* fieldKey);
// Writes answer the engine's error, 0 when stored.
[[nodiscard]] int16_t SetFieldName(FieldDocument* document, const uint8_t* fieldKey, const uint8_t* name);
[[nodiscard]] int16_t ValidateFieldName(FieldDocument* document, const uint8_t* name, FieldAlertCallback alert,
                                        const uint8_t* renamedField);
void RaiseFieldAlert(FieldDocument* document, const uint8_t* fieldKey, int16_t* code, const uint8_t* text,
                     FieldAlertCallback alert);

// Creating. The new key is written to newKey. Each of these answers the
// engine's error of the first write that failed (0 when all were stored);
// kErrBadParameter when the field area cannot take another field.
[[nodiscard]] int16_t AllocateField(FieldDocument* document, const uint8_t* source, uint8_t* newKey,
                                    const uint8_t* name);
[[nodiscard]] int16_t FileFieldInLists(FieldDocument* document, const uint8_t* fieldKey, bool add);
// The field leaves the name index, the order and class lists and the count;
// its own area and its index root are deleted.
[[nodiscard]] int16_t RemoveFieldFromArea(FieldDocument* document, const uint8_t* fieldKey);
// Entry i (from 1) of the order list becomes the i-th key; entries past
// the array are kept.
[[nodiscard]] int16_t RewriteFieldOrder(FieldDocument* document, const uint8_t* const* fieldKeys, int count);
// The class list (and container list) part of filing.
[[nodiscard]] int16_t FileFieldInClass(FieldDocument* document, const uint8_t* fieldKey, bool add);
// Rebuilds the order, class and container lists and the count when any of
// them is missing; kErrFileLocked when they are missing and the file is
// read-only, else the engine's error of a failed write.
[[nodiscard]] int16_t CheckFieldLists(FieldDocument* document);
[[nodiscard]] int16_t DuplicateField(FieldDocument* document, const uint8_t* source, uint8_t* newKey);
// The field count stored at [3][4]; 0 when missing.
int32_t GetFieldCount(FieldDocument* document);

// Field value keys: one segment holding an optional relationship key, the
// field key's serial and the repetition.
bool MakeFieldValueKey(const uint8_t* relationship, const uint8_t* fieldKey, uint16_t repetition,
                       uint8_t* valueKey);
bool SplitFieldValueKey(const uint8_t* valueKey, uint8_t* relationship, uint8_t* fieldKey,
                        uint16_t* repetition);

uint32_t FieldNameHash(const uint8_t* fieldKey);

}  // namespace tabulo::core
