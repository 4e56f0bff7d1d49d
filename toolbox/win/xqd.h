// XQD: the QuickDraw-style drawing interface of the toolbox library, a class
// of static functions over GDI. Ports, origins and clipping; pens, patterns
// and colours; lines and shapes; regions; point and rectangle arithmetic and
// a few small utilities. Ports are passed as untyped pointers to a GrafPort
// (or to a record that begins with one); calls without a port argument work
// on the library-wide current port, which callers must have set.
#pragma once
#include <windows.h>
// Its SetPort macro renames XQD::SetPort; included here so that the name is
// the same in files that see the full windows.h and in the framework's
// lean ones.
#include <winspool.h>

#include <cstdint>

#include "grafport.h"
#include "qd_types.h"

#include "core/xcore.h"

using XNRgnHandle = HRGN;
// A picture: PICT data, or the header of a recording (XNPicMetaHdr).
using XNPicHandle = XHandle;

// Metrics of the current font.
struct XNFontInfo {
  int16_t ascent;
  int16_t descent;
  int16_t widMax;
  int16_t leading;
};

// The header of a recorded picture: 30 bytes, little-endian, 1-byte packing
// (bytes 14 to 29 form a Windows METAFILEPICT), followed in its handle by a
// copy of the recording port as it was before the recording. GDI handles
// keep their meaning in 32 bits, so the metafile handle fits its field.
#pragma pack(push, 1)
struct XNPicMetaHdr {
  int16_t size;
  XNRect frame;
  int16_t unitsPerInch;
  int16_t marker;
  int32_t mapMode;    // 8 anisotropic; -1: no usable scaling
  int32_t xExt;       // 0.01 mm
  int32_t yExt;
  int32_t metafile;   // 32-bit handle value; -5 while recording
};
#pragma pack(pop)
static_assert(sizeof(XNPicMetaHdr) == 30, "the picture header is 30 bytes before the saved port");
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

  // Text.
  static void TextFont(int16_t font);
  static void TextFace(int16_t face);
  static void TextFace(uint16_t styleWord);  // the style in the high byte
  static void TextMode(int16_t mode);
  static void TextSize(int16_t size);
  static int16_t GetTextFont();
  static int16_t GetTextFace();
  static int16_t GetTextMode();
  static int16_t GetTextSize();
  static void SpaceExtra(int32_t extra);
  static void DrawChar(unsigned char character);
  static void DrawString(const unsigned char* text);
  static void DrawTextA(const void* buffer, int16_t first, int16_t count);
  static void DrawAngleText(const void* buffer, int16_t first, int16_t count, int16_t angle);
  static int16_t CharWidth(unsigned char character);
  static int16_t StringWidth(const unsigned char* text);
  static int16_t TextWidth(const void* buffer, int16_t first, int16_t count);
  static void GetFontInfo(XNFontInfo* info);
  static int32_t TextScaleValue(int16_t size);
  static int16_t TextCharExtra(int16_t averageWidth);

  // Pictures.
  static void DrawPicture(XNPicHandle picture, const XNRect* destination);
  static XNPicHandle OpenPicture(const XNRect* frame);
  static void ClosePicture();
  static void KillPicture(XNPicHandle picture);
  static void PicComment(int16_t kind, int16_t dataSize, XHandle data);
  static void DrawMetaFile(XNPicMetaHdr* header, const XNRect* destination);

  // Bit copying, scrolling and icons.
  static void CopyBits(const void* sourceBitmap, const void* destinationBitmap, const XNRect* sourceRect,
                       const XNRect* destinationRect, int16_t mode, XNRgnHandle maskRegion);
  static void DrawWindowsBitmap(HBITMAP bitmap, const XNRect* rect, uint32_t rasterOp);
  static void ScrollRect(const XNRect* rect, int16_t dh, int16_t dv, XNRgnHandle uncovered);
  static void PlotIcon(const XNRect* rect, HICON icon);
  static HCURSOR GetCursor(int16_t cursorNumber);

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
