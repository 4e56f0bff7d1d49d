// The stand-in for global memory where the system has none: a heap block
// whose first bytes hold its size.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "values/global_memory.h"

namespace tabulo::engine {
namespace {

// Puts a header with the size and a lock count before the data, so a GlobalMemory value points at
// the header and LockGlobalMemory hands out the bytes behind it. Locks are only counted and pin
// nothing. A resize may move the block, so data pointers taken earlier must be fetched again.
struct Block {
  int32_t size;
  int32_t locks;
  alignas(16) uint8_t bytes[1];
};

constexpr size_t kBlockOverhead = offsetof(Block, bytes);

}  // namespace

GlobalMemory NewGlobalMemory(int32_t size) {
  if (size < 0) return nullptr;
  auto* block = static_cast<Block*>(std::calloc(1, kBlockOverhead + size_t(size) + 1));
  if (block) block->size = size;
  return block;
}

void DisposeGlobalMemory(GlobalMemory memory) { std::free(memory); }

int32_t GlobalMemorySize(GlobalMemory memory) { return memory ? static_cast<Block*>(memory)->size : 0; }

GlobalMemory ResizeGlobalMemory(GlobalMemory memory, int32_t size) {
  if (!memory || size < 0) return nullptr;
  // The header moves along with its lock count. Added bytes are not zeroed, unlike those of a new
  // block.
  auto* block = static_cast<Block*>(std::realloc(memory, kBlockOverhead + size_t(size) + 1));
  if (block) block->size = size;
  return block;
}

uint8_t* LockGlobalMemory(GlobalMemory memory) {
  if (!memory) return nullptr;
  auto* block = static_cast<Block*>(memory);
  ++block->locks;
  return block->bytes;
}

void UnlockGlobalMemory(GlobalMemory memory) {
  if (memory && static_cast<Block*>(memory)->locks > 0) --static_cast<Block*>(memory)->locks;
}

}  // namespace tabulo::engine
