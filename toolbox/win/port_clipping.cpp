// Device clipping, origins and coordinate conversion of ports.
//
// Rebuilding turns clipRgn AND visRgn (local coordinates) into the drawing
// DC's clip region (device coordinates). Printers get a rectangle only, in
// device units and reduced by the driver's scaling shifts; recording ports
// save the state of both their DCs and intersect their clipping with the
// region's box, since metafiles only carry rectangles, and that state is
// popped after the drawing call.
#include "port_clipping.h"

#include <initializer_list>

#include "toolbox_state.h"
#include "xqd.h"

namespace toolbox {

static RECT RegionBoxInDeviceUnits(HDC dc, HRGN region) {
  RECT box{};
  GetRgnBox(region, &box);
  LPtoDP(dc, reinterpret_cast<POINT*>(&box), 2);
  return box;
}

static void RebuildPrinterClipping(GrafPort* port, bool fromTextDrawing) {
  RECT clipBox = RegionBoxInDeviceUnits(port->drawingDC, port->clipRgn);
  RECT visBox = RegionBoxInDeviceUnits(port->drawingDC, port->visRgn);
  if (!fromTextDrawing && (port->printerShiftX != 0 || port->printerShiftY != 0)) {
    for (RECT* box : {&clipBox, &visBox}) {
      box->left >>= port->printerShiftX;
      box->right >>= port->printerShiftX;
      box->top >>= port->printerShiftY;
      box->bottom >>= port->printerShiftY;
    }
  }
  RECT both{};
  IntersectRect(&both, &clipBox, &visBox);  // an empty intersection gives an empty rectangle
  if (both.left == 0 && both.top == 0 && both.right == 0 && both.bottom == 0) return;
  // The box is already in device units, so it is selected as it stands.
  HRGN region = CreateRectRgnIndirect(&both);
  SelectClipRgn(port->drawingDC, region);
  if (port->printerClipRgn == nullptr || port->printerClipRgn == State().sharedEmptyRegion)
    port->printerClipRgn = CreateRectRgn(0, 0, 0, 0);
  SetRectRgn(port->printerClipRgn, both.left, both.top, both.right, both.bottom);
  DeleteObject(region);
}

void RebuildDeviceClipping(GrafPort* port, bool fromTextDrawing) {
  port->clipNeedsReset = FALSE;
  if (port->portKind == kPrinterPortKind) {
    RebuildPrinterClipping(port, fromTextDrawing);
    return;
  }
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(region, port->clipRgn, port->visRgn, RGN_AND);
  if (port->portKind == kRecordingPortKind) {
    RECT box{};
    GetRgnBox(region, &box);
    SaveDC(port->dc);
    if (port->drawingDC != port->dc) SaveDC(port->drawingDC);
    ++port->clipSaveDepth;
    IntersectClipRect(port->dc, box.left, box.top, box.right, box.bottom);
    if (port->drawingDC != port->dc)
      IntersectClipRect(port->drawingDC, box.left, box.top, box.right, box.bottom);
  } else {
    POINT origin{0, 0};
    GetWindowOrgEx(port->drawingDC, &origin);
    OffsetRgn(region, -origin.x, -origin.y);
    SelectClipRgn(port->drawingDC, region);
  }
  DeleteObject(region);
}

void PopDeviceClipping(GrafPort* port) {
  --port->clipSaveDepth;
  RestoreDC(port->dc, -1);
  if (port->drawingDC != port->dc) RestoreDC(port->drawingDC, -1);
  MoveToEx(port->dc, port->pnLoc.h, port->pnLoc.v, nullptr);
  if (port->drawingDC != port->dc) MoveToEx(port->drawingDC, port->pnLoc.h, port->pnLoc.v, nullptr);
  port->clipNeedsReset = TRUE;
}

}  // namespace toolbox

using toolbox::AsPort;
using toolbox::ThePort;

BOOL XQD::IsClipNeedsReset(void* port) { return AsPort(port)->clipNeedsReset; }
void XQD::ResetWinClipRgn(void* port) { toolbox::RebuildDeviceClipping(AsPort(port)); }
BOOL XQD::IsClipNeedsDeset(void* port) { return AsPort(port)->clipSaveDepth != 0; }
void XQD::DesetWinClipRgn(void* port) { toolbox::PopDeviceClipping(AsPort(port)); }

void XQD::SetOrigin(int16_t h, int16_t v) {
  GrafPort* port = ThePort();
  POINT old{0, 0};
  GetWindowOrgEx(port->drawingDC, &old);
  const int dh = h - old.x;
  const int dv = v - old.y;
  port->portRect.left = static_cast<int16_t>(port->portRect.left + dh);
  port->portRect.right = static_cast<int16_t>(port->portRect.right + dh);
  port->portRect.top = static_cast<int16_t>(port->portRect.top + dv);
  port->portRect.bottom = static_cast<int16_t>(port->portRect.bottom + dv);
  OffsetRgn(port->visRgn, dh, dv);
  SetWindowOrgEx(port->dc, h, v, nullptr);
  if (port->drawingDC != port->dc) SetWindowOrgEx(port->drawingDC, h, v, nullptr);
  port->clipNeedsReset = TRUE;
}

void XQD::SetClip(XNRgnHandle region) {
  GrafPort* port = ThePort();
  CombineRgn(port->clipRgn, region, nullptr, RGN_COPY);
  port->clipNeedsReset = TRUE;
}

void XQD::GetClip(XNRgnHandle region) { CombineRgn(region, ThePort()->clipRgn, nullptr, RGN_COPY); }

void XQD::ClipRect(const XNRect* rect) {
  GrafPort* port = ThePort();
  // Through the region rule: an empty or inverted rectangle clips everything
  // away (GDI alone would turn an inverted rectangle around).
  XQD::SetRectRgn(port->clipRgn, rect->left, rect->top, rect->right, rect->bottom);
  port->clipNeedsReset = TRUE;
}

XNRgnHandle XQD::GetClipRgn(void* port) { return AsPort(port)->clipRgn; }
XNRgnHandle XQD::GetVisRgn() { return ThePort()->visRgn; }

// Points convert through the drawing DC's mapping, then the window's client
// area; values are truncated to 16 bits.
static void ConvertPoints(XNPoint* points, int count, bool toGlobal) {
  GrafPort* port = ThePort();
  for (int i = 0; i < count; ++i) {
    POINT p{points[i].h, points[i].v};
    if (toGlobal) {
      LPtoDP(port->drawingDC, &p, 1);
      if (port->window != nullptr) ClientToScreen(port->window, &p);
    } else {
      if (port->window != nullptr) ScreenToClient(port->window, &p);
      DPtoLP(port->drawingDC, &p, 1);
    }
    points[i].h = static_cast<int16_t>(p.x);
    points[i].v = static_cast<int16_t>(p.y);
  }
}

void XQD::LocalToGlobal(XNPoint* point) { ConvertPoints(point, 1, true); }
void XQD::GlobalToLocal(XNPoint* point) { ConvertPoints(point, 1, false); }

static void ConvertRect(XNRect* rect, bool toGlobal) {
  XNPoint corners[2] = {{rect->top, rect->left}, {rect->bottom, rect->right}};
  ConvertPoints(corners, 2, toGlobal);
  *rect = XNRect{corners[0].v, corners[0].h, corners[1].v, corners[1].h};
}

void XQD::LocalToGlobal(XNRect* rect) { ConvertRect(rect, true); }
void XQD::GlobalToLocal(XNRect* rect) { ConvertRect(rect, false); }
