// Step option blocks, the omit check, repetitions and choice labels.
#include "step_option_rules.h"

#include <algorithm>

#include "core/byte_order.h"
#include "validation_alerts.h"

namespace tabulo::replace {

bool ReadStepNumber(const uint8_t* block, int32_t* number) {
  // On false the number is untouched, so a default the caller put there stands.
  if (block == nullptr || block[0] <= 1) return false;
  *number = int32_t(ReadBig32(block + 2));
  return true;
}

void WriteStepNumber(uint8_t* block, int32_t number) {
  // The 5 counts byte 1 and the four number bytes. Byte 1 is not written, so the caller's value
  // survives.
  block[0] = 5;
  WriteBig32(block + 2, uint32_t(number));
}

bool OmitCountFits(int32_t count, int32_t remaining) { return count <= 0 || count <= remaining; }

// A typed 5000 gives 1000, and 0 or a negative number gives 1.
int32_t ClampRepetition(int32_t typed) { return std::clamp(typed, kSmallestRepetition, kLargestRepetition); }

std::string ChoiceLabel(const std::string& name, unsigned char openQuote, unsigned char closeQuote) {
  return std::string(1, char(openQuote)) + shell::CutWithEllipsis(name, 15) + char(closeQuote);
}

}  // namespace tabulo::replace
