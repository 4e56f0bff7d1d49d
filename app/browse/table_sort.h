// Sorting from table view's header: the selection of columns with its
// anchor, and the window's sort order built from the selected columns.
//
// The sort order is the window's stored sort specification (the one the
// Sort Records dialog edits): entries numbered [3][2][0][n], n = 1, 2, ...
// in sort order below [2][1][10], each stored as 15 bytes plus the value
// list key's length: 0, the direction flags (0x01 ascending, 0x02
// descending, 0x04 by value list), the field key (6 bytes), the
// relationship key (6 bytes, empty for the file's own fields) and the value
// list key. When the window's slot holds no order yet, the file's own is
// copied there first, so that a change applies to the window's copy.
//
// `SortEntryMap` keeps the previous entries while the order is rebuilt: a
// hash map of 17 buckets from the field key followed by the relationship
// key (one length-prefixed string in 16 bytes) to the 20-byte entry, hashed
// with the ELF (PJW) string hash; it is archived as a count followed by
// 16-byte key and 20-byte entry pairs.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layout_records.h"
#include "sorting/sort_specs.h"

namespace tabulo::browse {

constexpr int kSortEntryBuckets = 17;
using SortEntryKey = std::array<uint8_t, 16>;

class SortEntryMap {
 public:
  // The ELF hash of bytes.
  static uint32_t ElfHash(const uint8_t* bytes, size_t length);
  // The map's key of a field (both keys length-prefixed, at most 5 bytes).
  static SortEntryKey KeyOf(const uint8_t* fieldKey, const uint8_t* relationKey);

  void Put(const SortEntryKey& key, const core::SortSpec& entry);
  bool Get(const SortEntryKey& key, core::SortSpec* entry) const;
  size_t size() const { return nodes_.size(); }
  // Which bucket a key lies in.
  static int BucketOf(const SortEntryKey& key);

  std::string Archive() const;
  // False (the map left empty) for an archive cut short.
  bool Unarchive(const std::string& bytes);

 private:
  struct Node {
    SortEntryKey key;
    core::SortSpec entry;
    int next;
  };
  std::array<int, kSortEntryBuckets> heads_ = [] {
    std::array<int, kSortEntryBuckets> heads{};
    heads.fill(-1);
    return heads;
  }();
  std::vector<Node> nodes_;
};

// Where a window's sort order lies: its own slot, and the file's slot
// whose order it starts from.
struct SortOrderPlace {
  int16_t windowSlot = 0;
  int16_t fileSlot = 0;
};

// Header click on a column (index in the variant's object array): the
// column selection follows Shift and Command; the anchor (-1 none) becomes
// the clicked column. Whether any selection changed.
bool SelectColumnsOnClick(layout::LayoutObjectRecord* records, int16_t count, int16_t column, bool shift, bool command,
                          int16_t* anchor);
// The width a drag of a column's right edge by movedPoints gives: at or
// past its left edge, 2 points.
int16_t DraggedColumnWidth(int16_t width, int32_t movedPoints);
// What the column width command starts from: how many columns are
// selected, the first one's width in points, and whether the others differ.
struct SelectedWidths {
  int16_t count = 0;
  int16_t first = 0;
  bool mixed = false;
};
SelectedWidths SelectedColumnWidths(const layout::LayoutObjectRecord* records, int16_t count);
// Every column deselected (the anchor reset when asked); whether one was selected.
bool ClearColumnSelection(layout::LayoutObjectRecord* records, int16_t count, int16_t* anchor, bool resetAnchor);
bool AnyColumnSelected(const layout::LayoutObjectRecord* records, int16_t count);

// The order rebuilt from the selected columns in array order: each keeps
// its previous entry (unless sameDirectionForAll), new ones take
// `direction` (with the value list key for 0x04); global and container
// fields take no entry; only summary fields give an empty order. False
// when the order came out empty; *error the first refused write (0 none).
bool BuildSortFromColumns(const SortOrderPlace& place, const layout::LayoutObjectRecord* records, int16_t count,
                          uint8_t direction, const uint8_t* valueListKey, bool sameDirectionForAll, int16_t* error);
// Ascending and descending exchanged in the entry of the field; false when
// the order holds none.
bool ToggleColumnSortDirection(const SortOrderPlace& place, const uint8_t* fieldKey);

// What a header click (no drag) does to the sort order: a plain click on a
// column that was selected already toggles its direction, any other click
// builds the order from the selection. Whether the records are to be
// sorted again (false: the order is empty, the sort is to be removed).
bool HeaderClickSortOrder(const SortOrderPlace& place, const layout::LayoutObjectRecord* records, int16_t count,
                          int16_t column, bool plainClickOnSelected, int16_t* error);

// The column menu's sub-menu of value lists: one item per value list of
// the document, in their stored order, its name with every "&" doubled
// (shown, not a mnemonic) and command 0x8400 + its place (from 0); from the
// 256th on they all take 0x84FF. No value lists: no items (the sub-menu
// keeps its placeholder).
constexpr uint32_t kColumnValueListCommands = 0x8400, kLastColumnValueListCommand = 0x84FF;
struct NamedValueList {
  std::string name;
  std::array<uint8_t, 6> key{};
};
struct ValueListMenuEntry {
  std::string text;
  uint32_t command = 0;
};
std::vector<ValueListMenuEntry> ColumnValueListItems(const std::vector<NamedValueList>& lists);
// The value list a command of the column menu names (0x8000 to 0xBFFF, the
// list's place in the id's low byte); false for other commands and places
// past the lists.
bool ColumnValueListOfCommand(const std::vector<NamedValueList>& lists, uint32_t command, std::array<uint8_t, 6>* key);

}  // namespace tabulo::browse
