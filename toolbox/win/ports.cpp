// Opening, initialising and closing graf ports, the current port and the
// port's field accessors.
//
// A window port finds its way back from the window through a window property
// named by the "thePort" atom, holding a small movable block with the port
// pointer. A port with a DC of its own (offscreen memory DC or printer) keeps
// the port rectangle its caller set (printers: the page). A port with neither
// becomes a recording port when the picture recording hook is connected.
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "colors_patterns.h"
#include "gdi_caches.h"
#include "port_clipping.h"
#include "port_recording.h"
#include "toolbox_state.h"
#include "xqd.h"

using toolbox::AsPort;
using toolbox::State;
using toolbox::ThePort;

namespace {

constexpr int kQueryEscapeSupport = 8;  // QUERYESCSUPPORT
constexpr int kGetScalingFactor = 14;   // GETSCALINGFACTOR
constexpr int kInsideFramePenStyle = 6; // PS_INSIDEFRAME

// HORZRES and VERTRES count the device's usable pixels, so the rectangle starts at 0,0 and, on a
// 2400 by 3150 page, ends at 2400,3150. The port's coordinates are 16 bits wide.
void SetPortRectToDevice(GrafPort* port, HDC dc) {
  XQD::SetRect(&port->portRect, 0, 0, static_cast<int16_t>(GetDeviceCaps(dc, HORZRES)),
               static_cast<int16_t>(GetDeviceCaps(dc, VERTRES)));
}

// The window property owns the small block from here on; DetachPortFromWindow takes the property
// off and frees the block. The port rectangle comes from the client area, so the window must
// already exist.
void AttachPortToWindow(GrafPort* port) {
  HLOCAL block = LocalAlloc(LMEM_MOVEABLE, sizeof(void*));
  if (block != nullptr) {
    // A movable block has no fixed address: it is locked just long enough to store the pointer,
    // and the property keeps the handle, not the address.
    if (void** slot = static_cast<void**>(LocalLock(block))) {
      *slot = port;
      LocalUnlock(block);
    }
    SetPropA(port->window, MAKEINTATOM(State().portAtom), block);
  }
  port->dc = ::GetDC(port->window);  // the window classes keep their own DCs
  // With both fields holding the same DC, the code that updates drawingDC separately when it
  // differs from dc is skipped for window ports.
  port->drawingDC = port->dc;
  RECT client{};
  GetClientRect(port->window, &client);
  XQD::SetRect(&port->portRect, static_cast<int16_t>(client.left), static_cast<int16_t>(client.top),
               static_cast<int16_t>(client.right), static_cast<int16_t>(client.bottom));
}

void DetachPortFromWindow(GrafPort* port) {
  if (port->window == nullptr || State().portAtom == 0) return;
  // RemovePropA hands back the stored handle, which makes this the place where the block from
  // AttachPortToWindow is freed.
  HANDLE block = RemovePropA(port->window, MAKEINTATOM(State().portAtom));
  if (block != nullptr) LocalFree(block);
}

// The printer's scaling factors are used as shift counts, that is powers of two: 600 dots per inch
// with a factor of 1 counts as 300. When the driver does not support the escape, both shifts stay
// 0 and the full resolution counts.
void ReadPrinterScaling(GrafPort* port) {
  port->printerShiftX = port->printerShiftY = 0;
  int escape = kGetScalingFactor;
  if (Escape(port->dc, kQueryEscapeSupport, sizeof escape, reinterpret_cast<LPCSTR>(&escape),
             nullptr) > 0) {
    POINT factor{0, 0};
    if (Escape(port->dc, kGetScalingFactor, 0, nullptr, &factor) > 0 &&
        (factor.x > 0 || factor.y > 0)) {
      port->printerShiftX = static_cast<int16_t>(factor.x);
      port->printerShiftY = static_cast<int16_t>(factor.y);
    }
  }
  const int dpiX = GetDeviceCaps(port->drawingDC, LOGPIXELSX) >> port->printerShiftX;
  const int dpiY = GetDeviceCaps(port->drawingDC, LOGPIXELSY) >> port->printerShiftY;
  const bool canCopyBits = (GetDeviceCaps(port->drawingDC, RASTERCAPS) & RC_BITBLT) != 0;
  // Pattern bitmaps need at least 100 effective dots per inch on both axes: 300 shifted by 1 gives
  // 150 and qualifies, shifted by 2 gives 75 and does not. RC_BITBLT is required because
  // RenderPatternShape puts its bitmap on the page with BitBlt.
  port->patternBitmaps = dpiX >= 100 && dpiY >= 100 && canCopyBits;
}

// Applies a colour to the DC only when its reference really changes.
void ApplyTextColor(GrafPort* port, COLORREF color) {
  // The comparison is only right while textColorRef matches what the DC holds, so code that sets
  // the DC's text colour directly must update the field too, as InitPort does.
  if (color == port->textColorRef) return;
  port->textColorRef = color;
  SetTextColor(port->dc, color);
  if (port->drawingDC != port->dc) SetTextColor(port->drawingDC, color);
}

void ApplyBackColor(GrafPort* port, COLORREF color) {
  if (color == port->backColorRef) return;
  port->backColorRef = color;
  SetBkColor(port->dc, color);
  if (port->drawingDC != port->dc) SetBkColor(port->drawingDC, color);
}

}  // namespace

namespace toolbox {
// These two give code outside this file the same cached path, so the remembered references stay in
// step with the DCs.
void SetPortTextColor(GrafPort* port, COLORREF color) { ApplyTextColor(port, color); }
void SetPortBackColor(GrafPort* port, COLORREF color) { ApplyBackColor(port, color); }
}  // namespace toolbox

void* XQD::NewGrafPort() {
  // Cleared, so that a port initialised without being opened holds no stray handles.
  return std::calloc(1, sizeof(GrafPort));
}

// Frees the memory alone. ClosePort has to run first on an opened port, or its regions, pen, brush
// and font are left behind.
void XQD::DeleteGrafPort(void* port) { std::free(port); }

int32_t XQD::GetGrafPortSize() { return static_cast<int32_t>(sizeof(GrafPort)); }
int32_t XQD::GetPrPortSize() { return static_cast<int32_t>(sizeof(GrafPort)); }

// The caller sets the window, or the DC and port kind, beforehand, because they select the branch
// below; a window wins over a DC. The port must not be open already: the tool and region handles
// are overwritten here without being released.
void XQD::OpenPort(void* portPointer) {
  GrafPort* port = AsPort(portPointer);
  port->brush = nullptr;
  port->pen = nullptr;
  port->font = nullptr;
  port->palette = nullptr;
  // Must precede InitPort, which deletes any region found in this field other than null and the
  // shared one.
  port->printerClipRgn = State().sharedEmptyRegion;
  bool clipToPortRect = false;
  if (port->window != nullptr) {
    AttachPortToWindow(port);
  } else if (port->dc != nullptr) {
    port->drawingDC = port->dc;
    // A printer port takes the page size from the device. Any other port with its own DC keeps the
    // caller's rectangle, which then bounds its clip region as well.
    if (port->portKind == kPrinterPortKind) SetPortRectToDevice(port, port->dc);
    else clipToPortRect = true;
  } else {
    // The screen DC only supplies a size for the port rectangle and is returned at once; it never
    // becomes the port's DC.
    HDC screen = ::GetDC(nullptr);
    SetPortRectToDevice(port, screen);
    ReleaseDC(nullptr, screen);
    toolbox::BeginPortRecording(port);
  }
  // The visible region is built from portRect, so every branch above has to settle the rectangle
  // first.
  port->visRgn = CreateRectRgn(port->portRect.left, port->portRect.top, port->portRect.right,
                               port->portRect.bottom);
  // Without a drawing DC there is no device to measure, so the port rectangle stands in for it.
  // Otherwise the clip region spans the device: a 400 by 300 window on a 1920 by 1080 screen gets
  // a 400 by 300 visRgn but a 1920 by 1080 clipRgn, which does not hold drawing back when the
  // window grows.
  if (clipToPortRect || port->drawingDC == nullptr) {
    port->clipRgn = CreateRectRgn(port->portRect.left, port->portRect.top, port->portRect.right,
                                  port->portRect.bottom);
  } else {
    port->clipRgn = CreateRectRgn(0, 0, GetDeviceCaps(port->drawingDC, HORZRES),
                                  GetDeviceCaps(port->drawingDC, VERTRES));
  }
  port->updateRgn = CreateRectRgn(0, 0, 0, 0);
  // Marks the DC's clipping as out of date, so that drawing code such as RenderPatternShape
  // rebuilds it from the regions before its first output.
  port->clipNeedsReset = TRUE;
  port->clipSaveDepth = 0;
  port->mfSaveCount = 0;
  port->printerShiftX = port->printerShiftY = 0;
  port->patternBitmaps = FALSE;
  // Runs after the defaults above, which it replaces for printers; other ports keep zero shifts
  // and ordinary pattern brushes.
  if (port->portKind == kPrinterPortKind && port->dc != nullptr) ReadPrinterScaling(port);
  InitPort(port);
}

// Puts an opened port back to its default drawing state and makes it current. OpenPort ends with
// it, and it can be called again later, since it leaves the port rectangle and the visible, clip
// and update regions alone.
void XQD::InitPort(void* portPointer) {
  GrafPort* port = AsPort(portPointer);
  // Comes first because ForeColor and BackColor below take no port argument and work on the
  // current one. A port without a drawing DC becomes current too.
  State().currentPort = port;
  if (port->drawingDC == nullptr) return;  // nothing to draw into (a recording that failed)

  std::memset(&port->logFont, 0, sizeof port->logFont);
  std::strcpy(port->logFont.lfFaceName, "Helv");
  port->logFont.lfWeight = 400;
  // A negative height asks GDI for a character height of 12 units; a positive one would mean the
  // cell height, internal leading included.
  port->logFont.lfHeight = -12;
  HFONT font = toolbox::AcquireFont(port, port->logFont);
  toolbox::ReleaseFont(toolbox::SelectFontIntoPort(port, font));
  port->txFont = 1;
  port->txSize = 12;
  port->txFace = 0;
  port->realisedFont = 1;
  port->realisedSize = 12;
  port->realisedFace = 0;
  port->spExtra = 0;
  port->grafProcs = nullptr;
  port->pnLoc = XNPoint{0, 0};
  // The pen position is kept both in pnLoc and as the DC's current position, so the two are reset
  // together.
  MoveToEx(port->dc, 0, 0, nullptr);
  port->pnSize = XNPoint{1, 1};
  port->pnMode = toolbox::kPatCopy;
  SetROP2(port->dc, toolbox::PenModeToRop2(toolbox::kPatCopy));
  if (port->drawingDC != port->dc) SetROP2(port->drawingDC, toolbox::PenModeToRop2(toolbox::kPatCopy));
  port->pnPat = toolbox::AllBlackPattern();
  port->bkPat = toolbox::AllWhitePattern();
  // The DC is given the colours outright: on a port initialised again the
  // remembered colour references may no longer match the DC.
  port->textColorRef = 0x2000000;
  // Both fields are filled before the DC calls read them, which leaves fields and DC in agreement
  // for later comparisons.
  port->backColorRef = 0x2FFFFFF;
  SetTextColor(port->dc, port->textColorRef);
  SetBkColor(port->dc, port->backColorRef);
  if (port->drawingDC != port->dc) {
    SetTextColor(port->drawingDC, port->textColorRef);
    SetBkColor(port->drawingDC, port->backColorRef);
  }
  ForeColor(toolbox::kBlackColor);
  BackColor(toolbox::kWhiteColor);
  port->txMode = 1;
  for (HDC dc : {port->dc, port->drawingDC}) {
    SetStretchBltMode(dc, COLORONCOLOR);
    // Baseline alignment makes the y coordinate of a text call the baseline, as QuickDraw has it,
    // instead of GDI's default top of the cell.
    SetTextAlign(dc, TA_BASELINE);
  }
  port->hairline = 0;
  port->macPaint = FALSE;
  port->mapText = TRUE;
  port->unFudge = FALSE;
  // The shared empty region belongs to the library and serves other ports, so only a region of the
  // port's own is deleted.
  if (port->printerClipRgn != nullptr && port->printerClipRgn != State().sharedEmptyRegion)
    DeleteObject(port->printerClipRgn);
  port->printerClipRgn = State().sharedEmptyRegion;
  port->dragTracking = nullptr;
  port->dragReceive = nullptr;
  // Depends on the steps above: the pen takes its size from pnSize, 1 by 1, and its colour from
  // textColorRef, which must already be set. The brush below needs bkPat in the same way.
  HPEN pen = toolbox::AcquirePen(port, kInsideFramePenStyle, port->pnSize.h, port->pnSize.v,
                                 port->textColorRef);
  toolbox::ReleasePen(toolbox::SelectPenIntoPort(port, pen));
  HBRUSH brush = toolbox::AcquireBrush(port, port->bkPat);
  toolbox::ReleaseBrush(toolbox::SelectBrushIntoPort(port, brush));
  // SelectPalette returns the palette it replaces, so the stock palette is selected briefly to
  // learn which one the DC holds, then the original goes back.
  HPALETTE held = SelectPalette(port->drawingDC,
                                static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  SelectPalette(port->drawingDC, held, FALSE);
  port->palette = held;
}

// Releases what the port holds but not the port's memory. The current port is left unchanged, so a
// caller that closes the current one sets another before drawing.
void XQD::ClosePort(void* portPointer) {
  GrafPort* port = AsPort(portPointer);
  if (port->drawingDC != nullptr) {
    // The tools come out of the DC while it still exists, before EndPortRecording. A port without
    // a drawing DC is skipped, because InitPort returned before selecting any.
    toolbox::ReleaseBrush(toolbox::SelectBrushIntoPort(port, nullptr));
    toolbox::ReleasePen(toolbox::SelectPenIntoPort(port, nullptr));
    toolbox::ReleaseFont(toolbox::SelectFontIntoPort(port, nullptr));
  }
  DetachPortFromWindow(port);
  for (HRGN* region : {&port->visRgn, &port->clipRgn, &port->updateRgn}) {
    if (*region != nullptr) DeleteObject(*region);
    *region = nullptr;
  }
  if (port->printerClipRgn != nullptr && port->printerClipRgn != State().sharedEmptyRegion)
    DeleteObject(port->printerClipRgn);
  port->printerClipRgn = nullptr;
  if (port->portKind == kRecordingPortKind) toolbox::EndPortRecording(port);
}

void XQD::SetPort(void* port) { State().currentPort = AsPort(port); }
void XQD::GetPort(void** port) { *port = State().currentPort; }
void* XQD::GetCurrentPort() { return State().currentPort; }

// Call after the window changes size or its mapping. For ports without a window only the clipping
// is rebuilt.
void XQD::UpdateGrafPort(void* portPointer) {
  GrafPort* port = AsPort(portPointer);
  if (port->window != nullptr) {
    RECT client{};
    GetClientRect(port->window, &client);
    // GetClientRect reports device pixels while portRect is logical. With the window origin at
    // 0,50 and no scaling, a 400 by 300 client area becomes 0,50 to 400,350.
    DPtoLP(port->drawingDC, reinterpret_cast<POINT*>(&client), 2);
    SetRect(&port->portRect, static_cast<int16_t>(client.left), static_cast<int16_t>(client.top),
            static_cast<int16_t>(client.right), static_cast<int16_t>(client.bottom));
    SetRectRgn(port->visRgn, client.left, client.top, client.right, client.bottom);
  }
  toolbox::RebuildDeviceClipping(port);
  if (port->clipSaveDepth != 0) toolbox::PopDeviceClipping(port);
}

// All entries become null, so code calling through the record has to test an entry first.
void XQD::SetStdProcs(XNCQDProcs* procs) { *procs = XNCQDProcs{nullptr, nullptr, nullptr, nullptr}; }
void XQD::SetStdCProcs(XNCQDProcs* procs) { SetStdProcs(procs); }
// Only the pointer is stored, so the record must outlive its use by the port. Set it after
// OpenPort, since InitPort clears it.
void XQD::SetQDGrafProcs(void* port, XNCQDProcs* procs) { AsPort(port)->grafProcs = procs; }
void XQD::SetCQDGrafProcs(void* port, XNCQDProcs* procs) { AsPort(port)->grafProcs = procs; }
XNCQDProcs* XQD::GetQDGrafProcs(void* port) { return AsPort(port)->grafProcs; }
XNCQDProcs* XQD::GetCQDGrafProcs(void* port) { return AsPort(port)->grafProcs; }
void XQD::SetHWND(void* port, HWND window) { AsPort(port)->window = window; }
HWND XQD::GetHWND(void* port) { return AsPort(port)->window; }
HWND XQD::GetHWND() { return ThePort()->window; }
// Leaves drawingDC as it was; OpenPort copies the DC there, so this belongs before opening.
void XQD::SetDC(void* port, HDC dc) { AsPort(port)->dc = dc; }
HDC XQD::GetDC(void* port) { return AsPort(port)->dc; }
HDC XQD::GetDC() { return ThePort()->dc; }
HDC XQD::GetSafeDC(void* port) { return AsPort(port)->drawingDC; }
HDC XQD::GetSafeDC() { return ThePort()->drawingDC; }
HBITMAP XQD::GetSafeBitmap() { return ThePort()->recordingBitmap; }
void XQD::SetPaletteHandle(void* port, HPALETTE palette) { AsPort(port)->palette = palette; }
void XQD::SetPortKind(void* port, uint8_t kind) { AsPort(port)->portKind = kind; }
uint8_t XQD::GetPortKind(void* port) { return AsPort(port)->portKind; }
uint8_t XQD::GetPortKind() { return ThePort()->portKind; }
// Changes no region. Set before OpenPort, the rectangle of an offscreen port also shapes its
// visRgn and clipRgn.
void XQD::SetPortRect(void* port, const XNRect* rect) { AsPort(port)->portRect = *rect; }
void XQD::GetPortRect(void* port, XNRect* rect) { *rect = AsPort(port)->portRect; }
void XQD::SetOrigBitmap(void* port, HBITMAP bitmap) { AsPort(port)->origBitmap = bitmap; }
HBITMAP XQD::GetOrigBitmap(void* port) { return AsPort(port)->origBitmap; }
void XQD::EnableMapText() { ThePort()->mapText = TRUE; }
void XQD::DisableMapText() { ThePort()->mapText = FALSE; }
void XQD::SetUnFudge(BOOL flag) { ThePort()->unFudge = flag; }
