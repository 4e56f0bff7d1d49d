// The grouping page's sample (group_sample.h).
#include "group_sample.h"

#include <algorithm>

namespace tabulo::assistant {
namespace {

// Paints a small report outline by starting from an all-grey grid, whitening what is not a bar,
// and then colouring the header cells. SetLevels drives it: the shape is rebuilt only when the
// level count changes, while the header colours are redone on every call. The steps share cells_
// and depend on their order, since shaping only ever whitens and marking must come last.
constexpr int kLastRow = kSampleRows - 1, kLastCell = kSampleCells - 1;

}  // namespace

void GroupSample::SetLevels(int32_t count, int32_t selected) {
  if (count != levels_) {
    levels_ = std::clamp(count, 0, kMostSampleLevels);
    ResetCells();
    ShapeLevels();
  }
  // Clamped against the new level count, so a selection deeper than the remaining levels moves to
  // the innermost one.
  selected_ = std::clamp(selected, 0, levels_);
  MarkLevels();
}

void GroupSample::ResetCells() {
  for (auto& row : cells_) row.fill(kSampleGrey);
}

void GroupSample::Set(int row, int cell, uint8_t value) {
  // Ranges that start beyond the grid are empty.
  if (row >= 0 && row <= kLastRow && cell >= 0 && cell <= kLastCell) cells_[size_t(row)][size_t(cell)] = value;
}

void GroupSample::ClearCellsOfRow(int row, int first) {
  for (int cell = first; cell <= kLastCell; ++cell) Set(row, cell, kSampleWhite);
}

void GroupSample::ClearCellOfRows(int cell, int first, int last) {
  for (int row = first; row <= std::min(last, kLastRow); ++row) Set(row, cell, kSampleWhite);
}

// Needs a grid just reset to grey, as the detail bars are simply the cells left alone. With 2
// levels, cell 2 keeps headers at rows 2, 7 and 11, and cells 3 to 6 stay grey in the rows between
// and after them.
void GroupSample::ShapeLevels() {
  const int levels = levels_;
  if (levels == 0 || levels > kMostSampleLevels) return;
  // Each outer level's header row, and its column left empty below it.
  for (int depth = 2; depth <= levels; ++depth) {
    ClearCellsOfRow(depth - 1, depth);
    ClearCellOfRows(depth - 1, depth, kLastRow);
  }
  // The innermost level: three headers with detail rows between them.
  const int after = levels + 1;
  ClearCellsOfRow(levels, after);
  ClearCellOfRows(levels, levels + 1, levels + 4);
  ClearCellsOfRow(levels + 5, after);
  ClearCellOfRows(levels, levels + 6, levels + 8);
  ClearCellsOfRow(levels + 9, after);
  ClearCellOfRows(levels, levels + 10, kLastRow);
}

void GroupSample::MarkLevels() {
  const int levels = levels_, selected = selected_;
  // Grey goes on first to wipe the blue of an earlier selection, as the shape may not have been
  // rebuilt. Level k has its header at row k, cell k.
  for (int k = 1; k <= levels; ++k) Set(k, k, kSampleGrey);
  Set(levels + 5, levels, kSampleGrey);
  Set(levels + 9, levels, kSampleGrey);
  Set(selected, selected, kSampleBlue);
  // Only the innermost level has three headers. With 2 levels, selecting 2 turns rows 2, 7 and 11
  // blue, while selecting 1 turns only row 1 blue.
  if (selected == levels) {
    Set(levels + 5, levels, kSampleBlue);
    Set(levels + 9, levels, kSampleBlue);
  }
}

}  // namespace tabulo::assistant
