// Bytes of a shared file that its host never sends a guest: the stored keys
// of a list whose entries every copy reads (names, words, layout) but whose
// keys only the host may check against. The program names the list (a path
// from the file's root), the one-byte key of the value inside each entry and
// the bytes of that value that are hidden.
//
// A guest reading such a value (requests 8, 11, 12, and inside the stream of
// 24 and 25) gets it at its stored length with the hidden bytes zero. A guest
// writing it back (request 9) with the hidden bytes all zero, as a guest that
// changed only an entry's words does, leaves the stored bytes as they were.
// The host's own reads and writes are untouched.
#pragma once
#include <cstdint>

#include "store_key.h"

namespace tabulo::core::sharing {

struct HiddenValueRule {
  StoreKey listKey;     // the list, from the file's root: each child key is an entry
  uint8_t valueKey;     // the value [valueKey] inside each entry
  uint8_t valueLength;  // only values of this length hold hidden bytes
  uint8_t from;         // the first hidden byte of the value
  uint8_t count;        // how many
  // A value whose hidden bytes tell nothing (an entry of the empty password,
  // whose key anyone computes from its salt) travels whole; null: none.
  bool (*tellsNothing)(const uint8_t* value, int length);
  // A value computed over the list's stored bytes (its checksum): what a
  // guest writes there it computed over blanked bytes, so the host computes
  // it again after the guest's write; the engine's error, 0 when stored.
  StoreKey summaryKey;
  int16_t (*recomputeSummary)(int16_t rootSlot);
};
// Null: nothing is hidden.
void SetHiddenValueRule(const HiddenValueRule* rule);

// The host's side, for the current guest's request on `slot` (a cursor on
// the shared file whose root slot is `rootSlot`): the path from the root of
// `key` below the cursor, when the cursor stands where a hidden value can be
// reached (the file's root, a node on the way to the list, the list or one
// of its entries); false when nothing below it is hidden or the request is
// the host's own.
bool HiddenPathOf(int16_t rootSlot, int16_t slot, const uint8_t* key, uint8_t* path);
// Whether the value at the path from the root is one with hidden bytes.
bool IsHiddenValuePath(const uint8_t* path);
// Zeroes the hidden bytes of the value at `path` (raw bytes, `length` long).
void BlankHiddenBytes(const uint8_t* path, uint8_t* value, int length);
// Zeroes them in the values of a piece of a transfer stream, bytes
// [start, end) of `stream`; `path` is the path of the stream's innermost
// open sub-tree, carried from piece to piece (at the start: the sub-tree
// sent).
void BlankHiddenStream(uint8_t* path, uint8_t* stream, int start, int end);
// After a guest's write of the key below `slot`: when it was the summary
// value, the host's own computation of it (0, or the engine's error).
int16_t RecomputeAfterGuestWrite(int16_t rootSlot, int16_t slot, const uint8_t* key);
// A guest's value for the path whose hidden bytes are all zero takes the
// stored value's (`stored`, `storedLength`) when that has the same length.
void KeepHiddenBytes(const uint8_t* path, uint8_t* value, int length, const uint8_t* stored, int storedLength);

}  // namespace tabulo::core::sharing
