/*
 * Stores calculated values into fields of a record set and reads field texts back out of it, and
 * on top of that runs scripts without a window. RecordScriptHost is called by the script engine: a
 * Set Field step has its field resolved and its calculation read by ReadStepCalc, then
 * StoreCalcInField evaluates, writes and commits. Conditions take the same path as far as the
 * calculation. Values are held in handles that the function creating them also disposes of.
 */
#include "record_steps.h"

#include "editing/record_editing.h"
#include "rules/field_rules.h"
#include "storage_facade.h"
#include "store_key.h"
#include "values/field_ref.h"
#include "values/field_value_read.h"
#include "fields/field_area.h"
#include "values/field_value.h"

namespace tabulo::scripts {

constexpr uint8_t kSetFieldStep = 76;

bool ReadStepCalc(ScriptStepSource& source, const ScriptRunState& state, ScriptStep& step, StepCalc* calc) {
  std::string item;
  // The flag is tested first, so a step without an item costs no lookup, and the calculation is
  // unpacked only from an item that was found.
  return (step.flags() & kStepItem) && source.FindStepItem(state.scriptDocument, state.id, StepItemKey(step), &item) &&
         UnpackStepCalc(item, calc);
}

int16_t StoreCalcInField(core::RecordSet* set, const StepCalc& calc, core::FieldRef* field,
                         core::CalcEnvironment* environment) {
  core::FieldValue value;
  core::FieldValueInit(&value, nullptr, _XNewHandle(0), 0);
  // Evaluated before the record is locked, so the lock covers just the write and the commit.
  EvaluateStepCalc(set, calc, *field, environment, &value);
  int16_t code = core::RecordSetLockCurrent(set, false);
  if (code == 0) code = core::SetFieldValueFromBuffer(set, field, &value, true, nullptr);
  if (code == 0) code = core::CommitCurrentRecord(set, core::FieldErrorHandler{});
  // Any failure so far, the lock's included, reverts the record. The unlock in the next statement
  // is an argument and so runs on every path; an early return here would skip it and leave the
  // handle behind.
  if (code != 0) core::RevertAfterFailure(set);
  code = core::FirstFailure(code, core::RecordSetUnlockCurrent(set));
  core::FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  return code;
}

int16_t FieldTextOfRecord(core::RecordSet* set, const uint8_t* reference, std::string* text) {
  constexpr uint8_t kLongestReference = 15;
  text->clear();
  core::FieldRef field{};
  if (set == nullptr || reference[0] == 0 || reference[0] > kLongestReference ||
      !core::FieldRefFromKey(set->document, reference, &field) || field.document == nullptr)
    return kFieldNotFound;
  // Refused before the value is created, so this return has nothing to dispose of.
  if (field.definition.dataType == core::kContainerType) return kContainerText;
  core::FieldValue value;
  core::FieldValueInit(&value, nullptr, _XNewHandle(0), 0);
  int16_t code = core::GetFieldValue(set, &field, &value, false);
  // A missing formula is not treated as a failure; the text is then whatever the value holds, or
  // empty.
  if (code == core::kErrNoFormula) code = 0;
  if (code == 0 && value.length > 0 && core::FieldValueBytes(&value) != nullptr)
    text->assign(reinterpret_cast<const char*>(core::FieldValueBytes(&value)), size_t(value.length));
  core::FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  return code;
}

int16_t FieldTextsOfList(core::RecordSet* set, const uint8_t* reference, std::vector<std::string>* texts) {
  texts->clear();
  if (set == nullptr) return kFieldNotFound;
  uint8_t listKey[core::kStoreKeyBytes] = {};
  core::RecordSetGetListKey(set, listKey);
  // A second record set opened on the same list does the moving, which is why the caller's current
  // record stays put. It is closed below after an error too.
  core::RecordSet* walk = nullptr;
  if (!core::OpenRecordSetAtIndex(set->document, 1, listKey, false, &walk)) return kFieldNotFound;
  int16_t code = 0;
  const uint32_t count = core::RecordSetHasNoRecord(walk) ? 0 : core::RecordSetCount(walk);
  for (uint32_t n = 1; n <= count && code == 0; ++n) {
    // The first record is already current after opening, so the move starts with the second. A
    // failed move ends the list early with code 0.
    if (n > 1 && !core::RecordSetMoveBy(walk, 1)) break;
    std::string text;
    code = FieldTextOfRecord(walk, reference, &text);
    // Added even when the read failed, so the caller must go by the code and not by the number of
    // texts.
    texts->push_back(text);
  }
  core::CloseRecordSet(&walk);
  return code;
}

int16_t RecordScriptHost::RunStepHandler(core::DocRecord* document, ScriptStep& step, ScriptEngine& engine) {
  if (step.code() != kSetFieldStep) return kCommandNotEnabled;
  core::FieldRef field{};
  // The field is resolved before the calculation is read, so a step with both missing reports 102.
  if (!(step.flags() & kStepFieldOption) || !core::FieldRefFromKey(document, step.record.data() + 6, &field) ||
      field.document == nullptr)
    return kFieldNotFound;
  StepCalc calc;
  if (!ReadStepCalc(source_, engine.state(), step, &calc)) return kStepDamaged;
  return StoreCalcInField(records_, calc, &field, nullptr);
}

int16_t RecordScriptHost::EvaluateStepCondition(core::DocRecord*, ScriptStep& step, bool* result) {
  StepCalc calc;
  // The script's state comes from the attached engine, so Attach must come before the first
  // condition; without it the step reads as damaged.
  if (engine_ == nullptr || !ReadStepCalc(source_, engine_->state(), step, &calc)) return kStepDamaged;
  *result = scripts::EvaluateStepCondition(records_, calc, nullptr);
  return 0;
}

}  // namespace tabulo::scripts
