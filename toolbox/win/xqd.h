// XQD: the QuickDraw-style drawing interface of the toolbox library, a class
// of static functions over GDI. Ports, origins and clipping; pens, patterns
// and colours; lines and shapes; regions; point and rectangle arithmetic and
// a few small utilities. Ports are passed as untyped pointers to a GrafPort
// (or to a record that begins with one); calls without a port argument work
// on the library-wide current port, which callers must have set.
#pragma once
#include <windows.h>

#include <cstdint>

#include "grafport.h"
#include "qd_types.h"

using XNRgnHandle = HRGN;
// A polygon: a global memory block holding a 16-bit size (10 + 8 x points),
// the bounding XNRect, then the points as 32-bit x, y pairs.
using XNPolyHandle = HGLOBAL;

class XQD {
 public:
  // Start and end of the drawing library.
  static void InitGraf();
  static void ShutDownGraf();

  // Ports.
  static void* NewGrafPort();
  static void DeleteGrafPort(void* port);
  static int32_t GetGrafPortSize();
  static int32_t GetPrPortSize();
  static void OpenPort(void* port);
  static void InitPort(void* port);
  static void ClosePort(void* port);
  static void SetPort(void* port);
  static void GetPort(void** port);
  static void* GetCurrentPort();
  static void SetOrigin(int16_t h, int16_t v);
  static void LocalToGlobal(XNPoint* point);
  static void GlobalToLocal(XNPoint* point);
  static void LocalToGlobal(XNRect* rect);
  static void GlobalToLocal(XNRect* rect);
  static void SetClip(XNRgnHandle region);
  static void GetClip(XNRgnHandle region);
  static void ClipRect(const XNRect* rect);
  static XNRgnHandle GetClipRgn(void* port);  // the port's own handle, not a copy
  static XNRgnHandle GetVisRgn();
  static BOOL IsClipNeedsReset(void* port);
  static void ResetWinClipRgn(void* port);
  static BOOL IsClipNeedsDeset(void* port);
  static void DesetWinClipRgn(void* port);
  static void SetStdProcs(XNCQDProcs* procs);
  static void SetStdCProcs(XNCQDProcs* procs);
  static void SetQDGrafProcs(void* port, XNCQDProcs* procs);
  static void SetCQDGrafProcs(void* port, XNCQDProcs* procs);
  static XNCQDProcs* GetQDGrafProcs(void* port);
  static XNCQDProcs* GetCQDGrafProcs(void* port);
  static void SetHWND(void* port, HWND window);
  static HWND GetHWND(void* port);
  static HWND GetHWND();
  static void SetDC(void* port, HDC dc);
  static HDC GetDC(void* port);
  static HDC GetDC();
  static HDC GetSafeDC(void* port);
  static HDC GetSafeDC();
  static HBITMAP GetSafeBitmap();
  static void SetPaletteHandle(void* port, HPALETTE palette);
  static void SetPortKind(void* port, uint8_t kind);
  static uint8_t GetPortKind(void* port);
  static uint8_t GetPortKind();
  static void SetPortRect(void* port, const XNRect* rect);
  static void GetPortRect(void* port, XNRect* rect);
  static void UpdateGrafPort(void* port);
  static void SetOrigBitmap(void* port, HBITMAP bitmap);
  static HBITMAP GetOrigBitmap(void* port);
  static void EnableMapText();
  static void DisableMapText();
  static void SetUnFudge(BOOL flag);

  // Pens, patterns and colours.
  static void GetPen(XNPoint* point);
  static void GetPenState(XNPenState* state);
  static void SetPenState(const XNPenState* state);
  static void PenSize(int16_t width, int16_t height);
  static XNPoint GetPenSize(void* port);
  static XNPoint GetPenSize();
  static void PenMode(int16_t mode);
  static int16_t GetPenMode();
  static void PenPat(const XNPattern* pattern);
  static void PenPat(int8_t patternCode);
  static void PenNormal();
  static void BackPat(const XNPattern* pattern);
  static void BackPat(int8_t patternCode);
  static const XNPattern* GetQDPattern(int8_t patternCode);
  static void GetIndPattern(XNPattern* out, int32_t listNumber, int32_t index);
  static void ForeColor(int32_t colorConstant);
  static void BackColor(int32_t colorConstant);
  static void RGBForeColor(const XNRGBColor* color);
  static void RGBBackColor(const XNRGBColor* color);
  static void GetForeColor(XNRGBColor* color);
  static void GetBackColor(XNRGBColor* color);
  static int32_t GetFgColor();

  // Lines and shapes.
  static void MoveTo(int16_t h, int16_t v);
  static void Move(int16_t dh, int16_t dv);
  static void LineTo(int16_t h, int16_t v);
  static void Line(int16_t dh, int16_t dv);
  static void FrameRect(const XNRect* rect);
  static void PaintRect(const XNRect* rect);
  static void EraseRect(const XNRect* rect);
  static void InvertRect(const XNRect* rect);
  static void FillRect(const XNRect* rect, const XNPattern* pattern);
  static void FillRect(const XNRect* rect, int8_t patternCode);
  static void FrameOval(const XNRect* rect);
  static void PaintOval(const XNRect* rect);
  static void EraseOval(const XNRect* rect);
  static void InvertOval(const XNRect* rect);
  static void FillOval(const XNRect* rect, const XNPattern* pattern);
  static void FrameGrayOval(const XNRect* rect);
  static void FrameRoundRect(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight);
  static void PaintRoundRect(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight);
  static void EraseRoundRect(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight);
  static void InvertRoundRect(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight);
  static void FillRoundRect(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight,
                            const XNPattern* pattern);
  static void FrameArc(const XNRect* rect, int16_t startAngle, int16_t arcAngle);
  static void PaintArc(const XNRect* rect, int16_t startAngle, int16_t arcAngle);
  static void EraseArc(const XNRect* rect, int16_t startAngle, int16_t arcAngle);
  static void InvertArc(const XNRect* rect, int16_t startAngle, int16_t arcAngle);
  static void FillArc(const XNRect* rect, int16_t startAngle, int16_t arcAngle,
                      const XNPattern* pattern);
  static void FramePoly(XNPolyHandle polygon);
  static void PaintPoly(XNPolyHandle polygon);
  static void ErasePoly(XNPolyHandle polygon);
  static void InvertPoly(XNPolyHandle polygon);
  static void FillPoly(XNPolyHandle polygon, const XNPattern* pattern);

  // Regions.
  static XNRgnHandle NewRgn();
  static void DisposeRgn(XNRgnHandle region);
  static void CopyRgn(XNRgnHandle source, XNRgnHandle destination);
  static void SetEmptyRgn(XNRgnHandle region);
  static void SetRectRgn(XNRgnHandle region, int16_t left, int16_t top, int16_t right,
                         int16_t bottom);
  static void RectRgn(XNRgnHandle region, const XNRect* rect);
  static void OffsetRgn(XNRgnHandle region, int16_t dh, int16_t dv);
  static void SectRgn(XNRgnHandle a, XNRgnHandle b, XNRgnHandle destination);
  static void UnionRgn(XNRgnHandle a, XNRgnHandle b, XNRgnHandle destination);
  static void DiffRgn(XNRgnHandle a, XNRgnHandle b, XNRgnHandle destination);
  static void XorRgn(XNRgnHandle a, XNRgnHandle b, XNRgnHandle destination);
  static unsigned char RectInRgn(const XNRect* rect, XNRgnHandle region);
  static unsigned char EqualRgn(XNRgnHandle a, XNRgnHandle b);
  static unsigned char EmptyRgn(XNRgnHandle region);
  static unsigned char PtInRgn(XNPoint point, XNRgnHandle region);
  static void OpenRgn();
  static void CloseRgn(XNRgnHandle region);
  static void InsetRgn(XNRgnHandle region, int16_t dh, int16_t dv);
  static void FrameRgn(XNRgnHandle region);
  static void PaintRgn(XNRgnHandle region);
  static void EraseRgn(XNRgnHandle region);
  static void InvertRgn(XNRgnHandle region);
  static void FillRgn(XNRgnHandle region, const XNPattern* pattern);

  // Points, rectangles and small utilities.
  static void SetPt(XNPoint* point, int16_t h, int16_t v);
  static void AddPt(XNPoint source, XNPoint* destination);
  static void SubPt(XNPoint source, XNPoint* destination);
  static unsigned char EqualPt(XNPoint a, XNPoint b);
  static void SetRect(XNRect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
  static void OffsetRect(XNRect* rect, int16_t dh, int16_t dv);
  static void InsetRect(XNRect* rect, int16_t dh, int16_t dv);
  static unsigned char SectRect(const XNRect* a, const XNRect* b, XNRect* destination);
  static void UnionRect(const XNRect* a, const XNRect* b, XNRect* destination);
  static unsigned char EqualRect(const XNRect* a, const XNRect* b);
  static unsigned char EmptyRect(const XNRect* rect);
  static unsigned char PtInRect(XNPoint point, const XNRect* rect);
  static unsigned char M_PtInRect(XNPoint point, const XNRect* rect);
  static void Pt2Rect(XNPoint a, XNPoint b, XNRect* destination);
  static void MapRect(XNRect* rect, const XNRect* source, const XNRect* destination);
  static void StuffHex(void* destination, const unsigned char* hexDigits);
  static void SetRandSeed(int32_t seed);
  static void ObscureCursor();
  static void LockGDIHack(int flag);
};
