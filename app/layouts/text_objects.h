// Text objects typed on a layout: the box a new text starts in, the scan
// of a text for symbols (doubled "#" or "@", "//", "::", "||", and a
// "<<" closed by a later ">>") and tabs, the style a text with symbols
// keeps (the 138-byte form, with the number, date and time formats of the
// defaults), and whether an ended edit leaves nothing worth keeping (an
// empty text without pen and fill).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout_geometry.h"
#include "new_objects.h"

namespace tabulo::layout {

constexpr uint16_t kTextHasTab = 0x04, kTextHasSymbols = 0x08;

// The new text's box for a click at `point`: its top moved by 5 less the
// style's ascent, at least the line height plus 10 wide and plus 2 high.
LayoutRect NewTextBox(LayoutPoint point, const TextCharStyle& style);

// The text flags after a scan of `text`: 0x04 with a tab, 0x08 with symbols.
uint16_t ScanTextSymbols(uint16_t textFlags, const std::string& text);

// Fills the style of a text that has just come to hold symbols: its
// character style kept, the formats of `formats` after it (138 bytes).
void TextSymbolStyle(const TextCharStyle& text, const DefaultFormats& formats, uint8_t* style);

// An empty text with no pen (pattern 1 or width 0) and no fill (pattern 1).
bool IsEmptyBorderlessText(const LayoutObjectRecord& record, const std::string& text);

// Whether object `index` of the array lies inside a group: below it more
// group starts than group ends.
bool IsInsideGroup(const LayoutObjectRecord* records, int16_t count, int16_t index);

// A text's style runs (a style scrap, machine order) moved from the text
// as typed to the text as stored, which differ only between merge fields'
// brackets ("<<City>>" typed, its value key stored): a run starting inside
// a merge field starts at its brackets. False, the runs unchanged, when the
// two texts differ elsewhere or the runs are damaged.
bool MoveRunsToStoredText(const std::string& typed, const std::string& stored, std::vector<uint8_t>* runs);

}  // namespace tabulo::layout
