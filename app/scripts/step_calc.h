// The calculation a step carries (Set Field's value, If's and Exit Loop
// If's condition), as its stored item packs it, and its evaluation for the
// current record of a record set. The item is the packed calculation
// record (calc_packed_record.h); it is outside input: lengths and offsets
// that leave the item, or a calculation without code, read as missing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "calc_environment.h"
#include "records/record_set.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tabulo::scripts {

struct StepCalc {
  uint8_t resultType = 1;
  std::string text;
  std::vector<uint8_t> code;
};

// False for a damaged item or one without code.
bool UnpackStepCalc(const std::string& item, StepCalc* calc);

// The value for the current record of `set`, of the result field's type.
void EvaluateStepCalc(core::RecordSet* set, const StepCalc& calc, const core::FieldRef& resultField,
                      core::CalcEnvironment* environment, core::FieldValue* value);

// The value as a text (numbers, dates and times as the file writes them).
std::string EvaluateStepCalcText(core::RecordSet* set, const StepCalc& calc, core::CalcEnvironment* environment);

// The truth of a condition: a non-zero number, a non-empty text.
bool EvaluateStepCondition(core::RecordSet* set, const StepCalc& calc, core::CalcEnvironment* environment);

}  // namespace tabulo::scripts
