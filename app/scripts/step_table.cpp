/*
 * Decodes the step table's bytes once and then answers lookups by step code.
 */
#include "step_table.h"

namespace tabulo::scripts {

bool StepTable::Load(const uint8_t* bytes, size_t size) {
  // Cleared before the size test, so a failed load does not leave an earlier table in use.
  entries_ = {};
  if (bytes == nullptr || size != size_t(kStepCodeCount) * 6) return false;
  for (int n = 0; n < kStepCodeCount; ++n) {
    const uint8_t* at = bytes + n * 6;
    entries_[size_t(n)].command = uint16_t(at[0] | at[1] << 8);
    entries_[size_t(n)].kindFlags = uint32_t(at[2]) | uint32_t(at[3]) << 8 | uint32_t(at[4]) << 16 | uint32_t(at[5]) << 24;
  }
  return true;
}

StepCommandEntry StepTable::GetStepCommandEntry(int code) const {
  // Keeps the index, code - 1, within 0 to 113.
  if (code < 1 || code > kStepCodeCount) return {};
  return entries_[size_t(code - 1)];
}

}  // namespace tabulo::scripts
