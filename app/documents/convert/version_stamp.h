// The identification record a file of this release carries at offset 512:
// what a converted copy of a file of the last release is given so that it
// reads as a file of this release (the engine writes the same 39 bytes at
// 512 of every new file).
#pragma once
#include <cstdint>

#include "os/qvfs.h"

namespace tabulo::documents::convert {

constexpr int32_t kVersionStampOffset = 512;
constexpr uint32_t kVersionStampLength = 39;
extern const uint8_t kVersionStamp[kVersionStampLength];

// Opens the file read-write, writes the stamp at 512 and closes it: 0 or
// the file layer's error.
int16_t WriteVersionStamp(QVFS* spec);

}  // namespace tabulo::documents::convert
