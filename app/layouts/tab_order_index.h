// The tab order index of a layout, kept below the layout's data: one entry
// per tab position n, keyed by n, holding the field object's index and
// repetition that the Tab key reaches at that position. Browse mode walks it
// in key order; it is written when a layout's tab order is stored (and by
// the tools that make database files).
#pragma once
#include <cstdint>
#include <vector>

#include "layout_geometry.h"
#include "layout_records.h"

namespace tabulo::layout {

constexpr uint8_t kTabOrderArea = 0x15;

struct TabOrderEntry {
  int16_t objectIndex = -1;
  int16_t repetition = 0;
};

// Whether the object takes part: a field not removed whose storage is not 3.
bool TakesPartInTabOrder(const LayoutObjectRecord& record);
// The top-left of repetition r (1-based) of a field: its bounds cut in
// equal shares down (or, with negative repetitions, across) as drawn.
LayoutPoint TabOrderRepetitionPlace(const LayoutObjectRecord& record, int16_t repetition);
// Writes a field object's tab-order words (the object then keeps the key
// they went under); false when they could not be written.
[[nodiscard]] bool WriteTabOrderWords(int16_t layoutId, int16_t objectIndex, const std::vector<int16_t>& words);

// A field object's stored tab-order words, one a repetition (|repetitions|,
// at least one): missing words are -1 (not set) and words beyond the
// field's repetitions are dropped, so a shortened field never keeps a
// number for a repetition it no longer shows.
std::vector<int16_t> TabOrderWords(int16_t layoutId, const LayoutObjectRecord& record);

// The entries in tab order; empty when the layout has no index. Entries
// too short to hold an object and a repetition are passed over.
std::vector<TabOrderEntry> ReadTabOrderIndex(int16_t slot, const uint8_t* layoutKey);
// Replaces the layout's index by these entries, positions 1 to n; false
// when the layout's data cannot be reached.
bool WriteTabOrderIndex(int16_t slot, const uint8_t* layoutKey, const std::vector<TabOrderEntry>& entries);
// Rebuilds the index of the layout loaded under layoutId from its field
// objects' stored tab-order words (one a repetition: above 0 its number, 0
// left out, -1 or missing not set): numbered repetitions take their numbers,
// those not set follow the largest number in layout order (top, left, object
// index). Fields that are removed or whose storage byte is 3 take no part.
[[nodiscard]] bool RebuildTabOrderIndex(int16_t slot, const uint8_t* layoutKey, int16_t layoutId);

}  // namespace tabulo::layout
