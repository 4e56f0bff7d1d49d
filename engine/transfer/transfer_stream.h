// The transfer stream: a sub-tree's entries as a byte stream, sent in
// buffers of limited size between a shared file's host and its guests.
//
// The stream is the leaf blocks' entries in the block encoding, in order,
// without the blocks' context prefixes, followed by the end marker C0 that
// closes the sub-tree itself. LocalPack fills a buffer with as many whole
// entries as fit and continues on the next call where it stopped (the
// cursor remembers the place; the caller keeps the depth); LocalUnpack
// replays a stream piece by piece as key operations below a cursor (the
// caller keeps the path of the sub-trees opened so far).
#pragma once
#include <cstdint>

#include "os/engine_errors.h"

void LocalPack(uint8_t* buffer, int16_t* fill, int16_t capacity, int16_t* depth, int16_t cursor);
// A compact summary of an index sub-tree in the same encoding: for each key
// K of the cursor's level, K's begin, its first entry A and the entry B where
// the first value byte changes (or the last one sharing A's), then an end
// marker; one more end marker after the last key. Resumes at the key that
// did not fit.
void LocalPackIndex(uint8_t* buffer, int16_t* fill, int16_t capacity, int16_t* depth, int16_t cursor);
// Replays the bytes buffer[start] .. buffer[end - 1]; `path` (at least 256
// bytes, length-prefixed, empty before the first call) carries the open
// sub-trees between calls. Answers 1 once the stream's closing end marker has
// been read; 0 otherwise, and also when the bytes do not decode (the rest of
// the piece is then ignored).
// A put the tree refused stops the replay too: 0, with *error (may be
// null) the put's failure; else *error is 0.
uint8_t LocalUnpack(const uint8_t* buffer, int16_t start, int16_t end, uint8_t* path, int16_t cursor,
                    EngineErr* error = nullptr);
