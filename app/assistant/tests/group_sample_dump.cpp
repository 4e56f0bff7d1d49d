// Prints the grouping sample's drawn cells (rows 1-16, cells 1-6) for 0 to
// 5 groups with every selection, each reached as the page does: the groups
// shown with the last selected, then a row clicked.
#include <cstdio>

#include "group_sample.h"

int main() {
  using tabulo::assistant::GroupSample;
  for (int count = 0; count <= 5; ++count) {
    for (int selected = 0; selected <= count; ++selected) {
      GroupSample sample;
      sample.SetLevels(count, count);
      sample.SetLevels(count, selected);
      std::printf("groups %d selected %d levels %d shown %d\n", count, selected, sample.levels(), sample.selected());
      for (int row = 1; row < tabulo::assistant::kSampleRows; ++row) {
        for (int cell = 1; cell < tabulo::assistant::kSampleCells; ++cell) std::printf("%d", sample.Cell(row, cell));
        std::printf("\n");
      }
    }
  }
  return 0;
}
