// Key operations on engine cursors: the host's only road to stored entries.
//
// A cursor (a slot of the cursor table) stands in one sub-tree of an open file
// and remembers the entry it last reached. Paths are length-prefixed key paths
// relative to the cursor's sub-tree ([total][len][segment]...; an empty
// segment ends the path and, for a put, asks for a sub-tree).
//
// Value forms: without a length pointer values are length-prefixed ([n][n
// bytes], cut at 255; a value-less entry gives [0][1] for a bare key and
// [0][2] for a sub-tree); with one, the raw bytes and the full length (0 for
// a value-less entry, whose kind is then the buffer's first byte).
#pragma once
#include <cstdint>

#include "os/engine_errors.h"

// Longest value stored in one entry: what fits in a block beside the longest
// context prefix and key. Larger values are written in chunks by the caller.
constexpr int32_t kMaxInBlockValue = 800;

// False when the entry is missing or could not be read; *error (may be null)
// is then kErrDamagedPath for a block that could not be read (never a value
// filled from a block that failed), else 0. Steps stop at an unreadable value.
bool LocalGet(int16_t id, const uint8_t* path, uint8_t* value, int32_t* length, EngineErr* error = nullptr);
// Stores an entry. Answers kEngineNoErr, kErrBadParameter (cursor not
// attached, malformed path, value too long), kErrDiskFull (no room could be
// had), kErrDamagedPath, or the read, write or extension failure met on the
// way; on a failure the entry may or may not be in, and the rest of the file
// is as the last successful operation left it or recoverable by a rebuild.
[[nodiscard]] EngineErr LocalPut(int16_t id, const uint8_t* path, const uint8_t* value, const int32_t* length);
// True when the entry existed. *error (may be null) gets the failure met while
// removing it, as LocalPut answers them; a missing entry is no failure.
bool LocalDelete(int16_t id, const uint8_t* path, EngineErr* error = nullptr);
// Steps to the next or previous entry. False at the end, or where a block
// could not be read; given an error pointer (a call of its own, not a step
// inside a larger operation), *error then tells the two apart:
// kErrDamagedPath for the unreadable block, 0 at the end.
bool LocalNext(int16_t id, uint8_t* key, uint8_t* value, int32_t* length, EngineErr* error = nullptr);
bool LocalPrev(int16_t id, uint8_t* key, uint8_t* value, int32_t* length, EngineErr* error = nullptr);
// Stands `target` at the sub-tree of the path. False when there is none, or
// where a block on the way could not be read; *error (may be null) then
// tells the two apart as for LocalGet: kErrDamagedPath, or 0 when missing
// (given only by a call of its own, as for LocalNext).
bool LocalGetPtr(int16_t id, const uint8_t* path, int16_t target, EngineErr* error = nullptr);
[[nodiscard]] EngineErr LocalPutPtr(int16_t id, const uint8_t* path, int16_t target);
void LocalSetPtr(int16_t id, int16_t target);
void LocalCopyPtr(int16_t id, int16_t target);
bool LocalEqPtr(int16_t id, int16_t other);

// Serial-number counters: [n][n-1][number bytes], the number's first byte
// telling its width so that counters sort numerically as keys. Taking the
// next number answers the write of the new counter.
[[nodiscard]] EngineErr LocalGetSerNum(int16_t id, uint8_t* counter);
void LocalIncSerNum(uint8_t* counter, int16_t delta);
bool LocalTruncSer(uint8_t* counter);
