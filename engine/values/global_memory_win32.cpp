// Global memory through the system's movable global blocks.
#include <windows.h>

#include "values/global_memory.h"

namespace tabulo::engine {

GlobalMemory NewGlobalMemory(int32_t size) {
  if (size < 0) return nullptr;
  return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(size));
}

void DisposeGlobalMemory(GlobalMemory memory) {
  if (memory) GlobalFree(static_cast<HGLOBAL>(memory));
}

int32_t GlobalMemorySize(GlobalMemory memory) {
  return memory ? int32_t(GlobalSize(static_cast<HGLOBAL>(memory))) : 0;
}

GlobalMemory ResizeGlobalMemory(GlobalMemory memory, int32_t size) {
  if (!memory || size < 0) return nullptr;
  // A zero size would discard the block: keep one byte instead.
  return GlobalReAlloc(static_cast<HGLOBAL>(memory), SIZE_T(size > 0 ? size : 1), GMEM_MOVEABLE);
}

uint8_t* LockGlobalMemory(GlobalMemory memory) {
  return memory ? static_cast<uint8_t*>(GlobalLock(static_cast<HGLOBAL>(memory))) : nullptr;
}

void UnlockGlobalMemory(GlobalMemory memory) {
  if (memory) GlobalUnlock(static_cast<HGLOBAL>(memory));
}

}  // namespace tabulo::engine
