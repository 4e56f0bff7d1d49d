#include "button_steps.h"

#include <cstring>

#include "step_table.h"

namespace tabulo::scripts {

int16_t MakeButtonStep(int16_t buttonStep, uint32_t buttonOptions, const uint8_t* parameterKey, ScriptStep* step) {
  *step = ScriptStep{};
  if (parameterKey == nullptr || parameterKey[0] > kButtonKeyBytes) return kStepDamaged;
  const uint8_t code = uint8_t(buttonStep & 0xFF);
  if (code < 1 || code > kStepCodeCount) return kStepNoHandler;
  step->record[1] = code;
  step->SetFlags(buttonOptions);
  // The key is the block at 6 wherever the flags would put a script's.
  std::memcpy(step->record.data() + 6, parameterKey, size_t(parameterKey[0]) + 1);
  step->record[0] = uint8_t(6 + parameterKey[0]);
  return 0;
}

}  // namespace tabulo::scripts
