// Sort keys: one byte string per record and sort field, compared byte by byte
// (a prefix sorts first), built with the same rules as the field's index so
// that texts order by the field's index language and numbers, dates and times
// by value.
#pragma once
#include <cstdint>

#include "words/net_user_block.h"

// Builds the length-prefixed key (at most 60 bytes) of the value in the work
// record's `value` buffer (`valueLength` bytes). An empty `fieldKey` uses the
// definition already in the work record.
void LocalSortKey(int16_t file, const uint8_t* fieldKey, uint8_t* sortKey, NetUserBlock* block);

// The key of the words of a value with the definition and table in the work
// record (the last step of LocalSortKey, without the file).
void BuildSortKey(NetUserBlock* block, uint8_t* sortKey);
