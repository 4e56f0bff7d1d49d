// TEMPORARY stand-in for the handle functions of the core library, built only
// while platform/core has no implementation of them (text/CMakeLists.txt looks
// for one and leaves this file out as soon as it exists). It gives the text
// engine relocatable blocks with the core library's contract: a handle points
// at a master pointer, sizes are 32-bit, resizing keeps the contents, a locked
// block is never moved and a block that cannot grow keeps its old size.
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/xcore.h"

namespace {

struct Block {
  char* master;  // first member: the handle is the address of this pointer
  XSize size;
  uint8_t state;
};

Block* BlockOf(XHandle h) { return reinterpret_cast<Block*>(h); }
XErr gLastError = kXNoErr;

}  // namespace

XHandle _XNewHandle(XSize size) {
  if (size < 0) return nullptr;
  Block* block = new (std::nothrow) Block{nullptr, size, 0};
  if (block == nullptr) {
    gLastError = kXMemFullErr;
    return nullptr;
  }
  block->master = static_cast<char*>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
  if (block->master == nullptr) {
    delete block;
    gLastError = kXMemFullErr;
    return nullptr;
  }
  gLastError = kXNoErr;
  return &block->master;
}

void XDisposeHandle(XHandle h) {
  if (h == nullptr) return;
  Block* block = BlockOf(h);
  std::free(block->master);
  delete block;
}

XSize XGetHandleSize(XHandle h) { return h ? BlockOf(h)->size : 0; }

int _XSetHandleSize(XHandle h, XSize size) {
  if (h == nullptr) {
    gLastError = kXNilHandleErr;
    return 0;
  }
  Block* block = BlockOf(h);
  if (size < 0 || ((block->state & 0x80) && size != block->size)) {  // a locked block never moves
    gLastError = kXMemFullErr;
    return 0;
  }
  char* moved = static_cast<char*>(std::realloc(block->master, size > 0 ? static_cast<size_t>(size) : 1));
  if (moved == nullptr) {
    gLastError = kXMemFullErr;
    return 0;
  }
  block->master = moved;
  block->size = size;
  gLastError = kXNoErr;
  return 1;
}

void XHLock(XHandle h) { if (h) BlockOf(h)->state |= 0x80; }
void XHUnlock(XHandle h) { if (h) BlockOf(h)->state &= static_cast<uint8_t>(~0x80); }
uint8_t XHGetState(XHandle h) { return h ? BlockOf(h)->state : 0; }
void XHSetState(XHandle h, uint8_t state) { if (h) BlockOf(h)->state = state; }
XErr XMemError() { return gLastError; }
