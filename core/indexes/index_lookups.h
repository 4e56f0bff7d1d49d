// Searches through a field's index: one layer that runs a find request or a
// match of a value over a slot's file, builds a missing index and tries
// again, and collects the found record ids in a list the caller reads with a
// storage cursor. On it: whether a value is unique in a field, the records
// whose match field holds a value (related records), and the record holding
// a value or the nearest lower or higher one (lookups).
//
// Temporary result lists lie at (18, owner): for a record set the owner
// segment is 0x01 and the set's number (high byte first) and the list lies
// in the set's list slot; without a set it is 0x80 0x00 0x00 in a given slot.
// Each opening replaces the earlier list of that key with an empty one.
//
// Record ids are storage keys (a length byte, then the id's segment).
#pragma once
#include <cstdint>

#include "find/find_request.h"
#include "node_cursor.h"
#include "startup/engine_callbacks.h"

namespace tabulo::core {

struct RecordSet;

// Search modes.
enum : uint8_t {
  kMatchLeavingOneOut = 0,  // exact match with one record left out (uniqueness)
  kMatchKeepList = 1,       // exact match into the caller's list (related records)
  kMatchFirst = 2,          // exact match, the first record answered (lookup)
  kMatchOrLower = 3,        // or the nearest lower value
  kMatchOrHigher = 4,       // or the nearest higher value
  kRunFindRequest = 15,
};

// Flags of a lookup.
enum : uint8_t { kLookupNearestLower = 0x01, kLookupNearestHigher = 0x02 };

// Answers of the match operations.
enum : int16_t { kMatchNotFound = 3000 };
enum : int16_t { kValueCheckFailed = 0, kValueIsUnique = 1, kValueIsTaken = 2 };

// The key of the temporary result list of a set (or of none).
void TempResultListKey(const RecordSet* set, uint8_t* key);
// A storage cursor on a new empty list (18, owner) in the set's list slot, or
// in `slot` without a set; not open when the list cannot be made.
NodeCursor OpenTempResultList(const RecordSet* set, int16_t slot);

// Runs a find request (mode 15, `text` the request) or a match of a value
// (other modes) of the field over the slot's file into the list `resultCursor`
// stands on; `recordId` (room for a key of 10 bytes) is the record left out in
// mode 0 and receives the first record found in the others. Answers a find
// result code: 0 nothing, 1 found, 3 the field cannot be searched through an
// index, 5 a syntax error, 6 cancelled (also while building the index). A
// result list the storage refused is also 3, with the engine's error in
// `*listError` when asked.
[[nodiscard]] uint8_t StoreFindOrMatch(int16_t slot, uint8_t mode, const uint8_t* fieldKey, const uint8_t* text,
                                       uint8_t* recordId, int16_t resultCursor, ProgressHandle progress,
                                       int16_t* listError = nullptr);

// Whether another record than `recordId` holds the value; an empty value is
// unique. The search list lies in `listSlot`.
[[nodiscard]] int16_t StoreValueIsUnique(int16_t slot, const uint8_t* value, const uint8_t* fieldKey, int16_t listSlot,
                                         const uint8_t* recordId);
// The records whose field holds the value, into the list at `listKey` below
// `listCursor`: 0 when some were found, 3000 otherwise (always for the empty
// text); the engine's error when the list could not be made or written, as
// "no related record" would be taken for the truth.
[[nodiscard]] int16_t StoreMatchRelated(int16_t slot, const uint8_t* value, const uint8_t* fieldKey, int16_t listCursor,
                                        const uint8_t* listKey);
// The record holding the value, or by the flags the one with the nearest
// lower (bit 0, which wins) or higher value: 0 with its id, 3000 when none.
[[nodiscard]] int16_t StoreLookupMatch(int16_t slot, const uint8_t* value, const uint8_t* fieldKey, uint8_t flags,
                                       int16_t listSlot, uint8_t* recordId);

}  // namespace tabulo::core
