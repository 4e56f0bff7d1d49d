/*
 * Converts 16- and 32-bit values to and from a fixed byte order by shifting single bytes, so the
 * results depend neither on the machine's own order nor on alignment. The caller must provide two
 * or four accessible bytes; nothing is checked.
 */
#include "core/byte_order.h"

namespace tabulo {

uint16_t ReadBig16(const void* at) {
  auto b = static_cast<const uint8_t*>(at);
  // Bytes 12 34 (hex) give 0x1234.
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t ReadBig32(const void* at) {
  auto b = static_cast<const uint8_t*>(at);
  // Widened before shifting: a byte of 0x80 or more moved up 24 bits would not fit a signed int.
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

void WriteBig16(void* at, uint16_t value) {
  auto b = static_cast<uint8_t*>(at);
  // The cast keeps the low eight bits.
  b[0] = uint8_t(value >> 8);
  b[1] = uint8_t(value);
}

void WriteBig32(void* at, uint32_t value) {
  auto b = static_cast<uint8_t*>(at);
  b[0] = uint8_t(value >> 24);
  b[1] = uint8_t(value >> 16);
  b[2] = uint8_t(value >> 8);
  b[3] = uint8_t(value);
}

uint16_t ReadLittle16(const void* at) {
  auto b = static_cast<const uint8_t*>(at);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ReadLittle32(const void* at) {
  auto b = static_cast<const uint8_t*>(at);
  return b[0] | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

void WriteLittle16(void* at, uint16_t value) {
  auto b = static_cast<uint8_t*>(at);
  b[0] = uint8_t(value);
  b[1] = uint8_t(value >> 8);
}

void WriteLittle32(void* at, uint32_t value) {
  auto b = static_cast<uint8_t*>(at);
  b[0] = uint8_t(value);
  b[1] = uint8_t(value >> 8);
  b[2] = uint8_t(value >> 16);
  b[3] = uint8_t(value >> 24);
}

void SwapInPlace16(void* at) {
  auto b = static_cast<uint8_t*>(at);
  uint8_t first = b[0];
  b[0] = b[1];
  b[1] = first;
}

void SwapInPlace32(void* at) {
  auto b = static_cast<uint8_t*>(at);
  // Both are saved because the next two lines overwrite them.
  uint8_t first = b[0], second = b[1];
  b[0] = b[3];
  b[1] = b[2];
  b[2] = second;
  b[3] = first;
}

}  // namespace tabulo
