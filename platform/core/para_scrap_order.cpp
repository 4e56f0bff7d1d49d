// Swapping a paragraph scrap between machine order and stored order.
#include "core/para_scrap_order.h"

#include <cstring>

#include "core/byte_order.h"
#include "core/xcore.h"

namespace {

using tabulo::SwapInPlace16;
using tabulo::SwapInPlace32;

// Reverses the byte order of a paragraph scrap in place. SwapParaScrap has CheckParaScrapEntries
// accept the whole layout before it changes a byte, then walks the entries, passing sub-styles to
// SwapSubPara and tab stops to SwapTab.
void SwapSubPara(uint8_t* at) {
  for (int i = 0; i < 24; i += 4) SwapInPlace32(at + i);
  SwapInPlace16(at + 24);
  SwapInPlace16(at + 26);
}

void SwapTab(uint8_t* at) {
  for (int i = 0; i < 8; i += 2) SwapInPlace16(at + i);
  SwapInPlace32(at + 8);
}

}  // namespace

bool SwapParaScrap(uint8_t* bytes, size_t size, bool toMachine) {
  if (bytes == nullptr || size < kParaScrapHeaderSize) return false;
  // Gives counts in machine order for either direction: stored bytes 00 02 load as 0x0200 on a
  // little-endian machine and swap to 2.
  auto read16 = [&](size_t at) -> int {
    uint16_t raw;
    std::memcpy(&raw, bytes + at, 2);
    return static_cast<int16_t>(toMachine ? XSwapBytes(raw) : raw);
  };
  int entryCount = read16(0);
  int tabTotal = 0;
  if (entryCount < 0 || !CheckParaScrapEntries(size, entryCount, read16, &tabTotal)) return false;
  size_t offset = kParaScrapHeaderSize;
  for (int i = 0; i < entryCount; ++i) {
    // Must be read before the swap below reverses it.
    int tabs = read16(offset + 32);
    SwapInPlace32(bytes + offset);
    SwapSubPara(bytes + offset + 4);
    SwapInPlace16(bytes + offset + 32);
    offset += kParaEntryFixedSize;
    for (int t = 0; t < tabs; ++t, offset += kTabSpecSize) SwapTab(bytes + offset);
  }
  SwapInPlace16(bytes);
  SwapInPlace16(bytes + 2);
  return true;
}
