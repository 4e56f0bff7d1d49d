// Byte order helpers and checked reading of request buffers.
#include "sharing/request_buffer.h"

#include <cstring>

namespace tabulo::core::sharing {

void PutWord(uint8_t* at, uint16_t value) {
  at[0] = uint8_t(value >> 8);
  at[1] = uint8_t(value);
}

void PutLong(uint8_t* at, uint32_t value) {
  PutWord(at, uint16_t(value >> 16));
  PutWord(at + 2, uint16_t(value));
}

uint16_t WordAt(const uint8_t* at) { return uint16_t(at[0] << 8 | at[1]); }
// The high word is widened before the shift, so a value of 0x8000 or more does not run into the
// sign bit of an int.
uint32_t LongAt(const uint8_t* at) { return uint32_t(WordAt(at)) << 16 | WordAt(at + 2); }

void BeginRequest(RequestBuffer* buffer, uint16_t cursor, uint8_t code, uint8_t flags) {
  PutWord(buffer->bytes, cursor);
  buffer->bytes[2] = code;
  buffer->bytes[3] = flags;
  // Resetting the length drops what a reused buffer held, so this must come before any append.
  buffer->length = kRequestHeaderBytes;
}

bool AppendBytes(RequestBuffer* buffer, const uint8_t* bytes, int count) {
  // Comparing with the room left avoids a sum that could overflow: after a bare header, 4620 bytes
  // fit and 4621 do not.
  if (count < 0 || buffer->length < 0 || count > kRequestBufferBytes - buffer->length) return false;
  // A count of zero may come with a null pointer, as for a put without a value.
  if (count) memcpy(buffer->bytes + buffer->length, bytes, size_t(count));
  buffer->length = int16_t(buffer->length + count);
  return true;
}

bool AppendCounted(RequestBuffer* buffer, const uint8_t* counted) {
  static const uint8_t kEmpty[1] = {0};
  // Null is sent as an empty string, one zero byte, so the fields after it keep their place.
  return AppendBytes(buffer, counted ? counted : kEmpty, counted ? counted[0] + 1 : 1);
}

bool AppendByte(RequestBuffer* buffer, uint8_t value) { return AppendBytes(buffer, &value, 1); }

bool AppendWord(RequestBuffer* buffer, uint16_t value) {
  uint8_t bytes[2];
  PutWord(bytes, value);
  return AppendBytes(buffer, bytes, 2);
}

bool RequestView::Byte(int at, uint8_t* value) const {
  if (!Has(at, 1)) return false;
  *value = bytes_[at];
  return true;
}

bool RequestView::Word(int at, uint16_t* value) const {
  if (!Has(at, 2)) return false;
  *value = WordAt(bytes_ + at);
  return true;
}

bool RequestView::Long(int at, uint32_t* value) const {
  if (!Has(at, 4)) return false;
  *value = LongAt(bytes_ + at);
  return true;
}

const uint8_t* RequestView::Counted(int at) const {
  // The length byte must have arrived before it is read: with 10 bytes and at 4, a count of 5
  // passes and 6 gives null.
  if (!Has(at, 1) || !Has(at + 1, bytes_[at])) return nullptr;
  return bytes_ + at;
}

}  // namespace tabulo::core::sharing
