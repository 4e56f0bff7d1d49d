// Byte order of stored records: everything the system stores is big-endian.
// These helpers read and write 16- and 32-bit values at any alignment.
#pragma once
#include <cstdint>

namespace tabulo {

uint16_t ReadBig16(const void* at);
uint32_t ReadBig32(const void* at);
void WriteBig16(void* at, uint16_t value);
void WriteBig32(void* at, uint32_t value);
// Reverses the bytes of a 16- or 32-bit value in place, at any alignment:
// the swap between machine order and stored order on this little-endian build.
void SwapInPlace16(void* at);
void SwapInPlace32(void* at);

}  // namespace tabulo
