// Doubles for the engine's tests: steps held in memory (step n is the n-th
// of the list, items found by the first byte of their key), and a host
// that records which steps reached the program.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "script_engine.h"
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

class RecordingHost : public ScriptHost {
 public:
  std::vector<uint8_t> handled, commands;
  std::vector<int16_t> choices;  // the message choice as each handler ran
  int messagesShown = 0, alertsAsked = 0;
  int16_t handlerResult = 0;
  bool IsDocumentOpen(core::DocRecord*, bool) override { return true; }
  int16_t RunMenuCommand(core::DocRecord*, uint16_t, ScriptStep& step) override {
    commands.push_back(step.code());
    return 0;
  }
  int16_t RunStepHandler(core::DocRecord*, ScriptStep& step, ScriptEngine& engine) override {
    handled.push_back(step.code());
    choices.push_back(engine.state().messageChoice);
    return handlerResult;
  }
  int16_t EvaluateStepCondition(core::DocRecord*, ScriptStep&, bool* result) override { return *result = true, 0; }
  bool AskAfterStepError(int16_t, int16_t, uint8_t) override { return ++alertsAsked, true; }
  int ShowStepMessage(core::DocRecord*, const StepMessage&) override { return ++messagesShown, kFirstMessageButton; }
};

}  // namespace tabulo::scripts
