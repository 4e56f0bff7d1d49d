// Pattern rendering through 1-bit bitmaps at 72 units an inch (see
// printer_patterns.h).
//
// The shape is first painted in the background colour at device resolution.
// Then the DC is switched to an anisotropic mapping of 72 logical units an
// inch; the shape, converted to those units, is drawn with a 1-bit pattern
// brush into a monochrome bitmap one bit a unit, and that bitmap is stretched
// onto the page with SRCAND: the pattern's 1 bits come out in the foreground
// (text) colour, its 0 bits leave the background pass visible.
#include "printer_patterns.h"

#include <algorithm>
#include <vector>

#include "colors_patterns.h"
#include "port_clipping.h"

namespace toolbox {

bool BitmapPathApplies(const GrafPort* port, const XNPattern& pattern) {
  return port->patternBitmaps && !IsBlackPattern(pattern) && !IsWhitePattern(pattern) &&
         !(IsWhiteColor(port->rgbFgColor) && IsWhiteColor(port->rgbBkColor));
}

namespace {

void DrawPlainShape(HDC dc, const PatternShape& shape, const RECT& r, const POINT* points,
                    POINT start, POINT end) {
  switch (shape.verb) {
    case PatternVerb::kRectangle: Rectangle(dc, r.left, r.top, r.right, r.bottom); break;
    case PatternVerb::kOval: Ellipse(dc, r.left, r.top, r.right, r.bottom); break;
    case PatternVerb::kRoundRect:
      RoundRect(dc, r.left, r.top, r.right, r.bottom, shape.ovalWidth, shape.ovalHeight);
      break;
    case PatternVerb::kPolygon: Polygon(dc, points, shape.pointCount); break;
    case PatternVerb::kWedge:
      Pie(dc, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y);
      break;
    default: break;
  }
}

// A copy of the region scaled by the transform (device to 72-unit space).
HRGN TransformRegion(HRGN region, double scaleX, double scaleY, double dx, double dy) {
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size == 0) return nullptr;
  std::vector<uint8_t> data(size);
  if (GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())) == 0) return nullptr;
  XFORM transform{static_cast<FLOAT>(scaleX), 0, 0, static_cast<FLOAT>(scaleY),
                  static_cast<FLOAT>(dx), static_cast<FLOAT>(dy)};
  return ExtCreateRegion(&transform, size, reinterpret_cast<RGNDATA*>(data.data()));
}

HRGN RegionOfKind(int kind, const RECT& box, int ovalWidth, int ovalHeight) {
  switch (kind) {
    case kRegionKindRectangle: return CreateRectRgnIndirect(&box);
    case kRegionKindOval: return CreateEllipticRgnIndirect(&box);
    case kRegionKindRoundRect:
      return CreateRoundRectRgn(box.left, box.top, box.right, box.bottom, ovalWidth, ovalHeight);
    default: return nullptr;
  }
}

HBRUSH CreateMonochromePatternBrush(const XNPattern& pattern) {
  WORD rows[8];
  for (int i = 0; i < 8; ++i) rows[i] = static_cast<WORD>(static_cast<uint8_t>(~pattern.pat[i]));
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
  if (bitmap == nullptr) return nullptr;
  HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}

void BackgroundPass(GrafPort* port, const PatternShape& shape, int penWidth, int penHeight) {
  HBRUSH brush = CreateSolidBrush(PaletteColorRef(port->rgbBkColor));
  if (brush == nullptr) return;
  HDC dc = port->dc;
  if (shape.verb == PatternVerb::kRegionFrame) {
    FrameRgn(dc, shape.region, brush, penWidth, penHeight);
  } else if (shape.verb == PatternVerb::kRegionFill) {
    FillRgn(dc, shape.region, brush);
  } else {
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const RECT r{shape.rect.left, shape.rect.top, shape.rect.right, shape.rect.bottom};
    DrawPlainShape(dc, shape, r, shape.points, shape.start, shape.end);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
  }
  DeleteObject(brush);
}

}  // namespace

void RenderPatternShape(GrafPort* port, const PatternShape& shape, const XNPattern& pattern) {
  if (port->clipNeedsReset) RebuildDeviceClipping(port);
  HDC dc = port->dc;
  const bool wasAnisotropic = GetMapMode(port->drawingDC) == MM_ANISOTROPIC;
  const int penWidth = port->pnSize.h;
  const int penHeight = port->pnSize.v;
  BackgroundPass(port, shape, penWidth, penHeight);

  const int saved = SaveDC(dc);
  const int dpiX = GetDeviceCaps(port->drawingDC, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(port->drawingDC, LOGPIXELSY);
  const double scaleX = wasAnisotropic ? 1.0 : 72.0 / dpiX;
  const double scaleY = wasAnisotropic ? 1.0 : 72.0 / dpiY;
  if (!wasAnisotropic) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 72, 72, nullptr);
    SetViewportExtEx(dc, dpiX, dpiY, nullptr);
  }
  auto toUnits = [&](POINT p) {
    return POINT{static_cast<LONG>(p.x * scaleX), static_cast<LONG>(p.y * scaleY)};
  };

  // The shape's box in 72-unit space, and the shape moved to the box's origin.
  RECT box{};
  std::vector<POINT> points;
  HRGN region = nullptr;
  POINT start = toUnits(shape.start), end = toUnits(shape.end);
  if (shape.verb == PatternVerb::kPolygon) {
    for (int i = 0; i < shape.pointCount; ++i) points.push_back(toUnits(shape.points[i]));
    if (!points.empty()) box = RECT{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& p : points) {
      box.left = std::min(box.left, p.x);
      box.top = std::min(box.top, p.y);
      box.right = std::max(box.right, p.x);
      box.bottom = std::max(box.bottom, p.y);
    }
  } else if (shape.verb == PatternVerb::kRegionFrame || shape.verb == PatternVerb::kRegionFill) {
    region = TransformRegion(shape.region, scaleX, scaleY, 0, 0);
    if (region != nullptr) GetRgnBox(region, &box);
    if (region != nullptr && shape.verb == PatternVerb::kRegionFrame) {
      const POINT oval = toUnits(POINT{shape.ovalWidth, shape.ovalHeight});
      if (HRGN rebuilt = RegionOfKind(shape.regionKind, box, oval.x, oval.y)) {
        DeleteObject(region);
        region = rebuilt;
      }
    }
  } else {
    const POINT topLeft = toUnits(POINT{shape.rect.left, shape.rect.top});
    const POINT bottomRight = toUnits(POINT{shape.rect.right, shape.rect.bottom});
    box = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  const int offsetX = ((box.left % 8) + 8) % 8;
  const int offsetY = ((box.top % 8) + 8) % 8;

  HDC memory = CreateCompatibleDC(port->drawingDC);
  HBITMAP bitmap = width > 0 && height > 0 ? CreateBitmap(width, height, 1, 1, nullptr) : nullptr;
  HBRUSH brush = CreateMonochromePatternBrush(pattern);
  if (memory != nullptr && bitmap != nullptr && brush != nullptr) {
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, width, height, WHITENESS);
    SetBrushOrgEx(memory, 7 - offsetX, 7 - offsetY, nullptr);
    if (region != nullptr) {
      OffsetRgn(region, -box.left, -box.top);
      if (shape.verb == PatternVerb::kRegionFrame) {
        const POINT pen = toUnits(POINT{penWidth, penHeight});
        FrameRgn(memory, region, brush, std::max<LONG>(pen.x, 1), std::max<LONG>(pen.y, 1));
      } else {
        FillRgn(memory, region, brush);
      }
    } else {
      for (POINT& p : points) p = POINT{p.x - box.left, p.y - box.top};
      start = POINT{start.x - box.left, start.y - box.top};
      end = POINT{end.x - box.left, end.y - box.top};
      HGDIOBJ previousBrush = SelectObject(memory, brush);
      HGDIOBJ previousPen = SelectObject(memory, GetStockObject(NULL_PEN));
      PatternShape moved = shape;
      moved.pointCount = static_cast<int>(points.size());
      // GDI's filled shapes drawn with the null pen leave out their right
      // column and bottom row; grown by one unit they cover the whole bitmap
      // instead of stopping 1/72 inch short of the background pass.
      DrawPlainShape(memory, moved, RECT{0, 0, width + 1, height + 1}, points.data(), start, end);
      SelectObject(memory, previousPen);
      SelectObject(memory, previousBrush);
    }
    // A white background colour keeps the pattern's 0 bits transparent under SRCAND.
    SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, box.left, box.top, width, height, memory, 0, 0, SRCAND);
    SelectObject(memory, previousBitmap);
  }
  if (brush != nullptr) DeleteObject(brush);
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  if (region != nullptr) DeleteObject(region);
  RestoreDC(dc, saved);
  if (port->clipSaveDepth != 0) PopDeviceClipping(port);
}

}  // namespace toolbox
