// The rows of the script editing dialog apart from its window: the steps
// in memory with their lines, where new steps go, and what Move, Clear,
// Duplicate and Clear All do to them.
//
// New steps go after the insertion row (the last row chosen, or the end);
// an If brings its End If and a Loop its End Loop, and the insertion row
// steps back so that the steps added next land between them. Every row
// that refers to another file holds one use of the stored reference from
// the time it is read or copied until it is cleared or the editing is
// cancelled.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script_edit_rules.h"
#include "script_list_models.h"
#include "step_line_text.h"

namespace tabulo::scripts_dialog {

class ScriptEditList {
 public:
  ScriptEditList(core::DocRecord* document, StepLineNames names);

  CStepListDataSpec& rows() { return rows_; }
  int RowCount() const { return rows_.RowCount(); }
  std::vector<uint8_t> Codes();
  // The level of each row (the dialog indents 10 per level).
  std::vector<int> Levels() { return NestingLevels(Codes()); }

  // -1 puts new steps first; at most the row count.
  int insertionRow() const { return insertionRow_; }
  // A row chosen in the list: new steps go after the last one chosen.
  void RowsChosen(const std::vector<int>& rows);

  // A new script's steps, or an existing script's steps as stored (each
  // reference to another file retained); the insertion row ends at the end.
  void Load(const std::vector<ScriptStep>& steps);
  // A step after the insertion row, its line composed from its name; the
  // insertion row moves to it. The row it went to.
  int AddStep(const ScriptStep& step);

  // Move: the chosen codes of the available list in order (0, a header,
  // adds nothing). The rows to choose afterwards: all rows added, but
  // the closing step of a lone If or Loop.
  std::vector<int> MoveSteps(const std::vector<uint8_t>& codes);
  // Clear: the chosen rows deleted (their references given back). The row
  // to choose afterwards (the one at the first deleted place, or the last
  // row), -1 when no row is left.
  int ClearSteps(const std::vector<int>& rows);
  // Duplicate: the chosen rows copied, in order, after the last chosen
  // one (each copy's reference retained). The rows added.
  std::vector<int> DuplicateSteps(const std::vector<int>& rows);
  // Clear All, and what Cancel does to the rows: every reference given back.
  void ClearAll();

  // A row's style: bold for a comment, italic for a hidden step (a step a
  // stored script may hold but the list of steps never offers).
  static constexpr uint16_t kBoldRowStyle = 0x100, kItalicRowStyle = 0x200;
  static constexpr uint8_t kCommentCode = 89;
  uint16_t RowStyle(int row);

  // The line of a row composed again after an option changed.
  void RecomposeRow(int row);
  // The structure check before the steps are stored (partner rows written).
  StructureCheck Check();

 private:
  std::string LineOf(const std::string& current, const ScriptStep& step) const;

  core::DocRecord* document_;
  StepLineNames names_;
  CStepListDataSpec rows_;
  int insertionRow_ = -1;
};

}  // namespace tabulo::scripts_dialog
