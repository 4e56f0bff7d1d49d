// The rules of the script editing dialog apart from its window: the
// nesting level of each row (If and Loop open a level, Else sits one level
// out, End If and End Loop close it), the check of a script's control
// structure before it is stored (which also writes each control step's
// partner row into its option block), a new step's record, and the steps a
// new script starts with.
//
// Partner rows, as the script engine reads them (a 0-based row number in
// the key form [3][2][high][low] at byte 6 of the record): an If holds the
// row of its Else, or of its End If when it has none; an Else the row of
// its End If; a Loop the row of its End Loop, and the End Loop that of its
// Loop.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script_list_models.h"

namespace tabulo::scripts_dialog {

enum : uint8_t { kIfCode = 68, kElseCode = 69, kEndIfCode = 70, kLoopCode = 71, kExitLoopIfCode = 72, kEndLoopCode = 73 };

// The level of each row, from 0.
std::vector<int> NestingLevels(const std::vector<uint8_t>& codes);
constexpr int kIndentPerLevel = 10;

// A control step where the structure has no place for it (10), or a
// structure left open at the end (11, reported at the row after the step
// that opened it).
enum class StructureError : int16_t { kNone = 0, kMisplaced = 10, kUnclosed = 11 };
constexpr int16_t kMisplacedStepAlert = 3702, kUnclosedStepAlert = 3703;
struct StructureCheck {
  StructureError error = StructureError::kNone;
  int row = -1;
};
// Walks the steps from the top; writes the partner rows while it passes
// and stops at the first error.
StructureCheck CheckScriptStructure(std::vector<ScriptStep*>& steps);

// A step added from the list of available steps: its code, the flags its
// kind gives a new step and the option block they call for.
ScriptStep NewStepRecord(uint8_t code, uint32_t kindFlags);

// What the document shows when a new script is made.
struct NewScriptContext {
  std::string layoutName;      // the window's current layout
  bool hasFindRequests = false;
  bool showsFoundSet = false;  // a found set rather than all records
  bool hasSortOrder = false;
};
// Enter Browse Mode, Go to Layout (the current one), Page Setup, Perform
// Find or Show All Records, Sort or Unsort (or neither), Print.
std::vector<ScriptStep> DefaultScriptSteps(const NewScriptContext& context,
                                           uint32_t (*kindFlagsOf)(int code));

}  // namespace tabulo::scripts_dialog
