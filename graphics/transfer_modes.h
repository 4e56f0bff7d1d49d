// Transfer codes of drawing calls: values below 0x10000 already are Windows
// codes; 0x10000 + n (n 0 to 11) are the system's own and map to a Windows mix
// mode (pens and fills) and a raster operation (bitmaps). WinConvertToDP turns a
// rectangle into device units of a device context (Windows build only).
#pragma once
#include <cstdint>

#include "xgraphics_types.h"

constexpr uint32_t kXTransferBase = 0x10000;

uint32_t XToWinTransferMode(uint32_t code);
uint32_t XToWinRasterOp(uint32_t code);

#ifdef _WIN32
#include <windows.h>
void WinConvertToDP(HDC dc, const XNRect& in, XNRect& out);
#endif
