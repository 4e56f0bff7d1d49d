// Steps on a record, for hosts with or without a window: Set Field's value
// stored into the field of the current record of a record set (committed at
// once), and a host that runs scripts with no window at all (a plug-in's in
// the console plug-in host): Set Field and the conditions of If and Exit
// Loop If work on one record set, every command step and other handler is
// not enabled there (3).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script_engine.h"
#include "step_calc.h"

namespace tabulo::scripts {

constexpr int16_t kFieldNotFound = 102, kContainerText = 408;

// The text of the field a stored reference (a value key of at most 15
// bytes) names, in the current record of `set`: 0, 102 when it names no
// field, 408 for a container, or the core's read error. An empty field
// reads as an empty text.
[[nodiscard]] int16_t FieldTextOfRecord(core::RecordSet* set, const uint8_t* reference, std::string* text);
// The same in every record of the set's list (the found set), in its
// order; the set itself does not move.
[[nodiscard]] int16_t FieldTextsOfList(core::RecordSet* set, const uint8_t* reference, std::vector<std::string>* texts);

// The calculation the step carries as its item; false when it has none or
// it is damaged.
bool ReadStepCalc(ScriptStepSource& source, const ScriptRunState& state, ScriptStep& step, StepCalc* calc);

// The calculation's value for the current record of `set` stored into
// `field` there and committed: 0 or the core's error (the record reverted).
[[nodiscard]] int16_t StoreCalcInField(core::RecordSet* set, const StepCalc& calc, core::FieldRef* field,
                                       core::CalcEnvironment* environment);

class RecordScriptHost : public ScriptHost {
 public:
  RecordScriptHost(ScriptStepSource& source, core::RecordSet* records) : source_(source), records_(records) {}
  void Attach(const ScriptEngine* engine) { engine_ = engine; }

  bool IsDocumentOpen(core::DocRecord* document, bool) override { return document == records_->document; }
  int16_t RunMenuCommand(core::DocRecord*, uint16_t, ScriptStep&) override { return kCommandNotEnabled; }
  // Set Field on the step's named field (102 without one, 5 for a damaged
  // calculation); any other step is not enabled.
  int16_t RunStepHandler(core::DocRecord* document, ScriptStep& step, ScriptEngine& engine) override;
  int16_t EvaluateStepCondition(core::DocRecord* document, ScriptStep& step, bool* result) override;
  // Nobody to ask: the script halts.
  bool AskAfterStepError(int16_t, int16_t, uint8_t) override { return false; }

 private:
  ScriptStepSource& source_;
  core::RecordSet* records_;
  const ScriptEngine* engine_ = nullptr;
};

}  // namespace tabulo::scripts
