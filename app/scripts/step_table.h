// The step table: for each step code 1 to 114, the menu command the step
// runs (0 when it has a handler of its own) and its kind flags, as the
// resource library's table 60 "VRB_" holds them: 114 entries of 6 bytes,
// entry n - 1 for code n, little-endian (a u16 command, then u32 flags).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace tabulo::scripts {

struct StepCommandEntry {
  uint16_t command = 0;
  uint32_t kindFlags = 0;
};

constexpr int kStepCodeCount = 114;

class StepTable {
 public:
  StepTable() = default;
  // The table from the resource's bytes; false (and an all-zero table)
  // unless exactly 114 entries are given.
  bool Load(const uint8_t* bytes, size_t size);
  // All zero for codes outside 1..114.
  StepCommandEntry GetStepCommandEntry(int code) const;
  bool StepKindHasFlag(int code, uint32_t bit) const { return (GetStepCommandEntry(code).kindFlags & bit) != 0; }

 private:
  std::array<StepCommandEntry, kStepCodeCount> entries_{};
};

}  // namespace tabulo::scripts
