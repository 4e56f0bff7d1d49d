// The steps that act on a document window as its commands and the user's
// actions do, each through the code of the command or action it stands for:
// Omit Record, View As, Adjust Window, Insert Text, Insert Calculated
// Result, Freeze Window, Scroll Window, Update Link, Set Zoom, Copy Record,
// Copy All Records, Go to Portal Row, Go to Related Record, Flush Cache and
// Delete Portal Row; and the two hidden steps, which are not performed (3).
#pragma once
#include <cstdint>
#include <functional>

#include "calc_environment.h"
#include "doc_record.h"
#include "script_engine.h"
#include "step_choices.h"

namespace tabulo::app {

// What the handlers need of the program's script host.
struct WindowStepContext {
  scripts::ScriptEngine& engine;
  scripts::ScriptStepSource& steps;
  // Go to Field's handler: the field the step names entered (flag 0x01).
  std::function<int16_t(shell::DocRecord*, scripts::ScriptStep&)> goToField;
  // The status facts the step's calculations read.
  core::CalcEnvironment* environment = nullptr;
};

// The number Go to Record and Go to Portal Row go to, from the position
// and count given: the stored choice and number (with flag 0x01 the number
// is the value of the field the step names), the record number dialog for a
// number unless the step is performed without dialogs, the loop left when
// out of records with the exit option. 0, or the field's error.
int16_t ChooseNumberForStep(shell::DocRecord* window, scripts::ScriptStep& step, const WindowStepContext& context,
                            int32_t position, int32_t count, bool preview, scripts::NumberChoice* choice);
// The record number dialog (a page in preview): false when cancelled.
bool AskRecordNumber(shell::DocRecord* window, bool preview, int32_t count, int32_t* number);

// The step's result; `handled` false when the code is none of these steps.
int16_t RunWindowStep(shell::DocRecord* window, scripts::ScriptStep& step, const WindowStepContext& context,
                      bool* handled);

}  // namespace tabulo::app
