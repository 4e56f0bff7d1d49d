// Offscreen bitmaps over DIB sections (see offscreen_bitmap.h).
#include "offscreen_bitmap.h"

#include <cstdlib>
#include <cstring>

#include "xqd.h"

// Manages a 16-bit offscreen image that is drawn through a graf port and then read as raw pixels.
// The calls go in the order create, open, draw, close, delete: the created block is uninitialised
// until open fills it, and close takes the bitmap out of the DC so that delete can free it.
OffBitMap* XCreateOffBitMap() { return static_cast<OffBitMap*>(std::malloc(sizeof(OffBitMap))); }

BOOL XOpenOffBitMap(OffBitMap* offscreen, const XNRect* rect) {
  const int width = rect->right - rect->left;
  const int height = rect->bottom - rect->top;
  // One call clears both members, which relies on infoColors directly following info.
  std::memset(&offscreen->info, 0, sizeof offscreen->info + sizeof offscreen->infoColors);
  offscreen->info.biSize = sizeof(BITMAPINFOHEADER);
  offscreen->info.biWidth = width;
  // A negative height makes the bitmap top-down, so the first row in memory is the top one.
  offscreen->info.biHeight = -height;
  offscreen->info.biPlanes = 1;
  offscreen->info.biBitCount = 16;
  offscreen->info.biCompression = BI_RGB;
  // Everything delete looks at is cleared before a step can fail, so delete also works after a
  // FALSE return.
  std::memset(&offscreen->port, 0, sizeof offscreen->port);
  offscreen->pixels = nullptr;
  offscreen->dibSection = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  offscreen->port.dc = memory;
  if (memory == nullptr) return FALSE;
  offscreen->dibSection = CreateDIBSection(memory, reinterpret_cast<BITMAPINFO*>(&offscreen->info),
                                           DIB_RGB_COLORS, &offscreen->pixels, nullptr, 0);
  if (offscreen->dibSection == nullptr) return FALSE;
  offscreen->port.portKind = kWindowPortKind;
  offscreen->port.window = nullptr;
  offscreen->port.portRect = *rect;
  offscreen->port.origBitmap = static_cast<HBITMAP>(SelectObject(memory, offscreen->dibSection));
  // Saved with the bitmap already selected; close therefore restores this state first and then
  // selects the original bitmap.
  SaveDC(memory);
  PatBlt(memory, 0, 0, width, height, WHITENESS);
  XQD::OpenPort(&offscreen->port);
  return TRUE;
}

void XCloseOffBitMap(OffBitMap* offscreen, const XNRect* rect) {
  // Finishes batched GDI drawing before the pixels are read directly.
  GdiFlush();
  XQD::ClosePort(&offscreen->port);
  RestoreDC(offscreen->port.dc, -1);
  SelectObject(offscreen->port.dc, offscreen->port.origBitmap);
  const int width = rect->right - rect->left;
  offscreen->reserved = 0;
  // Rows are padded to 4 bytes: width 5 needs 10 and gets 12, width 4 stays at 8. The rectangle
  // must be the size given to open, or these fields will not describe the pixels.
  offscreen->rowBytes = (width * 2 + 3) & ~3;
  offscreen->depth = 16;
  offscreen->width = width;
  offscreen->height = rect->bottom - rect->top;
}

void XDeleteOffBitMap(OffBitMap* offscreen) {
  if (offscreen == nullptr) return;
  if (offscreen->dibSection != nullptr) DeleteObject(offscreen->dibSection);
  if (offscreen->port.dc != nullptr) DeleteDC(offscreen->port.dc);
  std::free(offscreen);
}
