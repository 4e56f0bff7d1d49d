// Relocatable handles for the graphics tests and tools while the core library
// does not provide them yet: each block is malloc'd behind a master pointer
// with a small header holding its size and lock state. The build links this
// only when the core library lacks its own definitions.
#include <cstdlib>
#include <cstring>

#include "core/xcore.h"

namespace {

struct BlockHeader {
  XSize size;
  uint8_t state;
  uint8_t padding[11];
};

XErr lastError = kXNoErr;

BlockHeader* HeaderOf(XHandle h) { return reinterpret_cast<BlockHeader*>(*h) - 1; }

} // namespace

XHandle _XNewHandle(XSize size) {
  lastError = kXMemFullErr;
  if (size < 0) return nullptr;
  auto* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + static_cast<size_t>(size)));
  if (block == nullptr) return nullptr;
  block->size = size;
  block->state = 0;
  auto* master = static_cast<char**>(std::malloc(sizeof(char*)));
  if (master == nullptr) {
    std::free(block);
    return nullptr;
  }
  *master = reinterpret_cast<char*>(block + 1);
  lastError = kXNoErr;
  return master;
}

void XDisposeHandle(XHandle h) {
  if (h == nullptr) return;
  if (*h != nullptr) std::free(HeaderOf(h));
  std::free(h);
}

XSize XGetHandleSize(XHandle h) { return h != nullptr && *h != nullptr ? HeaderOf(h)->size : 0; }

int _XSetHandleSize(XHandle h, XSize size) {
  lastError = kXMemFullErr;
  if (h == nullptr || *h == nullptr || size < 0 || (HeaderOf(h)->state & 0x80)) return 0;
  auto* block = static_cast<BlockHeader*>(std::realloc(HeaderOf(h), sizeof(BlockHeader) + static_cast<size_t>(size)));
  if (block == nullptr) return 0;
  block->size = size;
  *h = reinterpret_cast<char*>(block + 1);
  lastError = kXNoErr;
  return 1;
}

void XHLock(XHandle h) {
  if (h != nullptr && *h != nullptr) HeaderOf(h)->state |= 0x80;
}

void XHUnlock(XHandle h) {
  if (h != nullptr && *h != nullptr) HeaderOf(h)->state &= 0x7F;
}

uint8_t XHGetState(XHandle h) { return h != nullptr && *h != nullptr ? HeaderOf(h)->state : 0; }

void XHSetState(XHandle h, uint8_t state) {
  if (h != nullptr && *h != nullptr) HeaderOf(h)->state = state;
}

XErr XMemError() { return lastError; }
