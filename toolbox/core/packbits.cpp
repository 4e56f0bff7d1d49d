// PackBits decoding with both ends bounded (see packbits.h).
#include "packbits.h"

#include <cstring>

namespace toolbox {

// Expands runs counted in units of unitSize bytes, testing each whole run against the remaining
// input and output before copying any of it. Runs before a damaged one therefore stay in the
// output.
bool UnpackBits(const uint8_t* packed, size_t packedSize, uint8_t* out, size_t outSize,
                size_t unitSize) {
  size_t in = 0;
  size_t written = 0;
  while (in < packedSize && written < outSize) {
    const int control = static_cast<int8_t>(packed[in++]);
    if (control >= 0) {
      const size_t bytes = static_cast<size_t>(control + 1) * unitSize;
      if (bytes > packedSize - in || bytes > outSize - written) return false;
      std::memcpy(out + written, packed + in, bytes);
      in += bytes;
      written += bytes;
    } else {
      // A control byte of FE is -2 and gives 3 copies; 80 is -128 and gives 129.
      const size_t repeats = static_cast<size_t>(1 - control);
      if (unitSize > packedSize - in || repeats * unitSize > outSize - written) return false;
      for (size_t i = 0; i < repeats; ++i) {
        std::memcpy(out + written, packed + in, unitSize);
        written += unitSize;
      }
      in += unitSize;
    }
  }
  // Input that ends early also succeeds, even with the output only partly filled.
  return true;
}

}  // namespace toolbox
