// The grouping page's sample of a report outline: 17 rows of 7 cells (row
// 0 and cell 0 of every row are never drawn), each white (0), light grey
// (1) or blue (2). One group level shows a header bar in the first column
// at rows 1, 6 and 10 with detail bars indented after it; each further
// level (at most 4 are drawn) adds a header one column further in; the
// selected level's bars are blue.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace tabulo::assistant {

constexpr int kSampleRows = 17, kSampleCells = 7, kMostSampleLevels = 4;
enum SampleCell : uint8_t { kSampleWhite = 0, kSampleGrey = 1, kSampleBlue = 2 };

class GroupSample {
 public:
  GroupSample() { ResetCells(); }
  // The levels shown (the group count, at most 4) and the level selected
  // (at most the levels; 0 none).
  void SetLevels(int32_t count, int32_t selected);
  int32_t levels() const { return levels_; }
  int32_t selected() const { return selected_; }
  uint8_t Cell(int row, int cell) const { return cells_[size_t(row)][size_t(cell)]; }

 private:
  void ResetCells();
  void ShapeLevels();
  void MarkLevels();
  void Set(int row, int cell, uint8_t value);
  // Cells first..6 of a row; cell `cell` of rows first..last.
  void ClearCellsOfRow(int row, int first);
  void ClearCellOfRows(int cell, int first, int last);

  int32_t levels_ = 0, selected_ = 0;
  std::array<std::array<uint8_t, kSampleCells>, kSampleRows> cells_{};
};

}  // namespace tabulo::assistant
