// Entry encoding and bounded decoding.
#include "tree/entry_codec.h"

#include <cstring>

#include "core/byte_order.h"

namespace tabulo::engine {

// Each encoder writes one whole entry into a buffer the caller supplies, in the form DecodeEntry
// reads back, and returns its byte count. Key lengths must fit the header's six low bits, as
// nothing here checks them.
int EncodeValueEntry(const uint8_t* key, int keyLength, const uint8_t* value, int32_t valueLength,
                     uint8_t* out) {
  int at = 0;
  bool longLength = valueLength >= 256;
  if (longLength) out[at++] = kLongLengthPrefix;
  // A single key byte below 64 fits in the header: key 05 with value 09 becomes 45 01 09, one byte
  // shorter than 01 05 01 09.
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
