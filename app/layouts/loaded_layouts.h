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
// Puts a changed copy of record `index` back, marked changed (0x20), into
// the entry as it stands now: storing a style or text may have moved the
// array. False when the index is no longer there.
[[nodiscard]] bool PutChangedObjectRecord(int16_t id, int16_t index, LayoutObjectRecord record);
// The words of a word-array entry; empty for a bad id.
std::vector<int16_t> LayoutEntryWords(int16_t id);
// Where a layout's entry lies: its slot and its key below the slot's
// cursor; false for a bad id and for word arrays, which have no place.
bool LayoutEntryPlace(int16_t id, int16_t* slot, uint8_t* key);
int16_t LayoutEntryCount();

// Write side of the table. Record addresses from LookupLayoutEntry hold
// only until the next append, delete or move on that entry.
// Appends a record; false when the entry is bad or holds kMaxObjects.
[[nodiscard]] bool AppendObjectRecord(int16_t id, const LayoutObjectRecord& record);
// Removes record n from the array alone (its stored style and texts are
// DeleteObjectRecord's); false for a bad id or n.
bool RemoveObjectRecordAt(int16_t id, int16_t n);
// Moves the block of count records at first so that it stands just before
// the record that was at index before (indexes before the move); nothing
// moves when before lies inside the block or at its end, or when the block
// or before lies outside the array. Whether anything moved.
bool MoveObjectRecords(int16_t id, int16_t first, int16_t count, int16_t before);
// Reads the object array stored under key below the slot's cursor into the
// existing entry id; false, nothing changed, for a bad id or a failed read.
bool ReloadLayoutObjects(int16_t slot, const uint8_t* key, int16_t id, int16_t* count);
// Replaces the words of a word-array entry; false for a bad id.
bool SetLayoutEntryWords(int16_t id, const std::vector<int16_t>& words);
// Writes entry id's whole array under key below the cursor: records in file
// order as one large value, or big-endian words. False for a bad id or when
// the file refuses.
[[nodiscard]] bool WriteLayoutObjectArray(int16_t cursor, const uint8_t* key, int16_t id, bool wordArray);
// A number that changes whenever the id's entry is made anew, so that a
// place remembered for an id is not taken for a later entry's.
uint32_t LayoutEntryGeneration(int16_t id);

// The style record of an object (buffer of kStyleBufferSize bytes, memory
// order); false when the object has no style, its key is bad or the stored
// record is shorter than its type calls for.
bool LoadObjectTextStyle(int16_t id, const LayoutObjectRecord& record, uint8_t* style);
// The text of a text object; false when none is stored.
bool ReadObjectText(int16_t id, const LayoutObjectRecord& record, std::string* text);

// Marks the records that cannot be trusted as removed; the number marked.
int CheckLoadedRecords(LayoutObjectRecord* records, int16_t count);

}  // namespace tabulo::layout
