// Mapping of the system's transfer codes to Windows mix modes and raster
// operations. Codes above 0x10000 + 11 are not the system's: they map like
// source copy, the mode every drawing call starts with.
#include "transfer_modes.h"

namespace {

struct TransferEntry {
  uint32_t mixMode;
  uint32_t rasterOp;
};

constexpr TransferEntry kTransfers[12] = {
    {13, 0xCC0020},
    {4, 0x330008},
    {2, 0xEE0086},
    {15, 0xBB0226},
    {10, 0x660046},
    {7, 0x990066},
    {8, 0x8800C6},
    {9, 0x440328},
    {10, 0x660046},
    {13, 0xCC0020},
    {10, 0x660046},
    {13, 0xCC0020},
};

const TransferEntry& EntryFor(uint32_t code) {
  uint32_t n = code - kXTransferBase;
  return kTransfers[n < 12 ? n : 0];
}

} // namespace

uint32_t XToWinTransferMode(uint32_t code) { return code < kXTransferBase ? code : EntryFor(code).mixMode; }

uint32_t XToWinRasterOp(uint32_t code) { return code < kXTransferBase ? code : EntryFor(code).rasterOp; }

#ifdef _WIN32
void WinConvertToDP(HDC dc, const XNRect& in, XNRect& out) {
  POINT corners[2] = {{in.left, in.top}, {in.right, in.bottom}};
  LPtoDP(dc, corners, 2);
  out.left = static_cast<int16_t>(corners[0].x);
  out.top = static_cast<int16_t>(corners[0].y);
  out.right = static_cast<int16_t>(corners[1].x);
  out.bottom = static_cast<int16_t>(corners[1].y);
}
#endif
