// Lines and the shape families (rectangles, ovals, rounded rectangles, arcs
// and wedges, polygons) with the verbs frame, paint, erase, invert and fill,
// drawn with GDI into the current port inside the device clipping protocol.
//
// QuickDraw and GDI disagree on edges: GDI lines leave out their last point
// and GDI's filled shapes drawn with the null pen leave out the right and
// bottom edge. So one-pixel lines set their end point themselves, and filled
// shapes are drawn with right and bottom grown by one device pixel (unless
// SetUnFudge asked for one shape without it).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "colors_patterns.h"
#include "gdi_caches.h"
#include "port_clipping.h"
#include "printer_patterns.h"
#include "shape_geometry.h"
#include "toolbox_state.h"
#include "xqd.h"

using toolbox::DrawingBracket;
using toolbox::PatternShape;
using toolbox::PatternVerb;
using toolbox::ThePort;

namespace {

// PatternShapeOf indexes its verb table with these values, so the order here and there must stay
// the same.
enum class ShapeKind { kRectangle, kOval, kRoundRect, kWedge };

// One shape on its way to FillShape, FrameShape or InvertShape. The oval sizes count for
// kRoundRect and the angles for kWedge; elsewhere they stay 0.
struct Shape {
  ShapeKind kind;
  XNRect rect;
  int ovalWidth = 0;
  int ovalHeight = 0;
  int startAngle = 0;
  int arcAngle = 0;
};

// GDI draws a pen of width 0 one device pixel wide whatever the mapping, which is how a hairline
// port gets its thin lines.
int PenWidthFor(const GrafPort* port, int width) { return port->hairline ? 0 : width; }

// The port may draw through a second device context, so both GDI positions are moved together.
// pnLoc is not touched; MoveTo updates it as well.
void MoveBothTo(GrafPort* port, int h, int v) {
  MoveToEx(port->dc, h, v, nullptr);
  if (port->drawingDC != port->dc) MoveToEx(port->drawingDC, h, v, nullptr);
}

// The growth of filled shapes, and the one use of SetUnFudge.
void FillGrowth(GrafPort* port, int* gx, int* gy) {
  if (port->unFudge) {
    // Reading the flag uses it up, so a drawing verb may call this just once per shape and must
    // pass the same growth on to whichever path draws it.
    port->unFudge = FALSE;
    *gx = *gy = 0;
    return;
  }
  *gx = *gy = 1;
  // Other ports keep a growth of one logical unit. On a printer one unit can differ from a device
  // pixel, so the growth is worked out from the window and viewport extents.
  if (port->portKind != kPrinterPortKind) return;
  SIZE window{}, viewport{};
  GetWindowExtEx(port->drawingDC, &window);
  GetViewportExtEx(port->drawingDC, &viewport);
  // An extent that shifts down to 0 gives no ratio to work with (a viewport of 3 shifted by 2 is
  // 0), so the growth of 1 stands.
  if ((viewport.cx >> port->printerShiftX) == 0 || (viewport.cy >> port->printerShiftY) == 0) return;
  *gx = toolbox::PrinterPixelGrowth(window.cx, viewport.cx, port->printerShiftX);
  *gy = toolbox::PrinterPixelGrowth(window.cy, viewport.cy, port->printerShiftY);
}

// Frames take the text color after conversion for the device, while OnePixelLine uses the port's
// color as it is.
COLORREF FramePenColor(GrafPort* port) { return toolbox::DeviceSolidColor(port, port->textColorRef); }

// A one-pixel solid line that includes its end point, drawn from `from` to
// `to` without moving the port's pen.
void OnePixelLine(GrafPort* port, POINT from, POINT to) {
  const int width = PenWidthFor(port, 1);
  HPEN pen = toolbox::AcquirePen(port, PS_SOLID, width, width, port->textColorRef);
  HPEN previous = toolbox::SelectPenIntoPort(port, pen);
  MoveToEx(port->dc, from.x, from.y, nullptr);
  ::LineTo(port->dc, to.x, to.y);
  if (port->portKind == kPrinterPortKind) {
    MoveToEx(port->dc, to.x, to.y, nullptr);
    ::LineTo(port->dc, to.x, to.y);
  } else if (port->pnMode == toolbox::kPatCopy) {
    // In copy mode the missing point just takes the pen's color: for a line from 0 to 3, LineTo
    // sets pixels 0 to 2 and this sets 3.
    SetPixel(port->dc, to.x, to.y, port->textColorRef);
  } else {
    // Other transfer modes must combine the end point too (an xor line drawn
    // twice leaves no trace), so it is drawn as a one-pixel line of its own.
    MoveToEx(port->dc, to.x, to.y, nullptr);
    ::LineTo(port->dc, to.x + 1, to.y);
  }
  // The earlier pen goes back into the port first, so the port does not hold a pen that has
  // already been released.
  toolbox::SelectPenIntoPort(port, previous);
  toolbox::ReleasePen(pen);
}

// Draws through the pattern renderer or with plain GDI, as BitmapPathApplies decides. The callers
// have a DrawingBracket open, and the points are borrowed, so they must outlive the call.
void FillPolygonWithPattern(GrafPort* port, const POINT* points, int count,
                            const XNPattern& pattern) {
  if (toolbox::BitmapPathApplies(port, pattern)) {
    PatternShape shape{PatternVerb::kPolygon};
    shape.points = points;
    shape.pointCount = count;
    toolbox::RenderPatternShape(port, shape, pattern);
    return;
  }
  // The fill objects stay selected for the lifetime of this local, so it has to be declared ahead
  // of the Polygon call and live past it.
  toolbox::ScopedFillObjects objects(port, pattern);
  Polygon(port->dc, points, count);
}

// The area the pen sweeps from `from` to `to`, filled with pnPat.
void PenSweep(GrafPort* port, XNPoint from, XNPoint to) {
  // A rectangle moved along a slanted line covers a hexagon, and along a horizontal or vertical
  // line just a rectangle, so six corners are enough.
  toolbox::LongPoint corners[6];
  const int count = toolbox::PenSweptPolygon(from, to, port->pnSize.h, port->pnSize.v, corners);
  POINT points[6];
  for (int i = 0; i < count; ++i) points[i] = POINT{corners[i].x, corners[i].y};
  FillPolygonWithPattern(port, points, count, port->pnPat);
}

// Chooses between a GDI line and the swept polygon in LineTo. A printer port qualifies only with
// hairlines on; without them, a 1 by 1 pen is swept as an area in logical units.
bool IsOnePixelLinePort(const GrafPort* port) {
  return toolbox::IsBlackPattern(port->pnPat) && port->pnSize.h == 1 && port->pnSize.v == 1 &&
         (port->portKind == kWindowPortKind ||
          (port->portKind == kPrinterPortKind && port->hairline));
}

// Draws with whatever pen and brush the caller has selected. Fills pass the growth from
// FillGrowth, while outlines pass 0 because their pen draws the right and bottom edges itself.
void DrawShapeCall(HDC dc, const Shape& s, int gx, int gy) {
  const XNRect& r = s.rect;
  switch (s.kind) {
    case ShapeKind::kRectangle: Rectangle(dc, r.left, r.top, r.right + gx, r.bottom + gy); break;
    case ShapeKind::kOval: Ellipse(dc, r.left, r.top, r.right + gx, r.bottom + gy); break;
    case ShapeKind::kRoundRect:
      RoundRect(dc, r.left, r.top, r.right + gx, r.bottom + gy, s.ovalWidth, s.ovalHeight);
      break;
    case ShapeKind::kWedge: {
      toolbox::LongPoint start{}, end{};
      // The end points come from the rectangle without growth, so growing the pie does not turn
      // its straight sides. PatternShapeOf does the same, which keeps both paths alike.
      toolbox::ArcEndPoints(r, s.startAngle, s.arcAngle, &start, &end);
      Pie(dc, r.left, r.top, r.right + gx, r.bottom + gy, start.x, start.y, end.x, end.y);
      break;
    }
  }
}

// The caller owns the region and must delete it. It serves InvertShape and FrameShape, which are
// given rectangles, ovals and rounded rectangles but no wedges.
HRGN ShapeRegion(const Shape& s, int gx, int gy) {
  const XNRect& r = s.rect;
  switch (s.kind) {
    case ShapeKind::kOval: return CreateEllipticRgn(r.left, r.top, r.right + gx, r.bottom + gy);
    case ShapeKind::kRoundRect:
      return CreateRoundRectRgn(r.left, r.top, r.right + gx, r.bottom + gy, s.ovalWidth,
                                s.ovalHeight);
    // A rectangle region from 0 to 10 covers pixels 0 to 9, just as a null-pen Rectangle grown to
    // 11 does, so growth is left out here.
    default: return CreateRectRgn(r.left, r.top, r.right, r.bottom);
  }
}

PatternShape PatternShapeOf(const Shape& s, int gx, int gy) {
  static const PatternVerb verbs[] = {PatternVerb::kRectangle, PatternVerb::kOval,
                                      PatternVerb::kRoundRect, PatternVerb::kWedge};
  // The cast relies on ShapeKind and the table listing the shapes in the same order; a new kind
  // needs an entry at the same place in both.
  PatternShape shape{verbs[static_cast<int>(s.kind)]};
  shape.rect = s.rect;
  // PatternShape has no growth of its own here, so the growth is added to the rectangle's right
  // and bottom before the renderer sees it.
  shape.rect.right = static_cast<int16_t>(shape.rect.right + gx);
  shape.rect.bottom = static_cast<int16_t>(shape.rect.bottom + gy);
  shape.ovalWidth = s.ovalWidth;
  shape.ovalHeight = s.ovalHeight;
  if (s.kind == ShapeKind::kWedge) {
    toolbox::LongPoint start{}, end{};
    toolbox::ArcEndPoints(s.rect, s.startAngle, s.arcAngle, &start, &end);
    shape.start = POINT{start.x, start.y};
    shape.end = POINT{end.x, end.y};
  }
  return shape;
}

// On printers FillRect first keeps to the clip box in device units (right and
// bottom at most 32,751), grown by 16 on each side.
void ClampToPrinterClip(GrafPort* port, XNRect* rect) {
  RECT clip{};
  // Without a clip box the rectangle is left at its full size.
  if (GetClipBox(port->drawingDC, &clip) == ERROR) return;
  // A RECT lies in memory as two POINTs, so a count of 2 converts both corners in place.
  LPtoDP(port->drawingDC, reinterpret_cast<POINT*>(&clip), 2);
  // 32,751 and the 16 added below make 32,767, the largest 16-bit coordinate.
  if (clip.right > 32751) clip.right = 32751;
  if (clip.bottom > 32751) clip.bottom = 32751;
  InflateRect(&clip, 16, 16);
  DPtoLP(port->drawingDC, reinterpret_cast<POINT*>(&clip), 2);
  // Sides move inward only, so a rectangle that lies within the grown clip box keeps its size. The
  // margin puts a cut edge beyond the visible clip.
  if (rect->left < clip.left) rect->left = static_cast<int16_t>(clip.left);
  if (rect->top < clip.top) rect->top = static_cast<int16_t>(clip.top);
  if (rect->right > clip.right) rect->right = static_cast<int16_t>(clip.right);
  if (rect->bottom > clip.bottom) rect->bottom = static_cast<int16_t>(clip.bottom);
}

// Takes the shape by value because clamping changes its rectangle. Paint, erase and fill all come
// through here and differ only in the pattern they pass.
void FillShape(Shape s, const XNPattern& pattern, bool isFillRect = false) {
  GrafPort* port = ThePort();
  // An inside-out rectangle draws nothing. It leaves before FillGrowth, so a pending SetUnFudge
  // stays in force for the next shape.
  if (s.rect.bottom < s.rect.top || s.rect.right < s.rect.left) return;
  DrawingBracket bracket(port);
  // Clamping comes before the growth, which is then added to the shortened sides.
  if (isFillRect && port->portKind == kPrinterPortKind) ClampToPrinterClip(port, &s.rect);
  int gx = 1, gy = 1;
  FillGrowth(port, &gx, &gy);
  if (toolbox::BitmapPathApplies(port, pattern)) {
    toolbox::RenderPatternShape(port, PatternShapeOf(s, gx, gy), pattern);
    return;
  }
  toolbox::ScopedFillObjects objects(port, pattern);
  DrawShapeCall(port->dc, s, gx, gy);
}

// InvertRgn flips the pixels of the region, so inverting the same shape twice brings the old
// picture back.
void InvertShape(const Shape& s) {
  GrafPort* port = ThePort();
  DrawingBracket bracket(port);
  int gx = 1, gy = 1;
  // Rectangle regions ignore growth, so FillGrowth is not asked and a pending SetUnFudge is not
  // used up.
  if (s.kind != ShapeKind::kRectangle) FillGrowth(port, &gx, &gy);
  HRGN region = ShapeRegion(s, gx, gy);
  ::InvertRgn(port->dc, region);
  DeleteObject(region);
}

// Draws an outline with a cached pen and the null brush, then selects the
// previous objects back and releases the pen.
template <typename Draw>
void DrawOutline(GrafPort* port, HPEN pen, Draw draw) {
  HPEN previousPen = toolbox::SelectPenIntoPort(port, pen);
  // With the null brush, Rectangle, Ellipse and RoundRect leave the inside alone and draw just
  // their outline.
  HBRUSH previousBrush = toolbox::SelectNullBrushIntoPort(port);
  draw();
  toolbox::SelectBrushIntoPort(port, previousBrush);
  toolbox::SelectPenIntoPort(port, previousPen);
  toolbox::ReleasePen(pen);
}

// Degenerate frames (one pixel wide or high) become a line drawn with a 1 by 1 pen.
void FrameDegenerate(GrafPort* port, const Shape& s, int w) {
  // PenSweep reads the pen size from the port, so the 1 by 1 pen is put there for a moment and the
  // saved size is restored after drawing.
  const XNPoint savedSize = port->pnSize;
  port->pnSize = XNPoint{1, 1};
  const XNRect& r = s.rect;
  const XNPoint from{r.top, r.left};
  // XNPoint takes v before h. A shape less than 2 wide becomes a line down its left edge, any
  // other a line along its top: left 5, right 6 runs from 5, top to 5, bottom.
  const XNPoint to = w < 2 ? XNPoint{r.bottom, r.left} : XNPoint{r.top, r.right};
  if (s.kind != ShapeKind::kRectangle && toolbox::IsBlackPattern(port->pnPat))
    OnePixelLine(port, POINT{from.h, from.v}, POINT{to.h, to.v});
  else
    PenSweep(port, from, to);
  port->pnSize = savedSize;
  // Framing must not move the pen, but OnePixelLine leaves the GDI position at the line's end, so
  // it is set back to pnLoc.
  MoveBothTo(port, port->pnLoc.h, port->pnLoc.v);
}

// Tries the cheapest way first: a GDI outline for a black pattern and square pen, a line for
// shapes one pixel thin, and otherwise a region filled with the pattern. A pen without width or
// height draws nothing.
void FrameShape(const Shape& s) {
  GrafPort* port = ThePort();
  const int pw = port->pnSize.h;
  const int ph = port->pnSize.v;
  const XNRect& r = s.rect;
  if (pw <= 0 || ph <= 0) return;
  if (s.kind == ShapeKind::kRectangle && (r.right < r.left || r.bottom < r.top)) return;
  // Only rectangles were refused for being inside out, so the other shapes are measured by
  // absolute size.
  const int w = std::abs(r.right - r.left);
  const int h = std::abs(r.bottom - r.top);
  DrawingBracket bracket(port);
  const bool solidSquare = toolbox::IsBlackPattern(port->pnPat) && pw == ph;
  // Thin ovals are kept from the outline path and become a line in FrameDegenerate instead.
  if (solidSquare && !(s.kind == ShapeKind::kOval && (w <= 1 || h <= 1))) {
    // PS_INSIDEFRAME keeps a thick pen within the rectangle, so the outline needs neither an inset
    // nor growth.
    HPEN pen = toolbox::AcquirePen(port, PS_INSIDEFRAME, PenWidthFor(port, pw),
                                   PenWidthFor(port, ph), FramePenColor(port));
    DrawOutline(port, pen, [&] { DrawShapeCall(port->dc, s, 0, 0); });
    return;
  }
  if (w <= 1 || h <= 1) {
    // A size of 0 in either direction draws nothing; the line is for shapes exactly 1 wide or
    // high.
    if (w > 0 && h > 0) FrameDegenerate(port, s, w);
    return;
  }
  int gx = 1, gy = 1;
  if (s.kind != ShapeKind::kRectangle) FillGrowth(port, &gx, &gy);
  HRGN outer = ShapeRegion(s, gx, gy);
  if (toolbox::BitmapPathApplies(port, port->pnPat)) {
    PatternShape shape{PatternVerb::kRegionFrame};
    // The region is only lent to the renderer. It is still owned here and is deleted after the
    // call.
    shape.region = outer;
    shape.regionKind = s.kind == ShapeKind::kOval        ? toolbox::kRegionKindOval
                       : s.kind == ShapeKind::kRoundRect ? toolbox::kRegionKindRoundRect
                                                         : toolbox::kRegionKindRectangle;
    shape.ovalWidth = s.ovalWidth;
    shape.ovalHeight = s.ovalHeight;
    toolbox::RenderPatternShape(port, shape, port->pnPat);
    DeleteObject(outer);
    return;
  }
  HBRUSH brush = toolbox::AcquireBrush(port, port->pnPat);
  bool drawn = false;
  // The ring needs room inside the shape. For an oval 6 wide and a pen 3 wide, 2 * 3 < 6 fails and
  // FrameRgn below does the work. Rectangles always try the ring first.
  if (s.kind == ShapeKind::kRectangle || (2 * pw < w && 2 * ph < h)) {
    HRGN inner = s.kind == ShapeKind::kOval
                     ? CreateEllipticRgn(r.left + pw, r.top + ph, r.right - pw + gx, r.bottom - ph + gy)
                     : CreateRectRgn(r.left + pw, r.top + ph, r.right - pw, r.bottom - ph);
    // CombineRgn writes into a region that must already exist, so an empty one is made to receive
    // the result.
    HRGN ring = CreateRectRgn(0, 0, 0, 0);
    if (inner != nullptr && ring != nullptr && CombineRgn(ring, outer, inner, RGN_DIFF) != ERROR)
      drawn = ::FillRgn(port->dc, ring, brush) != 0;
    if (inner != nullptr) DeleteObject(inner);
    if (ring != nullptr) DeleteObject(ring);
  }
  // Serves both cases that leave nothing drawn: no room for a ring, and a region or fill call that
  // failed.
  if (!drawn) ::FrameRgn(port->dc, outer, brush, pw, ph);
  DeleteObject(outer);
  toolbox::ReleaseBrush(brush);
}

// Reads a polygon block: a 16-bit size, the bounding box, then 32-bit x, y
// pairs. The point count comes from the size field but never exceeds what
// the block holds.
std::vector<POINT> ReadPolygon(XNPolyHandle polygon) {
  // Stays empty for a null handle, a block that cannot be locked or one below the 10 header bytes;
  // callers take an empty list as nothing to draw.
  std::vector<POINT> points;
  if (polygon == nullptr) return points;
  const SIZE_T blockSize = GlobalSize(polygon);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(polygon));
  if (bytes == nullptr) return points;
  if (blockSize >= 10) {
    int16_t size = 0;
    std::memcpy(&size, bytes, sizeof size);
    // The 10 bytes are the size field and the bounding box, and a point takes 8: a size of 34
    // gives (34 - 10) / 8 = 3 points. Smaller or negative sizes give none.
    size_t count = size >= 10 ? static_cast<size_t>(size - 10) / 8 : 0;
    const size_t available = (blockSize - 10) / 8;
    // The size field is part of the data and may claim more than the block has, so the block's
    // real size sets the limit.
    if (count > available) count = available;
    points.resize(count);
    for (size_t i = 0; i < count; ++i) {
      int32_t xy[2];
      // The points start at offset 10, which is not a multiple of 4, so they are copied out
      // instead of being read through a pointer.
      std::memcpy(xy, bytes + 10 + 8 * i, sizeof xy);
      points[i] = POINT{xy[0], xy[1]};
    }
  }
  GlobalUnlock(polygon);
  return points;
}

void FillPolygonShape(XNPolyHandle polygon, const XNPattern& pattern) {
  GrafPort* port = ThePort();
  const std::vector<POINT> points = ReadPolygon(polygon);
  // Leaves before the bracket opens, so an empty or unreadable polygon does not touch the port's
  // drawing state.
  if (points.empty()) return;
  DrawingBracket bracket(port);
  FillPolygonWithPattern(port, points.data(), static_cast<int>(points.size()), pattern);
}

// Draws a wedge or an arc in black on white into a memory bitmap of the
// rectangle's size, then copies it onto the port with a raster operation.
template <typename DrawFunction>
void BlendThroughMask(GrafPort* port, const XNRect& r, DWORD rasterOperation, HBRUSH brush,
                      DrawFunction draw) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  HDC memory = CreateCompatibleDC(port->drawingDC);
  HBITMAP bitmap = CreateCompatibleBitmap(port->drawingDC, w, h);
  // Either call may fail alone, so the one that succeeded is released before giving up.
  if (memory == nullptr || bitmap == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
    return;
  }
  HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
  // White means untouched: both raster operations below keep the port's pixels wherever the mask
  // is white, so only what draw paints black has an effect.
  PatBlt(memory, 0, 0, w, h, WHITENESS);
  draw(memory, w, h);
  // Selected only when a brush is given; the inverting operation works without one.
  HBRUSH previousBrush = nullptr;
  if (brush != nullptr) previousBrush = toolbox::SelectBrushIntoPort(port, brush);
  BitBlt(port->dc, r.left, r.top, w, h, memory, 0, 0, rasterOperation);
  if (brush != nullptr) toolbox::SelectBrushIntoPort(port, previousBrush);
  // GDI does not delete a bitmap that is still selected, so the old one goes back in first.
  SelectObject(memory, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

// Works out as P xor (S and (D xor P)): with white S the two P cancel and D remains, with black S
// the result is P.
constexpr DWORD kBrushWhereSourceBlack = 0xB8074A;     // PSDPxax
// Works out as not (D xor S): white S gives back D, black S gives its inverse.
constexpr DWORD kInvertWhereSourceBlack = 0x990066;    // DSxn

}  // namespace

// Sets the GDI positions and pnLoc together; line drawing takes its start from pnLoc, so the two
// must not drift apart.
void XQD::MoveTo(int16_t h, int16_t v) {
  GrafPort* port = ThePort();
  MoveBothTo(port, h, v);
  port->pnLoc = XNPoint{v, h};
}

void XQD::Move(int16_t dh, int16_t dv) {
  GrafPort* port = ThePort();
  MoveTo(static_cast<int16_t>(port->pnLoc.h + dh), static_cast<int16_t>(port->pnLoc.v + dv));
}

void XQD::LineTo(int16_t h, int16_t v) {
  GrafPort* port = ThePort();
  DrawingBracket bracket(port);
  // Both drawing branches start at the old pnLoc, so MoveTo may follow only after the line is
  // drawn. A pen without width and height just moves.
  if (IsOnePixelLinePort(port)) {
    OnePixelLine(port, POINT{port->pnLoc.h, port->pnLoc.v}, POINT{h, v});
    MoveTo(h, v);
  } else if (port->pnSize.h > 0 || port->pnSize.v > 0) {
    PenSweep(port, port->pnLoc, XNPoint{v, h});
    MoveTo(h, v);
  } else {
    MoveTo(h, v);
  }
}

void XQD::Line(int16_t dh, int16_t dv) {
  GrafPort* port = ThePort();
  LineTo(static_cast<int16_t>(port->pnLoc.h + dh), static_cast<int16_t>(port->pnLoc.v + dv));
}

void XQD::FrameRect(const XNRect* rect) { FrameShape(Shape{ShapeKind::kRectangle, *rect}); }
void XQD::PaintRect(const XNRect* rect) {
  FillShape(Shape{ShapeKind::kRectangle, *rect}, ThePort()->pnPat);
}
// Erasing is a fill with the port's background pattern, where painting uses the pen pattern.
void XQD::EraseRect(const XNRect* rect) {
  FillShape(Shape{ShapeKind::kRectangle, *rect}, ThePort()->bkPat);
}
// The only verb that passes true, so it alone has its rectangle clamped to the clip box on
// printers.
void XQD::FillRect(const XNRect* rect, const XNPattern* pattern) {
  FillShape(Shape{ShapeKind::kRectangle, *rect}, *pattern, true);
}
void XQD::FillRect(const XNRect* rect, int8_t patternCode) {
  FillRect(rect, GetQDPattern(patternCode));
}

void XQD::InvertRect(const XNRect* rect) {
  GrafPort* port = ThePort();
  // A recording port receives the inversion as a region call; the other ports use GDI's
  // InvertRect, which needs no region object.
  if (port->portKind == kRecordingPortKind) {
    InvertShape(Shape{ShapeKind::kRectangle, *rect});
    return;
  }
  DrawingBracket bracket(port);
  RECT r{rect->left, rect->top, rect->right, rect->bottom};
  ::InvertRect(port->dc, &r);
}

void XQD::FrameOval(const XNRect* rect) { FrameShape(Shape{ShapeKind::kOval, *rect}); }
void XQD::PaintOval(const XNRect* rect) { FillShape(Shape{ShapeKind::kOval, *rect}, ThePort()->pnPat); }
void XQD::EraseOval(const XNRect* rect) { FillShape(Shape{ShapeKind::kOval, *rect}, ThePort()->bkPat); }
void XQD::InvertOval(const XNRect* rect) { InvertShape(Shape{ShapeKind::kOval, *rect}); }
void XQD::FillOval(const XNRect* rect, const XNPattern* pattern) {
  FillShape(Shape{ShapeKind::kOval, *rect}, *pattern);
}

void XQD::FrameGrayOval(const XNRect* rect) {
  GrafPort* port = ThePort();
  const int w = std::abs(rect->right - rect->left);
  const int h = std::abs(rect->bottom - rect->top);
  // Gives up only when both pen sides are without size.
  if (port->pnSize.h <= 0 && port->pnSize.v <= 0) return;
  DrawingBracket bracket(port);
  if (w <= 1 || h <= 1) {
    if (w == 0 || h == 0) return;
    // POINT takes x before y, unlike XNPoint. As in FrameDegenerate, a narrow oval becomes a line
    // down its left edge and a flat one a line along its top.
    const POINT to = w < 2 ? POINT{rect->left, rect->bottom} : POINT{rect->right, rect->top};
    OnePixelLine(port, POINT{rect->left, rect->top}, to);
    MoveBothTo(port, port->pnLoc.h, port->pnLoc.v);
    return;
  }
  // GDI draws dotted pens only at a width of one, so a thicker pen gets a solid gray line in place
  // of the dots.
  const bool thin = port->pnSize.h == 1 && port->pnSize.v == 1;
  HPEN pen = thin ? toolbox::AcquirePen(port, PS_DOT, 1, 1, 0x02000000)
                  : toolbox::AcquirePen(port, PS_INSIDEFRAME, port->pnSize.h, port->pnSize.v,
                                        RGB(0xA0, 0xA0, 0xA0));
  DrawOutline(port, pen, [&] { Ellipse(port->dc, rect->left, rect->top, rect->right, rect->bottom); });
}

static Shape RoundRectShape(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight) {
  Shape s{ShapeKind::kRoundRect, *rect};
  s.ovalWidth = ovalWidth;
  s.ovalHeight = ovalHeight;
  return s;
}

void XQD::FrameRoundRect(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight) {
  FrameShape(RoundRectShape(rect, ovalWidth, ovalHeight));
}
void XQD::PaintRoundRect(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight) {
  FillShape(RoundRectShape(rect, ovalWidth, ovalHeight), ThePort()->pnPat);
}
void XQD::EraseRoundRect(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight) {
  FillShape(RoundRectShape(rect, ovalWidth, ovalHeight), ThePort()->bkPat);
}
void XQD::InvertRoundRect(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight) {
  InvertShape(RoundRectShape(rect, ovalWidth, ovalHeight));
}
void XQD::FillRoundRect(const XNRect* rect, int16_t ovalWidth, int16_t ovalHeight,
                        const XNPattern* pattern) {
  FillShape(RoundRectShape(rect, ovalWidth, ovalHeight), *pattern);
}

static Shape WedgeShape(const XNRect* rect, int16_t startAngle, int16_t arcAngle) {
  Shape s{ShapeKind::kWedge, *rect};
  s.startAngle = startAngle;
  s.arcAngle = arcAngle;
  return s;
}

// A black pattern is drawn directly with a GDI pen. Another pattern goes through a mask, because
// the arc is then a stencil for the pattern brush.
void XQD::FrameArc(const XNRect* rect, int16_t startAngle, int16_t arcAngle) {
  GrafPort* port = ThePort();
  const int pw = port->pnSize.h;
  const int ph = port->pnSize.v;
  if (pw <= 0 || ph <= 0) return;
  DrawingBracket bracket(port);
  toolbox::LongPoint start{}, end{};
  if (toolbox::IsBlackPattern(port->pnPat)) {
    // Arc wants points on the two radial lines instead of angles, so they are computed from the
    // same rectangle that is passed to it.
    toolbox::ArcEndPoints(*rect, startAngle, arcAngle, &start, &end);
    HPEN pen = toolbox::AcquirePen(port, PS_INSIDEFRAME, PenWidthFor(port, pw),
                                   PenWidthFor(port, ph), FramePenColor(port));
    HPEN previous = toolbox::SelectPenIntoPort(port, pen);
    Arc(port->dc, rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
    toolbox::SelectPenIntoPort(port, previous);
    toolbox::ReleasePen(pen);
    return;
  }
  // A patterned arc: draw it black in a mask, then paint the pattern where the mask is black.
  const int w = rect->right - rect->left;
  const int h = rect->bottom - rect->top;
  // The mask has its origin at the rectangle's corner, and the arc is moved in by half the pen.
  // For 30 by 20 with a 4 by 4 pen this gives top 2, left 2, bottom 18, right 28.
  const XNRect local{static_cast<int16_t>(ph / 2), static_cast<int16_t>(pw / 2),
                     static_cast<int16_t>(h - ph / 2), static_cast<int16_t>(w - pw / 2)};
  toolbox::ArcEndPoints(local, startAngle, arcAngle, &start, &end);
  // Acquired here and released only after BlendThroughMask has selected it out of the port again.
  HBRUSH brush = toolbox::AcquireBrush(port, port->pnPat);
  BlendThroughMask(port, *rect, kBrushWhereSourceBlack, brush, [&](HDC memory, int, int) {
    HPEN pen = CreatePen(PS_INSIDEFRAME, pw, RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(memory, pen);
    Arc(memory, local.left, local.top, local.right, local.bottom, start.x, start.y, end.x, end.y);
    SelectObject(memory, previous);
    DeleteObject(pen);
  });
  toolbox::ReleaseBrush(brush);
}

void XQD::PaintArc(const XNRect* rect, int16_t startAngle, int16_t arcAngle) {
  FillShape(WedgeShape(rect, startAngle, arcAngle), ThePort()->pnPat);
}
void XQD::EraseArc(const XNRect* rect, int16_t startAngle, int16_t arcAngle) {
  FillShape(WedgeShape(rect, startAngle, arcAngle), ThePort()->bkPat);
}
void XQD::FillArc(const XNRect* rect, int16_t startAngle, int16_t arcAngle,
                  const XNPattern* pattern) {
  FillShape(WedgeShape(rect, startAngle, arcAngle), *pattern);
}

void XQD::InvertArc(const XNRect* rect, int16_t startAngle, int16_t arcAngle) {
  GrafPort* port = ThePort();
  DrawingBracket bracket(port);
  int gx = 1, gy = 1;
  // The growth is taken before the mask is drawn and used inside it, since the pie there is drawn
  // with the null pen too.
  FillGrowth(port, &gx, &gy);
  const int w = rect->right - rect->left;
  const int h = rect->bottom - rect->top;
  // Same size as the rectangle but starting at 0, 0, because the pie is drawn in the mask's
  // coordinates and only the final copy places it on the port.
  const XNRect local{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  toolbox::LongPoint start{}, end{};
  toolbox::ArcEndPoints(local, startAngle, arcAngle, &start, &end);
  BlendThroughMask(port, *rect, kInvertWhereSourceBlack, nullptr, [&](HDC memory, int, int) {
    HGDIOBJ previousBrush = SelectObject(memory, GetStockObject(BLACK_BRUSH));
    HGDIOBJ previousPen = SelectObject(memory, GetStockObject(NULL_PEN));
    Pie(memory, 0, 0, w + gx, h + gy, start.x, start.y, end.x, end.y);
    SelectObject(memory, previousPen);
    SelectObject(memory, previousBrush);
  });
}

// Drawn as a chain of LineTo calls, so pen size and pattern apply and the pen ends at the last
// point. No closing line is added: the outline closes only if the last point repeats the first.
void XQD::FramePoly(XNPolyHandle polygon) {
  const std::vector<POINT> points = ReadPolygon(polygon);
  if (points.empty()) return;
  MoveTo(static_cast<int16_t>(points[0].x), static_cast<int16_t>(points[0].y));
  for (size_t i = 1; i < points.size(); ++i)
    LineTo(static_cast<int16_t>(points[i].x), static_cast<int16_t>(points[i].y));
}

void XQD::PaintPoly(XNPolyHandle polygon) { FillPolygonShape(polygon, ThePort()->pnPat); }
void XQD::ErasePoly(XNPolyHandle polygon) { FillPolygonShape(polygon, ThePort()->bkPat); }
void XQD::FillPoly(XNPolyHandle polygon, const XNPattern* pattern) {
  FillPolygonShape(polygon, *pattern);
}

void XQD::InvertPoly(XNPolyHandle polygon) {
  GrafPort* port = ThePort();
  const std::vector<POINT> points = ReadPolygon(polygon);
  if (points.empty()) return;
  DrawingBracket bracket(port);
  // With WINDING, an area the outline circles twice in the same direction counts as inside and is
  // inverted once; the alternate rule would leave it out.
  HRGN region = CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING);
  ::InvertRgn(port->dc, region);
  DeleteObject(region);
}
