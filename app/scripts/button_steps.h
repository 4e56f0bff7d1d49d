// The step a layout button performs, as the button's group markers keep it:
// the step code in the low byte of the step number, the step's option bits,
// and the key of its parameters (a length byte and up to 5 bytes), which
// becomes the step's option block (a Perform Script button's script id).
#pragma once
#include <cstdint>

#include "stored_steps.h"

namespace tabulo::scripts {

constexpr uint8_t kButtonKeyBytes = 5;

// The markers are stored in the file: a key longer than 5 bytes reads as
// damaged (5), a code outside 1 to 114 as unknown (4); `step` is then empty.
[[nodiscard]] int16_t MakeButtonStep(int16_t buttonStep, uint32_t buttonOptions, const uint8_t* parameterKey,
                                     ScriptStep* step);

}  // namespace tabulo::scripts
