// Block transfers into the current port: CopyBits stretches a Windows
// bitmap with the raster operation of its transfer mode, DrawWindowsBitmap
// copies one at its own size, ScrollRect scrolls and reports (and erases)
// the uncovered area, PlotIcon draws an icon. All follow the port's device
// clipping protocol.
#include "own_update_area.h"
#include "pict_pixels.h"
#include "port_clipping.h"
#include "toolbox_state.h"
#include "xqd.h"

using toolbox::DrawingBracket;
using toolbox::ThePort;

void XQD::CopyBits(const void* sourceBitmap, const void*, const XNRect* sourceRect,
                   const XNRect* destinationRect, int16_t mode, XNRgnHandle) {
  GrafPort* port = ThePort();
  DrawingBracket bracket(port);
  HDC memory = CreateCompatibleDC(port->drawingDC);
  if (memory == nullptr) return;
  HGDIOBJ previous = SelectObject(memory, reinterpret_cast<HBITMAP>(const_cast<void*>(sourceBitmap)));
  const XNRect& s = *sourceRect;
  const XNRect& d = *destinationRect;
  StretchBlt(port->dc, d.left, d.top, d.right - d.left, d.bottom - d.top, memory, s.left, s.top,
             s.right - s.left, s.bottom - s.top, toolbox::TransferModeRasterOp(mode));
  SelectObject(memory, previous);
  DeleteDC(memory);
}

void XQD::DrawWindowsBitmap(HBITMAP bitmap, const XNRect* rect, uint32_t rasterOp) {
  GrafPort* port = ThePort();
  DrawingBracket bracket(port);
  // The window's device context, or the port's own for ports without a window.
  HDC target = port->window != nullptr ? ::GetDC(port->window) : port->dc;
  HDC memory = CreateCompatibleDC(target);
  if (memory != nullptr) {
    SetMapMode(memory, GetMapMode(target));
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    BitBlt(port->dc, rect->left, rect->top, info.bmWidth, info.bmHeight, memory, 0, 0, rasterOp);
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  if (port->window != nullptr) ReleaseDC(port->window, target);
}

void XQD::ScrollRect(const XNRect* rect, int16_t dh, int16_t dv, XNRgnHandle uncovered) {
  GrafPort* port = ThePort();
  const RECT area{rect->left, rect->top, rect->right, rect->bottom};
  HRGN exposed = CreateRectRgn(0, 0, 0, 0);
  ScrollDC(port->drawingDC, dh, dv, &area, &area, exposed, nullptr);
  POINT origin{};
  GetWindowOrgEx(port->drawingDC, &origin);
  ::OffsetRgn(exposed, origin.x, origin.y);
  if (port->window != nullptr) {
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    if (GetUpdateRgn(port->window, pending, FALSE) > NULLREGION) {
      toolbox::ValidateOwnRegion(port->window, pending);
      ::OffsetRgn(pending, dh, dv);
      InvalidateRgn(port->window, pending, FALSE);
    }
    DeleteObject(pending);
  }
  CombineRgn(uncovered, exposed, port->clipRgn, RGN_AND);
  CombineRgn(uncovered, uncovered, port->visRgn, RGN_AND);
  DeleteObject(exposed);
  port->clipNeedsReset = TRUE;
  EraseRgn(uncovered);
}

void XQD::PlotIcon(const XNRect* rect, HICON icon) {
  GrafPort* port = ThePort();
  DrawingBracket bracket(port);
  HDC target = port->window != nullptr ? ::GetDC(port->window) : port->dc;
  DrawIcon(target, rect->left, rect->top, icon);
  if (port->window != nullptr) ReleaseDC(port->window, target);
}

HCURSOR XQD::GetCursor(int16_t) { return nullptr; }
