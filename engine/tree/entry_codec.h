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
#include <cstring>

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

// Decodes the entry at a position (inline: the innermost step of every scan).
// The 4-byte child number of an index entry comes from ChildOf; 0 when none.
inline bool DecodeEntry(const CacheBuffer* block, int pos, Entry* entry) {
  int used = block->bytesUsed;
  if (used > kBlockDataSize || pos < 1 || pos > used) return false;
  const uint8_t* data = block->data;
  int at = pos;
  bool longLength = false;
  if (data[at] == kLongLengthPrefix) {
    longLength = true;
    if (++at > used) return false;
  }
  uint8_t header = data[at++];
  int type = header >> 6, n = header & 63;
  entry->pos = int16_t(pos);
  entry->hasValue = type <= 1;
  entry->valueLength = 0;
  entry->valuePos = 0;
  if (longLength && type > 1) return false;
  if (type == 3) {
    entry->kind = n == 0 ? kEntryEnd : kEntrySubTree;
  } else {
    entry->kind = kEntryValue;
  }
  if (type == 1) {
    entry->keyLength = 1;
    entry->key[0] = uint8_t(n);
  } else {
    if (at + n - 1 > used) return false;
    entry->keyLength = uint8_t(n);
    memcpy(entry->key, data + at, size_t(n));
    at += n;
  }
  if (entry->hasValue) {
    int lengthBytes = longLength ? 2 : 1;
    if (at + lengthBytes - 1 > used) return false;
    entry->valueLength = longLength ? (data[at] << 8 | data[at + 1]) : data[at];
    at += lengthBytes;
    entry->valuePos = int16_t(at);
    if (at + entry->valueLength - 1 > used) return false;
    at += entry->valueLength;
  }
  entry->next = int16_t(at);
  return true;
}

inline int32_t ChildOf(const CacheBuffer* block, const Entry& entry) {
  if (!entry.hasValue || entry.valueLength != 4) return 0;
  const uint8_t* value = block->data + entry.valuePos;
  return int32_t(uint32_t(value[0]) << 24 | uint32_t(value[1]) << 16 | uint32_t(value[2]) << 8 | value[3]);
}


// Unsigned byte order; a prefix sorts first. Inline: every search step of
// every level compares keys, eight bytes at a time.
inline int CompareKeys(const uint8_t* a, int aLength, const uint8_t* b, int bLength) {
  int common = aLength < bLength ? aLength : bLength;
  int i = 0;
  for (; i + 8 <= common; i += 8) {
    uint64_t x, y;
    memcpy(&x, a + i, 8);
    memcpy(&y, b + i, 8);
    if (x != y) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
#endif
      return x < y ? -1 : 1;
    }
  }
  for (; i < common; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

// Encoders return the byte count written to out (room for 1,024 bytes).
int EncodeValueEntry(const uint8_t* key, int keyLength, const uint8_t* value, int32_t valueLength,
                     uint8_t* out);
int EncodeBareKey(const uint8_t* key, int keyLength, uint8_t* out);
// A sub-tree begin followed by its end marker: an empty sub-tree.
int EncodeEmptySubTree(const uint8_t* key, int keyLength, uint8_t* out);

}  // namespace tabulo::engine
