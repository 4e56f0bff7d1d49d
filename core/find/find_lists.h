// The list arithmetic of finds: record lists (nodes whose children are
// record ids stored as keys without values) narrowed, added up and taken
// away, each through storage cursors standing on the two lists.
#pragma once
#include <cstdint>

#include "startup/engine_callbacks.h"

namespace tabulo::core {

// Removes from A every id that is not in B; true when A keeps any. An id
// that could not be removed stops the work with the engine's error in
// *failure (0 otherwise): A would name a record B does not.
bool IntersectLists(int16_t listA, int16_t listB, int16_t* failure);
// Adds every id of B to A; false when the user cancelled through the
// progress (the ids added so far stay).
bool UnionLists(int16_t listA, int16_t listB, ProgressHandle progress = nullptr);
// Removes every id of B from A; false when the user cancelled or an id could
// not be removed.
bool SubtractLists(int16_t listA, int16_t listB, ProgressHandle progress = nullptr);
// Makes the list at `key` below `slot` empty and places `cursor` on it.
bool MakeEmptyList(int16_t slot, const uint8_t* key, int16_t cursor);
// The number of ids in the list a cursor stands on.
uint32_t CountList(int16_t list);

}  // namespace tabulo::core
