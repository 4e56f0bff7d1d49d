// The layout order dialog's rows: every layout of the file in its stored
// order, each with whether it is listed in the layouts menu. Rows are moved
// and their marks changed in memory; on OK the order, the not-listed
// markers (4/1/L/2) and flag 0x2000 of each layout's stored settings are
// written, and the window's position and settings follow its layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "window_layout.h"

namespace tabulo::layout {

struct LayoutOrderRow {
  std::vector<uint8_t> key;  // the layout key, length byte first
  std::string name;
  bool listed = true;
};

struct LayoutOrderModel {
  std::vector<LayoutOrderRow> rows;
  int selected = -1;  // the current layout's row when read
  bool changed = false;
};

// Brings the current layout's list entry up to date (its name, and its
// marker from the window's flag 0x2000), then reads the rows. False when
// the file has no layout order.
[[nodiscard]] bool ReadLayoutOrder(LayoutOrderModel* model, WindowLayout* layout, const std::string& currentName);
// Moves row `from` so that it stands at `to` (indexes after the move).
void MoveLayoutRow(LayoutOrderModel* model, int from, int to);
void SetLayoutRowListed(LayoutOrderModel* model, int row, bool listed);
// Writes the rows (nothing when unchanged): 0, or the engine's error of the
// write the file refused. Places past the last row are removed.
[[nodiscard]] int16_t ApplyLayoutOrder(const LayoutOrderModel& model, WindowLayout* layout);

}  // namespace tabulo::layout
