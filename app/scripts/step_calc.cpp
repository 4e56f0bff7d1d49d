/*
 * Unpacks the calculation a step carries and evaluates it against a record set. UnpackStepCalc
 * fills the StepCalc that the evaluators take. EvaluateStepCondition judges the text made by
 * EvaluateStepCalcText, which sets up a text result field and leaves the work to EvaluateStepCalc.
 */
#include "step_calc.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "calc_byte_code.h"
#include "calc_packed_record.h"
#include "calc_record_source.h"
#include "fields/field_area.h"

namespace tabulo::scripts {

bool UnpackStepCalc(const std::string& item, StepCalc* calc) {
  core::PackedCalc packed;
  // `calc` is written only after both tests pass, so a false return leaves it as it was.
  if (!core::UnpackCalcRecord(reinterpret_cast<const uint8_t*>(item.data()), item.size(), &packed) ||
      packed.code.empty())
    return false;
  calc->resultType = packed.resultType;
  calc->text = std::move(packed.text);
  calc->code = std::move(packed.code);
  return true;
}

void EvaluateStepCalc(core::RecordSet* set, const StepCalc& calc, const core::FieldRef& resultField,
                      core::CalcEnvironment* environment, core::FieldValue* value) {
  core::CalcByteCode code = core::NewCalcByteCode(calc.code);
  // Without a code handle the value stays as the caller initialised it.
  if (!code) return;
  uint8_t laterRepetition = 0;
  core::EvaluateFormula(set, nullptr, &resultField, value, code, &laterRepetition, true, true, false, environment);
  XDisposeHandle(code);
}

std::string EvaluateStepCalcText(core::RecordSet* set, const StepCalc& calc, core::CalcEnvironment* environment) {
  core::FieldRef result{};
  result.document = result.baseDocument = set->document;
  result.repetition = 1;
  result.definition.dataType = core::kTextType;
  result.definition.repetitions = 1;
  core::FieldValue value;
  XHandle handle = _XNewHandle(0);
  core::FieldValueInit(&value, nullptr, handle, 0);
  EvaluateStepCalc(set, calc, result, environment, &value);
  // The bytes are copied before the value and its handle are disposed of.
  std::string text(reinterpret_cast<const char*>(core::FieldValueBytes(&value)), size_t(value.length));
  core::FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  return text;
}

bool EvaluateStepCondition(core::RecordSet* set, const StepCalc& calc, core::CalcEnvironment* environment) {
  const std::string text = EvaluateStepCalcText(set, calc, environment);
  if (text.empty()) return false;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // Text left after the number counts as true: "0 km" stops at the blank and is true, "0.00" is
  // read to its end as zero and is false.
  return end == nullptr || *end != 0 || number != 0;
}

}  // namespace tabulo::scripts
