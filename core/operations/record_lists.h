// Record lists as the record operations use them: reading a list's ids,
// putting and testing one id, and the list operations that do not delete
// records (walks, omitting, the complement, copies, marks, temporary keys).
#pragma once
#include <cstdint>
#include <vector>

#include "records/record_set.h"
#include "store_key.h"

namespace tabulo::core {

// A record id with its length byte, kept by value.
using RecordId = std::vector<uint8_t>;

// The ids of the list at `listKey` below the slot, in list order; empty when
// the list is missing. Reading them first lets a caller change the file
// while it goes through them.
std::vector<RecordId> ReadRecordList(int16_t slot, const uint8_t* listKey);
// The engine's error when the entry could not be written.
[[nodiscard]] int16_t PutInList(int16_t slot, const uint8_t* listKey, const uint8_t* id);
bool ListHas(int16_t slot, const uint8_t* listKey, const uint8_t* id);
// A new empty list [parent][n] with the next serial n under the parent.
bool NewListUnder(int16_t slot, const uint8_t* parentKey, uint8_t* key);

}  // namespace tabulo::core
