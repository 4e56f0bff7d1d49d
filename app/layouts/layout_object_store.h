// The stores of a loaded layout's objects: below the layout's stored place,
// the styles area 3 (the serial counter of object keys at [2][1][0], then
// one style record per object key) and the texts area 5 (a text object's
// text, and items of fields, groups and portals under the object key, with
// an item key joined on: a paragraph scrap 03 02 FF 01, the tab-order words
// 02 01 15, or raw bytes). An object gets its key from the counter the
// first time one of its styles, texts or items is written; the same key
// addresses it in both areas.
//
// One current store layout stands process-wide with three cursors (the
// place, the styles area, the texts area); every operation here moves them
// to its own layout first and does nothing when that layout's place cannot
// be reached, so no call ever acts on another layout's stores.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout_records.h"

namespace tabulo::layout {

// The item keys below an object key in the texts area.
extern const uint8_t kParaScrapItemKey[5];
extern const uint8_t kWordArrayItemKey[4];

// Fields and texts keep a paragraph of their own (kParaScrapItemKey).
inline bool KeepsOwnParagraph(uint8_t type) { return type == kFieldObject || type == kTextObject; }

// The current store layout: -1 when none.
int16_t CurrentStoreLayout();
// Forgets the current store layout and frees its cursors; called when the
// storage behind them changes (a file closes or changes its sharing).
void ResetLayoutStores();
// Moves the three cursors to layout id; false when its place cannot be
// reached (a bad or word-array entry, a key no longer stored).
bool SelectLayoutStores(int16_t id);
// ResetLayoutStores when id is the current store layout.
void ForgetLayoutStores(int16_t id);

// Stores the style (memory order, kStyleBufferSize bytes) of a field, text
// object or portal under its object key, making the key when it is empty
// (written into *record). False for other types or when nothing was stored.
[[nodiscard]] bool SaveObjectTextStyle(int16_t id, LayoutObjectRecord* record, const uint8_t* style);
// Stores a text object's text (an empty text without runs or paragraph
// deletes it); its runs and paragraph stay.
[[nodiscard]] bool WriteObjectText(int16_t id, LayoutObjectRecord* record, const std::string& text);
// An item below the object key (itemKey null: the key alone): for a field
// or a text an item key is required (a paragraph scrap comes back in the
// stored order, words in memory order); a group's raw bytes; a portal's
// words. False when nothing is stored.
bool ReadObjectTextItem(int16_t id, const LayoutObjectRecord& record, const uint8_t* itemKey,
                        std::vector<uint8_t>* bytes);
// Writes such an item (converted to file order); empty bytes delete it.
[[nodiscard]] bool WriteObjectTextItem(int16_t id, LayoutObjectRecord* record, const uint8_t* itemKey,
                                       const std::vector<uint8_t>& bytes);
// A text object's own style runs: the run table (a 16-bit count, then
// 20-byte runs: start, line height, ascent, font, face, size, red, green,
// blue; memory order) and which run attributes apply (1 font, 2 style,
// 4 size, 8 colour). They lie where a styled text value keeps its runs,
// below the text stored as a large value: the table under [key][FF00] in
// stored (big-endian) order, a two-byte descriptor (the modes with 0x80
// set, then 0) under [key][FF00][0].
struct TextRuns {
  uint16_t modes = 0;
  std::vector<uint8_t> table;
};
// A table in memory order whose count (at least 1) fits its bytes.
bool RunTableSound(const std::vector<uint8_t>& table);
// False (and no runs) when the text has none, or only a damaged table.
bool ReadObjectTextRuns(int16_t id, const LayoutObjectRecord& record, TextRuns* runs);
// Stores them (no table, or no modes, removes them); the text and its
// paragraph stay. False for other types, a damaged table or a failed write.
[[nodiscard]] bool WriteObjectTextRuns(int16_t id, LayoutObjectRecord* record, const TextRuns& runs);

// A field's tab-order words (WordArrayItemKey), a portal's words; empty when none.
std::vector<int16_t> ReadObjectWordList(int16_t id, const LayoutObjectRecord& record, const uint8_t* itemKey);
[[nodiscard]] bool WriteObjectWordList(int16_t id, LayoutObjectRecord* record, const uint8_t* itemKey,
                                       const std::vector<int16_t>& words);

// Removes object n; `record` is that record or a copy of it, read before
// anything moves: a field, text or portal with a key loses its style and
// texts. Nothing for a bad id or n.
void DeleteObjectRecord(int16_t id, int16_t n, LayoutObjectRecord record);
// Writes the layout's object array at its place; false when it cannot be reached or written.
[[nodiscard]] bool SaveLayoutObjects(int16_t id);

}  // namespace tabulo::layout
