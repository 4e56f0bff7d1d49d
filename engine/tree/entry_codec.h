// Encoding of entries inside a block's data area (positions are 1-based):
//
//   [FF]            optional: the value length takes 2 bytes (values of 256 bytes and more)
//   00nnnnnn key    key of n bytes, then the value length and the value
//   01nnnnnn        the key is the single byte n (0..63); value length and value follow
//   10nnnnnn key    a bare key of n bytes (no value)
//   11nnnnnn key    sub-tree begin (n > 0); the sub-tree's entries follow up to its end marker
//   C0              end marker: closes the innermost open sub-tree
//
// Decoding is bounded by the block's used bytes: a damaged block gives false,
// never a read outside the block.
#pragma once
#include <cstdint>

#include "cache/block_cache.h"

namespace tabulo::engine {

constexpr int kMaxKeyLength = 63;
constexpr int kMaxSubTreeKeyLength = 62;
constexpr uint8_t kEndMarker = 0xC0;
constexpr uint8_t kLongLengthPrefix = 0xFF;

enum EntryKind : uint8_t { kEntryValue = 1, kEntrySubTree = 2, kEntryEnd = 3 };

struct Entry {
  int16_t pos;          // first byte (the FF prefix when present)
  int16_t next;         // position after the entry (for a begin: its first inner entry)
  EntryKind kind;
  bool hasValue;        // false for a bare key
  uint8_t keyLength;
  uint8_t key[kMaxKeyLength];
  int16_t valuePos;
  int32_t valueLength;
};

bool DecodeEntry(const CacheBuffer* block, int pos, Entry* entry);
// The 4-byte child number of an index entry; 0 when the entry has none.
int32_t ChildOf(const CacheBuffer* block, const Entry& entry);

// Unsigned byte order; a prefix sorts first.
int CompareKeys(const uint8_t* a, int aLength, const uint8_t* b, int bLength);

// Encoders return the byte count written to out (room for 1,024 bytes).
int EncodeValueEntry(const uint8_t* key, int keyLength, const uint8_t* value, int32_t valueLength,
                     uint8_t* out);
int EncodeBareKey(const uint8_t* key, int keyLength, uint8_t* out);
// A sub-tree begin followed by its end marker: an empty sub-tree.
int EncodeEmptySubTree(const uint8_t* key, int keyLength, uint8_t* out);

}  // namespace tabulo::engine
