// The table of loaded layouts: one entry per layout (or per part's object
// list) held in memory, named by a signed 16-bit id that windows, cursors and
// drawing keep. An entry holds either 50-byte object records in memory order
// or 16-bit words, and remembers the storage slot and key of the layout's
// stored place, through which the styles and texts of its objects are read.
//
// What is read from a file is checked against what was loaded: records whose
// keys are longer than a key can be, whose portal is not a portal of the
// array or whose group span runs past the array are marked removed (every
// reader skips them), a trailing partial record is dropped, and a style
// record shorter than its object type calls for is refused.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout_records.h"

namespace tabulo::layout {

// Makes an entry from bytes already in memory order; -1 when none can be made.
int16_t MakeLayoutEntry(int16_t slot, const uint8_t* layoutKey, bool wordArray, std::vector<uint8_t> bytes);
// Reads the array stored under itemKey below the place (slot, layoutKey) into
// a new entry; -1 when nothing is stored there.
int16_t LoadLayoutEntry(int16_t slot, const uint8_t* layoutKey, const uint8_t* itemKey, bool wordArray);
void DisposeLayoutEntry(int16_t id);
// The records of an entry and their count; null and 0 for a bad or free id.
LayoutObjectRecord* LookupLayoutEntry(int16_t id, int16_t* count);
// The words of a word-array entry; empty for a bad id.
std::vector<int16_t> LayoutEntryWords(int16_t id);
// Where an entry lies: its slot and its key below the slot's cursor.
bool LayoutEntryPlace(int16_t id, int16_t* slot, uint8_t* key);
int16_t LayoutEntryCount();

// The style record of an object (buffer of kStyleBufferSize bytes, memory
// order); false when the object has no style, its key is bad or the stored
// record is shorter than its type calls for.
bool LoadObjectTextStyle(int16_t id, const LayoutObjectRecord& record, uint8_t* style);
// The text of a text object; false when none is stored.
bool ReadObjectText(int16_t id, const LayoutObjectRecord& record, std::string* text);

// Marks the records that cannot be trusted as removed; the number marked.
int CheckLoadedRecords(LayoutObjectRecord* records, int16_t count);

}  // namespace tabulo::layout
