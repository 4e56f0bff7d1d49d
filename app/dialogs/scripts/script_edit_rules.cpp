// The script editing dialog's rules.
#include "script_edit_rules.h"

#include <algorithm>

namespace tabulo::scripts_dialog {
namespace {

// Derives row nesting, checks control structure and builds the records of new steps. The check is
// a recursive walk: each If or Loop starts a nested call that shares one row index with its caller
// and returns once its closing step is passed. Partner rows go straight into the caller's steps
// during the walk, so a failed check can leave some already written.
enum class Open { kTop, kIf, kElse, kLoop };

class StructureWalk {
 public:
  explicit StructureWalk(std::vector<ScriptStep*>& steps) : steps_(steps) {}

  StructureCheck Run() {
    size_t row = 0;
    Walk(row, Open::kTop, 0, false);
    return result_;
  }

 private:
  // Big-endian row in a four-byte block: row 300 is stored as 3, 2, 1, 44.
  void SetPartner(size_t step, size_t partnerRow) {
    uint8_t* block = steps_[step]->record.data() + 6;
    block[0] = 3;
    block[1] = 2;
    block[2] = uint8_t(partnerRow >> 8);
    block[3] = uint8_t(partnerRow);
  }
  bool Fail(StructureError error, size_t row) {
    result_ = {error, int(row)};
    return false;
  }

  // The rows from `row` on inside the structure `open` (opened at row
  // `opener`); true when it was closed, `row` then after its closing step.
  bool Walk(size_t& row, Open open, size_t opener, bool inLoop) {
    while (row < steps_.size()) {
      const size_t here = row;
      switch (steps_[here]->code()) {
        case kIfCode:
          ++row;
          if (!Walk(row, Open::kIf, here, inLoop)) return false;
          continue;
        case kLoopCode:
          // Provisional: the Loop points at itself until its End Loop overwrites the block.
          SetPartner(here, here);
          ++row;
          if (!Walk(row, Open::kLoop, here, true)) return false;
          continue;
        case kElseCode:
          if (open != Open::kIf) return Fail(StructureError::kMisplaced, here);
          SetPartner(opener, here);
          ++row;
          // The Else becomes the opener and its End If closes both. With If at 0, Else at 2 and
          // End If at 4, row 0 gets 2 and row 2 gets 4. A second Else fails, since the open
          // structure is no longer an If.
          return Walk(row, Open::kElse, here, inLoop);
        case kEndIfCode:
          if (open != Open::kIf && open != Open::kElse) return Fail(StructureError::kMisplaced, here);
          SetPartner(opener, here);
          ++row;
          return true;
        case kExitLoopIfCode:
          // inLoop is passed down through Ifs, so this step is accepted inside an If that lies in
          // a Loop, but not in an If outside one.
          if (open == Open::kTop || (open != Open::kLoop && !inLoop)) return Fail(StructureError::kMisplaced, here);
          ++row;
          continue;
        case kEndLoopCode:
          if (open != Open::kLoop) return Fail(StructureError::kMisplaced, here);
          SetPartner(here, opener);
          SetPartner(opener, here);
          ++row;
          return true;
        default:
          ++row;
          continue;
      }
    }
    if (open == Open::kTop) return true;
    // The innermost open structure is reported; after an Else, the opener is the Else's row.
    return Fail(StructureError::kUnclosed, opener + 1);
  }

  std::vector<ScriptStep*>& steps_;
  StructureCheck result_;
};

}  // namespace

std::vector<int> NestingLevels(const std::vector<uint8_t>& codes) {
  std::vector<int> levels;
  int level = 0;
  for (uint8_t code : codes) {
    switch (code) {
      case kIfCode:
      case kLoopCode: levels.push_back(level++); break;
      // Else leaves the level unchanged for the rows after it: If, step, Else, step, End If gives
      // 0, 1, 0, 1, 0.
      case kElseCode: levels.push_back(level > 0 ? level - 1 : level); break;
      case kEndIfCode:
      case kEndLoopCode:
        // Clamped so that a stray closing step can't push later rows below level 0.
        level = std::max(level - 1, 0);
        levels.push_back(level);
        break;
      default: levels.push_back(level); break;
    }
  }
  return levels;
}

StructureCheck CheckScriptStructure(std::vector<ScriptStep*>& steps) { return StructureWalk(steps).Run(); }

ScriptStep NewStepRecord(uint8_t code, uint32_t kindFlags) {
  ScriptStep step;
  step.record[1] = code;
  uint32_t flags = kindFlags & 0xE75216;
  if (code == 17) flags &= ~0x1000u;
  if (code == 22 || code == 39 || code == 41 || code == 42) flags |= 0x20;
  if (code == 22 || code == 28 || code == 35 || code == 36 || code == 39 || code == 42) flags |= 0x40;
  if (code == 84) flags |= 0x480;
  if (code == 26) flags &= ~0x2u;
  step.SetFlags(flags);
  // Tests the adjusted flags, not the kind: code 26 has lost 0x2 by now, so that bit can't give it
  // a first record.
  if (flags & (0x40000 | 0x2)) {
    const uint8_t firstRecord[] = {5, 1, 0, 0, 0, 1};  // tag 1, number 1
    std::copy(std::begin(firstRecord), std::end(firstRecord), step.record.begin() + 6);
  } else if (flags & 0x800000) {
    step.record[6] = 1;
    step.record[7] = 4;  // 100%
  }
  SetStepRecordLength(&step);
  return step;
}

std::vector<ScriptStep> DefaultScriptSteps(const NewScriptContext& context, uint32_t (*kindFlagsOf)(int code)) {
  std::vector<ScriptStep> steps;
  auto add = [&](uint8_t code) { steps.push_back(NewStepRecord(code, kindFlagsOf(code))); };
  add(55);
  ScriptStep layout;
  layout.record[1] = 6;
  layout.SetFlags(0x4);
  // At 248 bytes the name ends at byte 254 of the record; longer names are cut.
  const size_t length = std::min<size_t>(context.layoutName.size(), 248);
  layout.record[6] = uint8_t(length);
  std::copy_n(context.layoutName.begin(), length, layout.record.begin() + 7);
  SetStepRecordLength(&layout);
  steps.push_back(layout);
  add(42);
  add(context.hasFindRequests && context.showsFoundSet ? 28 : 23);
  // Unsort is added just when there are find requests but no sort order; with neither, no such
  // step is added.
  if (context.hasSortOrder) add(39);
  else if (context.hasFindRequests) add(21);
  add(43);
  return steps;
}

}  // namespace tabulo::scripts_dialog
