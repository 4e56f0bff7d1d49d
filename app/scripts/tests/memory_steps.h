// Steps held in memory for the engine's tests: step n is the n-th of the
// list, items found by the first byte of their key.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "stored_steps.h"

namespace tabulo::scripts {

class MemorySteps : public ScriptStepSource {
 public:
  std::vector<ScriptStep> steps;
  std::map<uint8_t, std::string> items;
  bool ScriptExists(core::DocRecord*, const ScriptId&) override { return true; }
  bool StepAfter(core::DocRecord*, const ScriptId&, int32_t after, int32_t* number, ScriptStep* step,
                 int16_t* check) override {
    if (after + 1 >= int32_t(steps.size())) return false;
    *number = after + 1;
    *step = steps[size_t(after + 1)];
    *check = 0;
    return true;
  }
  int32_t StepBefore(core::DocRecord*, const ScriptId&, int32_t number) override { return number - 1; }
  bool FindStepItem(core::DocRecord*, const ScriptId&, const uint8_t* key, std::string* item) override {
    auto found = key[0] == 1 ? items.find(key[1]) : items.end();
    if (found == items.end()) return false;
    *item = found->second;
    return true;
  }
};

}  // namespace tabulo::scripts
