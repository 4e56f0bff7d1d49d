#include "built_in_step_table.h"

namespace tabulo::scripts {

const StepTable& BuiltInStepTable() {
  static const StepTable table = [] {
    static const uint8_t kBytes[] = {
#include "step_table_data.inc"
    };
    StepTable loaded;
    // The table is compiled in from checked-in bytes: a load that fails leaves it empty.
    (void)loaded.Load(kBytes, sizeof kBytes);
    return loaded;
  }();
  return table;
}

}  // namespace tabulo::scripts
