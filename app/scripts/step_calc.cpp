#include "step_calc.h"

#include <cstdlib>
#include <cstring>

#include "calc_byte_code.h"
#include "calc_record_source.h"
#include "fields/field_area.h"

namespace tabulo::scripts {
namespace {

uint32_t Big32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

}  // namespace

bool UnpackStepCalc(const std::string& item, StepCalc* calc) {
  constexpr size_t kHead = 18;
  if (item.size() < kHead) return false;
  const uint64_t textLength = Big32(item, 2), textOffset = Big32(item, 6);
  const uint64_t codeLength = Big32(item, 10), codeOffset = Big32(item, 14);
  const uint64_t body = item.size() - kHead;
  if (textOffset + textLength > body || codeOffset + codeLength > body || codeLength == 0) return false;
  calc->resultType = uint8_t(item[0]) >= 1 && uint8_t(item[0]) <= 5 ? uint8_t(item[0]) : 1;
  calc->text = item.substr(size_t(kHead + textOffset), size_t(textLength));
  const char* code = item.data() + kHead + codeOffset;
  calc->code.assign(code, code + codeLength);
  return true;
}

void EvaluateStepCalc(core::RecordSet* set, const StepCalc& calc, const core::FieldRef& resultField,
                      core::CalcEnvironment* environment, core::FieldValue* value) {
  core::CalcByteCode code = core::NewCalcByteCode(calc.code);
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
  return end == nullptr || *end != 0 || number != 0;
}

}  // namespace tabulo::scripts
