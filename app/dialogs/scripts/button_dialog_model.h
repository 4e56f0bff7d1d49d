// The button definition dialog apart from its window: the working step it
// edits (made from a button's group markers: the step number, its option
// bits and the key of its parameters), the step's options reset when
// another step is chosen, the steps whose double click checks their main
// option, and what OK writes back into the markers.
#pragma once
#include <cstdint>

#include "script_list_models.h"

namespace tabulo::scripts_dialog {

constexpr uint8_t kButtonKeyLength = 5;

// The working step of a button: the low byte of the step number as its
// code, the option bits, the key as the block at 6 (a key longer than 5
// bytes reads as none).
ScriptStep ButtonWorkingStep(int16_t buttonStep, uint32_t options, const uint8_t* key);

// The step of `code` as choosing it in the list leaves it: its options
// from the step's kind (only its main option, and what Perform Find,
// Sort and Go to Related Record start with), its parameter key empty, or
// one byte for a step whose first choice is a numbered item. Code 0 (the
// list's "do nothing" row) is no step.
ScriptStep ResetButtonStep(int code);

// Whether a double click on the step's row checks its main option and
// runs what the option chooses (a field, a file, a record, Specify).
bool DoubleClickChoosesMainOption(int code);

// The markers' fields from the working step after OK; false when the
// step's parameters are longer than a key can hold (nothing written).
struct ButtonMarkerStep {
  int16_t step = 0;
  uint32_t options = 0;
  uint8_t key[6] = {};
};
bool ButtonMarkerFields(const ScriptStep& step, ButtonMarkerStep* fields);

}  // namespace tabulo::scripts_dialog
