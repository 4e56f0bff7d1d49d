// Byte order of stored records: everything the system stores is big-endian.
// These helpers read and write 16- and 32-bit values at any alignment.
#pragma once
#include <cstdint>

namespace tabulo {

uint16_t ReadBig16(const void* at);
uint32_t ReadBig32(const void* at);
void WriteBig16(void* at, uint16_t value);
void WriteBig32(void* at, uint32_t value);

}  // namespace tabulo
