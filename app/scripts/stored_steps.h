// A document's scripts as running them reads them: the scripts shown in the
// Scripts menu by position, and each script's steps one after another from
// the file, each checked before it is used.
//
// Stored steps are outside input (a damaged or hostile file): a step record
// whose blocks do not fit inside its length reads as damaged (5), one whose
// code is outside 1 to 114 as unknown (4); nothing past the record is read.
// A step record, as stored under [17][5][id][5][number]:
//   byte 0       the number of bytes that follow (the entry's length)
//   byte 1       the step code
//   bytes 2-5    the step flags, big-endian
//   byte 6..     the option block: a length byte and its bytes
//   byte 22..    the second block (when the flags call for one)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script_list_models.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::scripts {

using ScriptId = scripts_dialog::ScriptKey;
using scripts_dialog::ScriptStep;

constexpr int16_t kStepNoHandler = 4, kStepDamaged = 5;

// Checks a stored step (the entry's `size` bytes: the record after its
// length byte) and copies it into `step` with its length byte and its flags
// in native order: 0, kStepDamaged or kStepNoHandler (the code is copied
// even then, the rest only when sound).
[[nodiscard]] int16_t ReadStoredStep(const uint8_t* data, size_t size, ScriptStep* step);

// Whether the flags call for the second block at byte 22.
bool StepHasSecondBlock(uint32_t flags);
// The step number a step key names ([3][2][high][low]); -1 for any other key.
int32_t StepKeyNumber(const uint8_t* key);
// The key of the condition of If and Exit Loop If (the second block), and of
// the attached item of the other steps (the option block).
const uint8_t* StepItemKey(ScriptStep& step);

// Where the running script's steps come from.
class ScriptStepSource {
 public:
  virtual ~ScriptStepSource() = default;
  virtual bool ScriptExists(core::DocRecord* document, const ScriptId& id) = 0;
  // The first step stored after step number `after` (-1: the first step);
  // false at the end. `check` receives ReadStoredStep's result.
  virtual bool StepAfter(core::DocRecord* document, const ScriptId& id, int32_t after, int32_t* number,
                         ScriptStep* step, int16_t* check) = 0;
  // The number of the step stored before `number`; -1 when none.
  virtual int32_t StepBefore(core::DocRecord* document, const ScriptId& id, int32_t number) = 0;
  // The item (text or packed calculation) stored under `itemKey`; false
  // for an empty or missing key.
  virtual bool FindStepItem(core::DocRecord* document, const ScriptId& id, const uint8_t* itemKey,
                            std::string* item) = 0;
};

// The steps as the document's file holds them.
class StoredScriptSteps : public ScriptStepSource {
 public:
  bool ScriptExists(core::DocRecord* document, const ScriptId& id) override;
  bool StepAfter(core::DocRecord* document, const ScriptId& id, int32_t after, int32_t* number, ScriptStep* step,
                 int16_t* check) override;
  int32_t StepBefore(core::DocRecord* document, const ScriptId& id, int32_t number) override;
  bool FindStepItem(core::DocRecord* document, const ScriptId& id, const uint8_t* itemKey, std::string* item) override;
};

// One entry of the scripts-menu index, in key (script) order.
struct ScriptMenuEntry {
  std::string name;
  bool inMenu = false;
};
std::vector<ScriptMenuEntry> ReadScriptMenuIndex(core::DocRecord* document);

// The n-th script (from 1) counting every script (`all`) or only those
// shown in the Scripts menu; false when there is none.
bool GetScriptByPosition(core::DocRecord* document, int n, bool all, ScriptId* id);

}  // namespace tabulo::scripts
