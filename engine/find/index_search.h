// Finding records through a field's word index: runs one field's find
// request and collects the ids of the matching records, as keys with no
// value, below the caller's result cursor.
#pragma once
#include <cstdint>

#include "find/find_request.h"
#include "os/engine_errors.h"
#include "words/net_user_block.h"

// `request` is length-prefixed; an empty `fieldKey` uses the definition
// already in the work record. Returns a find result code. A result list the
// tree refused is answered 3 (cannot), with the tree's error in
// `*listError` when asked (left alone otherwise).
[[nodiscard]] uint8_t LocalFind(int16_t file, const uint8_t* request, const uint8_t* fieldKey, int16_t resultCursor,
                                NetUserBlock* block, EngineErr* listError = nullptr);

// Collects the records whose value of the field has the same first line as
// `value` (length-prefixed), leaving out `recordId` in mode 0; with nothing
// found, mode 3 takes the nearest lower line and modes 4 and up the nearest
// higher one. In every mode but 0 `recordId` (room for 9 bytes) receives the
// first record found. Returns 0 none, 1 found, 2 not indexed, 3 cannot (a
// refused result list as LocalFind answers it).
[[nodiscard]] uint8_t LocalMatch(int16_t file, const uint8_t* value, const uint8_t* fieldKey, int16_t resultCursor,
                                 uint8_t* recordId, int16_t mode, NetUserBlock* block, EngineErr* listError = nullptr);

// The field check shared by finds and matches: 0 when the field can be
// searched, else the result code.
uint8_t CheckSearchableField(int16_t file, const uint8_t* fieldKey, NetUserBlock* block);
