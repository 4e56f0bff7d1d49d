// Memory blocks with a size header. The header is 16 bytes so that the block
// after it keeps the alignment malloc gives.
#include "qe_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Wraps malloc, realloc and free so that a block carries its requested size just before the bytes
// the caller sees. Allocating and resizing end in finish, which stores the size and steps past the
// header; reading the size and freeing step back by the same 16 bytes. A pointer handed back must
// therefore be null or come from these functions.
constexpr size_t kHeaderSize = 16;

unsigned char* headerOf(const void* block) {
  return static_cast<unsigned char*>(const_cast<void*>(block)) - kHeaderSize;
}

size_t storedSize(const void* block) {
  size_t size;
  std::memcpy(&size, headerOf(block), sizeof size);
  return size;
}

void* finish(unsigned char* raw, size_t size) {
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  return raw + kHeaderSize;
}

}  // namespace

void* ramAlloc(size_t size) {
  // Without this test, adding the header could wrap a huge size round to a tiny allocation.
  if (size > SIZE_MAX - kHeaderSize) return nullptr;
  return finish(static_cast<unsigned char*>(std::malloc(size + kHeaderSize)), size);
}

void* ramAllocZ(size_t size) {
  void* block = ramAlloc(size);
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

char* ramAllocStr(const char* text) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  char* copy = static_cast<char*>(ramAlloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

void* ramResize(void* block, size_t size) {
  if (block == nullptr) return ramAlloc(size);
  if (size > SIZE_MAX - kHeaderSize) return nullptr;
  // If realloc fails, the old block stays allocated with its old size, so the caller must keep its
  // pointer until the result is known.
  return finish(static_cast<unsigned char*>(std::realloc(headerOf(block), size + kHeaderSize)), size);
}

void* ramResizeZ(void* block, size_t size) {
  // Read first, because the resize overwrites the header. Growing from 10 to 25 bytes zeroes bytes
  // 10 to 24; shrinking zeroes nothing.
  size_t oldSize = block == nullptr ? 0 : storedSize(block);
  void* grown = ramResize(block, size);
  if (grown != nullptr && size > oldSize)
    std::memset(static_cast<unsigned char*>(grown) + oldSize, 0, size - oldSize);
  return grown;
}

size_t ramSize(const void* block) { return block == nullptr ? 0 : storedSize(block); }

void ramFree(void* block) {
  if (block != nullptr) std::free(headerOf(block));
}
