// Entry encoding and bounded decoding.
#include "tree/entry_codec.h"

#include <cstring>

#include "core/byte_order.h"

namespace tabulo::engine {

bool DecodeEntry(const CacheBuffer* block, int pos, Entry* entry) {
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
    entry->valueLength = longLength ? ReadBig16(data + at) : data[at];
    at += lengthBytes;
    entry->valuePos = int16_t(at);
    if (at + entry->valueLength - 1 > used) return false;
    at += entry->valueLength;
  }
  entry->next = int16_t(at);
  return true;
}

int32_t ChildOf(const CacheBuffer* block, const Entry& entry) {
  if (!entry.hasValue || entry.valueLength != 4) return 0;
  return int32_t(ReadBig32(block->data + entry.valuePos));
}

int CompareKeys(const uint8_t* a, int aLength, const uint8_t* b, int bLength) {
  int common = aLength < bLength ? aLength : bLength;
  int order = common ? memcmp(a, b, size_t(common)) : 0;
  if (order != 0) return order < 0 ? -1 : 1;
  return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

int EncodeValueEntry(const uint8_t* key, int keyLength, const uint8_t* value, int32_t valueLength,
                     uint8_t* out) {
  int at = 0;
  bool longLength = valueLength >= 256;
  if (longLength) out[at++] = kLongLengthPrefix;
  if (keyLength == 1 && key[0] < 64) {
    out[at++] = uint8_t(0x40 | key[0]);
  } else {
    out[at++] = uint8_t(keyLength);
    memcpy(out + at, key, size_t(keyLength));
    at += keyLength;
  }
  if (longLength) {
    WriteBig16(out + at, uint16_t(valueLength));
    at += 2;
  } else {
    out[at++] = uint8_t(valueLength);
  }
  if (valueLength) memcpy(out + at, value, size_t(valueLength));
  return at + valueLength;
}

int EncodeBareKey(const uint8_t* key, int keyLength, uint8_t* out) {
  out[0] = uint8_t(0x80 | keyLength);
  memcpy(out + 1, key, size_t(keyLength));
  return 1 + keyLength;
}

int EncodeEmptySubTree(const uint8_t* key, int keyLength, uint8_t* out) {
  out[0] = uint8_t(0xC0 | keyLength);
  memcpy(out + 1, key, size_t(keyLength));
  out[1 + keyLength] = kEndMarker;
  return 2 + keyLength;
}

}  // namespace tabulo::engine
