// PackBits run-length decoding as pictures use it for pixel rows. A control
// byte n >= 0 copies n + 1 literal units; n < 0 repeats the next unit 1 - n
// times. The unit is one byte, or one 16-bit word for 16-bit pixels. Both the
// packed input and the unpacked output are bounded: a run that would read
// past the input or write past the output is a damaged row.
#pragma once
#include <cstddef>
#include <cstdint>

namespace toolbox {

// Unpacks until the input is used up or the output is full. Returns false for
// a damaged row (a run crossing either end); bytes not written keep their
// previous value.
bool UnpackBits(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t outSize,
                size_t unitSize);

}  // namespace toolbox
