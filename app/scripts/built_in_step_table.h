// The step table as the step resources' generator writes it, built into
// the program that runs scripts, so that native tools and tests run the
// same table the resource library holds.
#pragma once
#include "step_table.h"

namespace tabulo::scripts {

const StepTable& BuiltInStepTable();

}  // namespace tabulo::scripts
