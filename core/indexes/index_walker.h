// Index walkers: list a field's index values one by one, in index order or
// backward, each with a record that qualifies for it. A walker reads either
// words (mode 0: the words of every line) or whole values (mode 1: lines,
// their words joined by 0x02); with a record list, values whose records all
// lie outside the list are passed over. The walkers of the application are
// linked into one list.
#pragma once
#include <cstdint>

#include "store_key.h"

namespace tabulo::core {

struct FieldRef;

enum : uint8_t {
  kWalkWords = 0,
  kWalkWholeValues = 1,
  kWalkOpenedWholeValues = 2,  // opened so and never changed
};

struct IndexWalker {
  IndexWalker* next;
  int16_t valueCursor;   // steps over the index values of the field
  int16_t recordCursor;  // steps over the records below one index value
  uint8_t mode;
  int16_t savedCursor;   // saved place of valueCursor, kNoSlot when none
  IndexWalker* self;
  uint8_t hostCopy;      // reads a copy of a hosted file's index (never, for local files)
  int16_t fileSlot;
  StoreKey indexKey;     // (1, field)
};

// 0, an error of BuildFieldIndex, or -108 when memory or a cursor is short.
// The walker stands before the first value. `transferOption` is the option
// bit a copy of a hosted index would be made with.
[[nodiscard]] int16_t OpenIndexWalker(const FieldRef* field, uint8_t mode, IndexWalker** walker,
                                      uint8_t transferOption = 0);
void CloseIndexWalker(IndexWalker* walker);
// For a walker opened in mode 2 the engine error alert of its file is shown
// first; the mode is set all the same. The walker goes to the start.
void IndexWalkerSetMode(IndexWalker* walker, uint8_t mode);
void IndexWalkerSavePosition(IndexWalker* walker);
void IndexWalkerRestorePosition(IndexWalker* walker);
void IndexWalkerToStart(IndexWalker* walker);
void IndexWalkerToEnd(IndexWalker* walker);
// The next (previous) value with a qualifying record: `value` (256 bytes,
// length-prefixed, cut at 255) gets the index word or form, `recordId` (a
// storage key buffer) the record. `recordList` is a storage cursor on a
// record list, or 0 for any record.
bool IndexWalkerNext(IndexWalker* walker, int16_t recordList, uint8_t* value, uint8_t* recordId);
bool IndexWalkerPrev(IndexWalker* walker, int16_t recordList, uint8_t* value, uint8_t* recordId);

// The walkers open now, newest first.
IndexWalker* FirstIndexWalker();

}  // namespace tabulo::core
