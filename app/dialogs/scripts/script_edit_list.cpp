// The script editing dialog's rows.
#include "script_edit_list.h"

#include <algorithm>

#include "step_option_panel.h"
#include "step_resources.h"

namespace tabulo::scripts_dialog {

ScriptEditList::ScriptEditList(core::DocRecord* document, StepLineNames names)
    : document_(document), names_(std::move(names)), rows_(document) {}

std::vector<uint8_t> ScriptEditList::Codes() {
  std::vector<uint8_t> codes;
  for (int row = 0; row < RowCount(); ++row) codes.push_back(rows_.GetListRowPointer(row)->code());
  return codes;
}

void ScriptEditList::RowsChosen(const std::vector<int>& rows) {
  if (!rows.empty()) insertionRow_ = std::min(rows.back(), RowCount());
}

std::string ScriptEditList::LineOf(const std::string& current, const ScriptStep& step) const {
  return ComposeStepLine(current, step, PanelStepKindFlags(step.code(), PanelMode::kEditor), names_);
}

void ScriptEditList::Load(const std::vector<ScriptStep>& steps) {
  insertionRow_ = RowCount() - 1;
  for (const ScriptStep& step : steps) {
    // The step stays even when its reference's use cannot be counted:
    // dropping it would lose it at the next save.
    static_cast<void>(RetainStepFileRef(document_, step));
    AddStep(step);
  }
}

int ScriptEditList::AddStep(const ScriptStep& step) {
  const int at = std::min(insertionRow_ + 1, RowCount());
  // In range: insertionRow_ is never below -1.
  (void)rows_.InsertRow(at, LineOf(StepNameForCode(step.code()), step), step);
  insertionRow_ = at;
  return at;
}

std::vector<int> ScriptEditList::MoveSteps(const std::vector<uint8_t>& codes) {
  const int firstNew = std::min(insertionRow_ + 1, RowCount());
  const auto steps = std::count_if(codes.begin(), codes.end(), [](uint8_t code) { return code != 0; });
  int added = 0;
  bool loneOpener = false;
  for (uint8_t code : codes) {
    if (code == 0) continue;
    AddStep(NewStepRecord(code, PanelStepKindFlags(code, PanelMode::kEditor)));
    ++added;
    if (code == kIfCode || code == kLoopCode) {
      const uint8_t closing = code == kIfCode ? kEndIfCode : kEndLoopCode;
      AddStep(NewStepRecord(closing, PanelStepKindFlags(closing, PanelMode::kEditor)));
      ++added;
      --insertionRow_;
      loneOpener = steps == 1;
    }
  }
  // The steps added lie together from the first new row on; a lone If or
  // Loop leaves its closing step unchosen.
  std::vector<int> chosen;
  for (int row = firstNew; row < firstNew + added - (loneOpener ? 1 : 0); ++row) chosen.push_back(row);
  return chosen;
}

int ScriptEditList::ClearSteps(const std::vector<int>& rows) {
  if (rows.empty()) return -1;
  const int first = *std::min_element(rows.begin(), rows.end());
  rows_.DeleteSelectedRows(rows);
  // The row now at the first deleted place is chosen next, and new steps
  // follow it.
  insertionRow_ = std::min(first, RowCount());
  if (RowCount() == 0) return -1;
  return std::min(first, RowCount() - 1);
}

std::vector<int> ScriptEditList::DuplicateSteps(const std::vector<int>& rows) {
  std::vector<int> added;
  if (rows.empty()) return added;
  const int count = RowCount();
  insertionRow_ = rows.back();
  for (int row : rows) {
    if (row < 0 || row >= count) continue;
    const ScriptStep copy = *rows_.GetListRowPointer(row);
    const std::string text = rows_.ItemText(row, 0);
    // A copy whose reference cannot be counted is not made: its release would drop the original's use.
    if (!RetainStepFileRef(document_, copy)) continue;
    const int at = std::min(insertionRow_ + 1, RowCount());
    // In range: at is at most the row count.
    (void)rows_.InsertRow(at, text, copy);
    insertionRow_ = at;
    added.push_back(at);
  }
  return added;
}

void ScriptEditList::ClearAll() {
  std::vector<int> all;
  for (int row = 0; row < RowCount(); ++row) all.push_back(row);
  rows_.DeleteSelectedRows(all);
  insertionRow_ = -1;
}

uint16_t ScriptEditList::RowStyle(int row) {
  const ScriptStep* step = rows_.GetListRowPointer(row);
  if (step == nullptr) return 0;
  if (step->code() == kCommentCode) return kBoldRowStyle;
  return (PanelStepKindFlags(step->code(), PanelMode::kEditor) & kHiddenStepKind) ? kItalicRowStyle : 0;
}

void ScriptEditList::RecomposeRow(int row) {
  if (ScriptStep* step = rows_.GetListRowPointer(row)) rows_.SetRowText(row, LineOf(rows_.ItemText(row, 0), *step));
}

StructureCheck ScriptEditList::Check() {
  std::vector<ScriptStep*> steps;
  for (int row = 0; row < RowCount(); ++row) steps.push_back(rows_.GetListRowPointer(row));
  return CheckScriptStructure(steps);
}

}  // namespace tabulo::scripts_dialog
