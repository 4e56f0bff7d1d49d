// Movable global memory blocks, the second kind of memory large values can be
// read into and written from. On Windows these are the system's global memory
// blocks; elsewhere a small stand-in with the same calls keeps the size beside
// the bytes.
#pragma once
#include <cstdint>

using GlobalMemory = void*;

namespace tabulo::engine {

GlobalMemory NewGlobalMemory(int32_t size);  // null on failure
void DisposeGlobalMemory(GlobalMemory memory);
int32_t GlobalMemorySize(GlobalMemory memory);
// Reallocates (movable); answers the possibly new block, null on failure
// (the old block is then still valid).
GlobalMemory ResizeGlobalMemory(GlobalMemory memory, int32_t size);
uint8_t* LockGlobalMemory(GlobalMemory memory);
void UnlockGlobalMemory(GlobalMemory memory);

}  // namespace tabulo::engine
