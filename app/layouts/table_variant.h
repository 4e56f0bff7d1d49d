// The table-view variant of a layout: a second layout stored below the
// layout's data at 4/5/L/16, one column (a field object with object flag
// 0x0080) per field of the layout's body laid side by side, a body part one
// row high, a header part (with room for the row of column titles) and
// copies of the layout's header and footer parts. It is made from the
// layout and kept in step through the layout's change counter, and changed
// only through table view itself (moving and resizing columns).
//
// Below 4/5/L/16 the variant keeps what a layout's data keeps (object array
// 4, styles 3, texts 5, parts 10, usage index 15) and:
//   16/0   the layout's change counter (4/1/L/0 of the file) it was made from
//   16/2   the table settings record (10 bytes, big-endian words):
//          flags at 0, the grid pen (a GraphicFormat) at 2, the row height
//          in points at 8 (0 computed)
//
// Columns stay below 8000 points of total width: a column that would reach
// it is not made, and a width that would bring the total there is refused.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_parts.h"
#include "layout_records.h"
#include "store_key.h"
#include "window_layout.h"

namespace tabulo::layout {

constexpr uint8_t kTableVariantArea = 16, kTableCounterItem = 0, kTableSettingsItem = 2;
constexpr uint16_t kColumnObjectFlag = 0x0080;
constexpr uint8_t kColumnSelected = 0x40;
constexpr int16_t kTableWidthLimit = 8000;
// Parts the generation made itself (the variant's body).
constexpr uint16_t kGeneratedPartFlag = 0x0002;

// Table flags.
enum TableFlag : uint16_t {
  kTableRowLines = 0x0001,
  kTableColumnLines = 0x0002,
  kTableCopyHeaders = 0x0004,
  kTableCopyFooters = 0x0008,
  kTableHeaderRow = 0x0010,
  kTableColumnsResize = 0x0020,
  kTableColumnsMove = 0x0040,
  kTableHeaderSorts = 0x0080,
  kTableFixedRowHeight = 0x0100,
  kTableAppendTabOrder = 0x0400,
};
constexpr uint16_t kDefaultTableFlags = 0x0273;

struct TableSettings {
  uint16_t flags = kDefaultTableFlags;
  GraphicFormat grid = {2, 255, {128, 128, 128, 0}};
  uint16_t rowHeight = 0;
};
constexpr int kTableSettingsSize = 10;

// 4/5/L/16 from the file's top; false for a bad layout key.
bool TableVariantDataKey(const uint8_t* layoutKey, core::StoreKey out);
bool HasTableVariant(int16_t slot, const uint8_t* layoutKey);

// The 10 stored bytes and back.
TableSettings DecodeTableSettings(const uint8_t* bytes, uint16_t length);
void EncodeTableSettings(const TableSettings& settings, uint8_t* bytes);
// The settings of 16/2 in the layout slot, else in the file slot, else the
// defaults; the grid pen's width is 1 whatever is stored. *stored tells
// whether a record was found (may be null).
TableSettings LoadTableSettings(int16_t layoutSlot, int16_t fileSlot, const uint8_t* layoutKey, bool* stored = nullptr);
// Writes 16/2 of the layout slot when the variant exists (0 when it does not,
// nothing written); the engine's error of a refused write.
[[nodiscard]] int16_t SaveTableSettings(int16_t layoutSlot, const uint8_t* layoutKey, const TableSettings& settings);

// A layout's objects and parts opened for a change: the window's own
// loaded copy when the window shows that layout in that form (its parts
// taken over and handed back at Close), otherwise a copy loaded for the
// handle and freed at Close.
class LayoutEditHandle {
 public:
  LayoutEditHandle() = default;
  LayoutEditHandle(const LayoutEditHandle&) = delete;
  LayoutEditHandle& operator=(const LayoutEditHandle&) = delete;
  ~LayoutEditHandle() { Close(); }

  // window may be null. variant: the table-view variant (made empty, with
  // create, when missing). False when the data cannot be reached.
  bool Open(WindowLayout* window, int16_t slot, const uint8_t* layoutKey, bool variant, bool create = false);
  void Close();

  bool IsOpen() const { return id_ >= 0; }
  bool borrowed() const { return window_ != nullptr; }
  int16_t id() const { return id_; }
  int16_t slot() const { return slot_; }
  const uint8_t* layoutKey() const { return layoutKey_; }
  std::vector<PartRecord>& parts() { return parts_; }
  // The objects while nothing is appended, deleted or moved.
  LayoutObjectRecord* Records(int16_t* count) const;
  // The parts' object lists made anew, then objects and parts written.
  [[nodiscard]] bool Save();

 private:
  WindowLayout* window_ = nullptr;
  int16_t id_ = -1;
  int16_t slot_ = 0;
  uint8_t layoutKey_[8] = {};
  std::vector<PartRecord> parts_;
};

// The header row's height of a loaded layout (points): the text size of
// its first object not marked removed, plus 5; 0 without such an object.
int16_t HeaderHeightOfLayout(int16_t layoutId);

// Regenerates the variant from the layout (both opened); fileSlot holds
// the layout's list entry and its change counter. 0, or the engine's error
// of a refused write.
class TableViewBuilder {
 public:
  [[nodiscard]] int16_t Build(LayoutEditHandle& main, LayoutEditHandle& table, int16_t fileSlot);
};

// Every column gets its left at the running total (from 0) and its width
// kept, its bottom at its top plus the row height (the body part's
// height); the total width.
int16_t LayOutTableColumns(LayoutEditHandle& handle);
// The number of consecutive selected records from start (below end).
int16_t CountSelectedRun(const LayoutObjectRecord* records, int16_t start, int16_t end);
// The selected records move, in their order, to toIndex (clamped to 0 to
// the count): those before it and those after it close up around it.
void MoveSelectedRecords(LayoutEditHandle& handle, int16_t toIndex);

// Whether a table change goes to the file or stays in the window's copy.
enum class TableEditTarget { kFile, kWindowCopyOnly };
// The selected columns move to toIndex; columns laid out again; with
// kFile the array and parts are written. 0 or the error.
[[nodiscard]] int16_t MoveTableColumns(LayoutEditHandle& handle, int16_t toIndex, TableEditTarget target);
// Column `column` (or, negative, every selected column) gets `width`
// points when the table's total stays below 8000 points, else keeps its
// width (the others are still tried in turn). 0 or the error.
[[nodiscard]] int16_t ResizeTableColumns(LayoutEditHandle& handle, int16_t width, int16_t column,
                                         TableEditTarget target);

// True unless both 16/0 (layout slot) and 4/1/L/0 (file slot) exist and are equal.
bool IsTableVariantOutdated(int16_t layoutSlot, int16_t fileSlot, const uint8_t* layoutKey);
// Deletes 16 below the layout's data in the layout slot (the window first
// goes back to the layout itself when it shows the variant); the next use
// makes it anew. False when nothing could be deleted.
bool DeleteTableVariant(WindowLayout* window, int16_t layoutSlot, const uint8_t* layoutKey);

// Makes the variant when missing (create) and regenerates it when
// outdated or asked (regenerate). 0 or the error.
[[nodiscard]] int16_t UpdateTableVariant(WindowLayout* window, int16_t layoutSlot, int16_t fileSlot,
                                         const uint8_t* layoutKey, bool create, bool regenerate);

// The window shows its layout's variant instead of the layout (made or
// regenerated first when needed), or the layout itself again.
[[nodiscard]] int16_t ShowTableVariant(WindowLayout* window);
void ShowLayoutItself(WindowLayout* window);

}  // namespace tabulo::layout
