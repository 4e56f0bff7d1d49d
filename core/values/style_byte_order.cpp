// Swapping style runs and paragraph scraps between host and stored order.
#include "values/style_byte_order.h"

#include <cstring>

#include "core/byte_order.h"
#include "core/para_scrap_order.h"

namespace tabulo::core {
namespace {

// Converts style data in place between host and big-endian order. The run table is measured
// against its handle before a byte changes; paragraph scraps are passed on to SwapParaScrap.
constexpr int32_t kRunCountBytes = 2;
constexpr int kRunShortFields = 8;  // after the 32-bit start

}  // namespace

bool SwapStyleRuns(XHandle runs, bool toStored) {
  if (!runs) return false;
  int64_t size = XGetHandleSize(runs);
  if (size < kRunCountBytes) return false;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*runs);
  uint16_t count;
  std::memcpy(&count, bytes, 2);
  // The bounds check needs the count in host order, whichever way the swap goes.
  if (!toStored) count = XSwapBytes(count);
  // Two runs need 2 + 2 * 20 = 42 bytes; a larger handle passes and its tail stays unswapped.
  if (int16_t(count) < 0 || kRunCountBytes + int64_t(count) * kStyleRunBytes > size) return false;
  tabulo::SwapInPlace16(bytes);
  for (int32_t run = 0; run < int16_t(count); ++run) {
    uint8_t* at = bytes + kRunCountBytes + run * kStyleRunBytes;
    tabulo::SwapInPlace32(at);
    for (int field = 0; field < kRunShortFields; ++field) tabulo::SwapInPlace16(at + 4 + 2 * field);
  }
  return true;
}

bool SwapParagraphStyles(XHandle paragraphs, bool toStored) {
  if (!paragraphs) return false;
  return SwapParaScrap(reinterpret_cast<uint8_t*>(*paragraphs), size_t(XGetHandleSize(paragraphs)), !toStored);
}

}  // namespace tabulo::core
