// Conversion and validation of a value entered into a field, before it is
// stored, and the checks made when a record is left. Every failure is handed
// to the caller's error callback first, which may leave the code as it is
// (the value is refused), clear it (the value is accepted) or set
// kRevertField (the field goes back to its value before the edit).
#pragma once
#include <cstdint>

#include "conversion/value_check.h"
#include "records/record_set.h"
#include "values/field_ref.h"

namespace tabulo::core {

enum : int16_t {
  kRevertField = 1,
  kAlertOutOfRange = 503,
  kAlertNotUnique = 504,
  kAlertNotExisting = 505,
  kAlertNotInValueList = 506,
  kAlertValidationFalse = 507,
  kAlertMalformedCriterion = 508,
  kAlertValueRequired = 509,
};

// validationFlags masks.
enum : uint16_t {
  kValidationCalculation = 0x0001,
  kValueListValidation = 0x0002,
  kNotEmptyValidation = 0x0008,
  kUniqueValidation = 0x0010,
  kExistingValidation = 0x0020,
  kCalculationAtCommitOnly = 0x0200,
};

using FieldErrorCallback = void (*)(const FieldRef* reference, int16_t* code, void* context);
struct FieldErrorHandler {
  FieldErrorCallback callback = nullptr;
  void* context = nullptr;
};

// Dates and times are checked and rewritten in normal form; numbers, and
// texts asking for a type, only with the strict option. In a set of find
// requests the text is checked as a request of the field's type (508 when
// it is not well formed). `text` is
// length-prefixed in a 256-byte buffer. 0, 500-502, or the callback's code.
[[nodiscard]] int16_t ConvertInput(RecordSet* set, FieldRef* reference, uint8_t* text,
                                   const FieldErrorHandler& onError);
// Range, unique, existing, value list, validation calculation (0, 503-507,
// or the callback's code) for sets of stored records; an empty value passes
// all but the calculation.
[[nodiscard]] int16_t ValidateValue(RecordSet* set, FieldRef* reference, const uint8_t* text,
                                    const FieldErrorHandler& onError);
// The validation calculation of a field checked at entry (not the ones
// checked at commit), with the entered text in view of the formula: reads of
// this field of this record give the text. 0, 507 or the callback's code.
[[nodiscard]] int16_t ValidateByCalculation(RecordSet* set, FieldRef* reference, const uint8_t* text,
                                            const FieldErrorHandler& onError);
// Both; a final kRevertField reverts the field and is answered, so that the
// caller stores nothing.
[[nodiscard]] int16_t ConvertAndValidate(RecordSet* set, FieldRef* reference, uint8_t* text,
                                         const FieldErrorHandler& onError);
// Converts, validates and stores the text: 0 when stored.
[[nodiscard]] int16_t EnterFieldText(RecordSet* set, FieldRef* reference, const uint8_t* text, const FieldErrorHandler& onError);

// The fields that must have a value, or whose validation calculation must
// be true, when the record is left: 0, 507 or 509 (or the callback's code) for a modified or new stored record; a repeating
// field passes with any repetition filled. kRevertField from the callback
// reverts that field and the walk goes on.
[[nodiscard]] int16_t ValidateRecordAtCommit(RecordSet* set, const FieldErrorHandler& onError);

// Puts one field's prior value back from the edit's backup.
void RevertField(RecordSet* set, FieldRef* reference);

}  // namespace tabulo::core
