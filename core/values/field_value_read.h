// Reading field values of the current record of a record set: stored values
// from the record's data, global values from the document's globals area,
// related values through a related record set opened on the reference's
// relationship, unstored calculations through the formula evaluator that
// installs itself here. Results are the core's codes: 0, 202 no access, 101
// the record cannot be read (or no related record), -1 an unstored
// calculation without formula, 2 too little stack left for an unstored
// calculation (or no set to read a find request's global through), the
// codes of opening a related set (103 a relationship that cannot be
// resolved, 1, 202, 407), 3000 an empty or unsuitable short value.
#pragma once
#include <cstdint>

#include "records/record_set.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tabulo::core {

enum : int16_t {
  kErrNoFormula = -1,
  kErrLowOnStack = 2,
  kErrRecordUnreadable = 101,
  kErrNoAccess = 202,
  kErrUnsuitableShortValue = 3000,
};

// Evaluates an unstored calculation into the value for the set's current
// record; `evaluationOption` is the field's evaluation option bit.
using UnstoredCalculation = int16_t (*)(RecordSet* set, const FieldRef* reference, FieldValue* value,
                                        bool evaluationOption);
void SetUnstoredCalculation(UnstoredCalculation evaluate);
// Computes a summary field's value over the records of the set's list (the
// found set, or a related list for a set reached through a relationship).
using SummaryValueReader = int16_t (*)(RecordSet* set, const FieldRef* reference, FieldValue* value);

// Bytes of stack left on the calling thread, as the application's
// foundation classes measure them; an unstored calculation is not evaluated
// (code 2) with less than kCalculationStackBytes left. Without a probe no
// check is made.
constexpr uint32_t kCalculationStackBytes = 6144;
using StackSpaceProbe = uint32_t (*)();
void SetStackSpaceProbe(StackSpaceProbe probe);

// With `reuse` the given set is read whatever the reference's relationship.
[[nodiscard]] int16_t GetFieldValue(RecordSet* set, FieldRef* reference, FieldValue* value, bool reuse);
// A value of 1 to 5 bytes (a container's object id) into a 256-byte buffer,
// with the document that holds it.
[[nodiscard]] int16_t GetFieldValueShort(RecordSet* set, FieldRef* reference, DocRecord** document, uint8_t* buffer);

// which: 1 the read hook, 0 the write hook of the set's document.
void SetFieldHook(RecordSet* set, int which, FieldHook hook);

}  // namespace tabulo::core
