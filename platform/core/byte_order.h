// Byte order of stored records: everything the system stores is big-endian.
// These helpers read and write 16- and 32-bit values at any alignment.
#pragma once
#include <cstdint>

namespace tabulo {

uint16_t ReadBig16(const void* at);
uint32_t ReadBig32(const void* at);
void WriteBig16(void* at, uint16_t value);
void WriteBig32(void* at, uint32_t value);
// The few files kept in the machine's own order (the font preview cache)
// are read and written field by field as little-endian.
uint16_t ReadLittle16(const void* at);
uint32_t ReadLittle32(const void* at);
void WriteLittle16(void* at, uint16_t value);
void WriteLittle32(void* at, uint32_t value);
// Reverses the bytes of a 16- or 32-bit value in place, at any alignment:
// the swap between machine order and stored order on this little-endian build.
void SwapInPlace16(void* at);
void SwapInPlace32(void* at);
// The same for a 16- or 32-bit field, chosen by its size.
template <class T>
void SwapInPlace(T* value) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4, "16- or 32-bit values only");
  if constexpr (sizeof(T) == 2) {
    SwapInPlace16(value);
  } else {
    SwapInPlace32(value);
  }
}

}  // namespace tabulo
