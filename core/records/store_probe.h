// Small questions about stored paths that the record code asks through a
// cursor of its own: is a path there, does a node hold any entry, which is
// its first entry.
#pragma once
#include <cstdint>

namespace tabulo::core {

bool PathExists(int16_t slot, const uint8_t* path);
bool NodeHasEntries(int16_t slot, const uint8_t* path);
bool FirstEntryOf(int16_t slot, const uint8_t* path, uint8_t* firstKey);

}  // namespace tabulo::core
