// The raster sink: every drawing step the interpreter hands over lands in a
// blue-green-red pixel buffer, held to the current clip rectangle.
#include "pict_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "colors_patterns.h"
#include "pict_player.h"

namespace toolbox {
namespace {

// Blue first, the order in which Put stores the three bytes of a pixel.
struct Bgr {
  uint8_t blue, green, red;
};

// Keeps the high byte of each 16-bit channel, so 0xFFFF becomes 0xFF and 0x80FF becomes 0x80.
Bgr ToBgr(const XNRGBColor& c) { return Bgr{uint8_t(c.blue >> 8), uint8_t(c.green >> 8), uint8_t(c.red >> 8)}; }

// Patterns hold no colour of their own: a set bit draws in the fore colour and a clear bit in the
// back colour. A kBlack pen therefore draws solid in whatever fore colour is current.
constexpr XNPattern kBlack{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr XNPattern kWhite{{0, 0, 0, 0, 0, 0, 0, 0}};

// The pattern repeats every 8 pixels from the raster's origin, not from the shape's corner, so
// neighbouring shapes join without a seam. The highest bit is the leftmost pixel: x = 10 reads bit
// 5.
bool PatternBit(const XNPattern& pattern, int x, int y) { return (pattern.pat[y & 7] >> (7 - (x & 7))) & 1; }

// Whether the pixel's centre lies inside the shape's outline.
bool InsideShape(PictShape shape, const XNRect& r, int ovalWidth, int ovalHeight, int x, int y) {
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
  int rx2 = 0, ry2 = 0;  // doubled radii of the corner ellipses
  // An oval is treated as a rounded rectangle whose corner ellipses take up the whole rectangle,
  // which makes `left` and `right` below meet at its centre.
  if (shape == PictShape::kOval || shape == PictShape::kArc) {
    rx2 = r.right - r.left;
    ry2 = r.bottom - r.top;
  } else if (shape == PictShape::kRoundRect) {
    rx2 = std::min<int>(std::abs(ovalWidth), r.right - r.left);
    ry2 = std::min<int>(std::abs(ovalHeight), r.bottom - r.top);
  }
  // No corner ellipse, as for a plain rectangle, so the bounds test above has already decided.
  // This also keeps zero out of the divisions below.
  if (rx2 <= 0 || ry2 <= 0) return true;
  // Doubled coordinates keep the pixel centres (x + 0.5) integral.
  const long px = 2L * x + 1, py = 2L * y + 1;
  const long left = 2L * r.left + rx2, right = 2L * r.right - rx2;
  const long top = 2L * r.top + ry2, bottom = 2L * r.bottom - ry2;
  // Distance of the pixel from the band between the corner centres, 0 within it. In an oval 4 wide
  // and 4 high at the origin, pixel (0, 0) has dx = dy = 3 against a radius of 4, and 0.5625 +
  // 0.5625 exceeds 1, so it is outside; pixel (1, 0) gives 0.0625 + 0.5625 and is inside.
  const long dx = px < left ? left - px : (px > right ? px - right : 0);
  const long dy = py < top ? top - py : (py > bottom ? py - bottom : 0);
  if (dx == 0 || dy == 0) return dx <= rx2 && dy <= ry2;
  // (dx / rx)^2 + (dy / ry)^2 <= 1 for the corner ellipse.
  const double fx = double(dx) / rx2, fy = double(dy) / ry2;
  return fx * fx + fy * fy <= 1.0;
}

// Whether the pixel's centre lies in the wedge of an arc: its angle,
// clockwise from twelve o'clock and measured against the rectangle (45
// degrees points at its corner), from `start` over `extent` degrees (a
// negative extent runs anticlockwise; 360 or more is the whole oval).
bool InsideWedge(const XNRect& r, int start, int extent, int x, int y) {
  if (extent >= 360 || extent <= -360) return true;
  if (extent == 0) return false;
  const double halfWidth = (r.right - r.left) / 2.0, halfHeight = (r.bottom - r.top) / 2.0;
  // Dividing by the half sizes turns the rectangle into a square from -1 to 1, which is what puts
  // 45 degrees at its corner whatever its proportions.
  const double dx = (x + 0.5 - (r.left + halfWidth)) / halfWidth, dy = (y + 0.5 - (r.top + halfHeight)) / halfHeight;
  double angle = std::atan2(dx, -dy) * 180.0 / 3.14159265358979323846;
  // A negative extent becomes the same wedge walked clockwise: start 90 with extent -90 is start 0
  // with extent 90.
  if (extent < 0) {
    start += extent;
    extent = -extent;
  }
  // fmod keeps the sign of its dividend, hence the correction below. With start 350 and extent 20,
  // a pixel at 5 degrees gives -345, then 15, and lies in the wedge.
  angle = std::fmod(angle - start, 360.0);
  if (angle < 0) angle += 360.0;
  return angle < extent;
}

// Whether the pixel's centre lies inside the polygon, by the even-odd rule.
bool InsidePolygon(const std::vector<XNPoint>& points, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  bool inside = false;
  // `j` trails `i` and begins at the last point, so the edge from the last point back to the first
  // is counted even when the outline is left open.
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const double x1 = points[i].h, y1 = points[i].v, x2 = points[j].h, y2 = points[j].v;
    // The first test passes only when the edge's ends lie on different sides of the pixel's centre
    // line. Horizontal edges fail it, so y2 - y1 is never zero in the division.
    if ((y1 > py) != (y2 > py) && px < x1 + (py - y1) * (x2 - x1) / (y2 - y1)) inside = !inside;
  }
  return inside;
}

// Holds the playback state that drawing depends on: clip, colours, patterns, pen size and pen
// position. Shapes reach the pixels through Mark, lines through PutPatterned and bit images
// through Put, and every one of these paths ends in a Visible test against the clip.
class RasterSink : public PictSink {
 public:
  // The clip starts as the whole raster. The 16-bit casts rely on RasterizePictureOver having
  // checked the sides against kPictRasterLimit first.
  explicit RasterSink(PictRaster* raster) : raster_(raster), clip_{0, 0, int16_t(raster->height), int16_t(raster->width)} {}

  int16_t InstalledFontNumber(const uint8_t*) override { return 0; }
  int16_t SubstitutedFontNumber(const uint8_t*) override { return 0; }

  // Only the region's bounding box is used, not its runs. It is cut to the raster because Put and
  // Invert test a pixel against the clip alone. An empty result returns true, which asks the
  // interpreter to suppress drawing.
  bool Clip(const PictRegion& region, const PictScaling& scaling) override {
    const XNRect box = scaling.Rect(region.box);
    clip_ = XNRect{std::max<int16_t>(box.top, 0), std::max<int16_t>(box.left, 0),
                   std::min<int16_t>(box.bottom, int16_t(raster_->height)),
                   std::min<int16_t>(box.right, int16_t(raster_->width))};
    return clip_.left >= clip_.right || clip_.top >= clip_.bottom;
  }
  void ResumeDrawing() override {}
  void OffsetClip(int32_t dh, int32_t dv) override {
    clip_.left = int16_t(clip_.left + dh), clip_.right = int16_t(clip_.right + dh);
    clip_.top = int16_t(clip_.top + dv), clip_.bottom = int16_t(clip_.bottom + dv);
  }

  void BackPat(const XNPattern& pattern) override { backPattern_ = pattern; }
  void PenPat(const XNPattern& pattern) override { penPattern_ = pattern; }
  void TextFont(int16_t) override {}
  void TextFace(uint8_t) override {}
  void TextMode(int16_t) override {}
  void SpaceExtra(int32_t) override {}
  void TextSize(int16_t) override {}
  // A negative size counts as 0. With both sizes 0, lines and frames mark no pixels, though LineTo
  // still moves the pen.
  void PenSize(int16_t width, int16_t height) override {
    penWidth_ = std::max<int>(width, 0);
    penHeight_ = std::max<int>(height, 0);
  }
  void PenMode(int16_t) override {}
  void ForeColor(int32_t color) override { fore_ = ToBgr(OldStyleColorToRGB(color)); }
  void BackColor(int32_t color) override { back_ = ToBgr(OldStyleColorToRGB(color)); }
  void RGBForeColor(const XNRGBColor& color) override { fore_ = ToBgr(color); }
  void RGBBackColor(const XNRGBColor& color) override { back_ = ToBgr(color); }

  void MovePen(XNPoint to) override { pen_ = to; }
  void Line(XNPoint from, XNPoint to) override {
    pen_ = from;
    LineTo(to);
  }
  // The pen's rectangle walked along the line, drawn in the pen pattern.
  void LineTo(XNPoint to) override {
    // Integer line stepping: `error` decides at each step whether x, y or both advance. From (0,
    // 0) to (3, 1) it starts at 2 and visits (0, 0), (1, 0), (2, 1) and (3, 1).
    int x0 = pen_.h, y0 = pen_.v;
    const int x1 = to.h, y1 = to.v;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    // The step cap bounds the work for far-off 16-bit coordinates. The pen ends at `to` even when
    // the cap stops the walk.
    for (int steps = 0; steps <= 2 * kPictRasterLimit + 2; ++steps) {
      for (int y = y0; y < y0 + penHeight_; ++y)
        for (int x = x0; x < x0 + penWidth_; ++x) PutPatterned(x, y, penPattern_);
      if (x0 == x1 && y0 == y1) break;
      const int doubled = 2 * error;
      if (doubled >= dy) error += dy, x0 += sx;
      if (doubled <= dx) error += dx, y0 += sy;
    }
    pen_ = to;
  }
  void Text(XNPoint, const uint8_t*, int) override {}

  void Shape(PictShape shape, PictVerb verb, const XNRect& rect, int16_t ovalWidth, int16_t ovalHeight,
             int16_t startAngle, int16_t arcAngle, const XNPattern& fill) override {
    // For a frame, `inner` is the hole left by the pen: a rectangle from 0 to 10 with a pen of 2
    // has its hole from 2 to 8. If the pen is too thick to leave a hole, the whole shape is drawn.
    XNRect inner = rect;
    if (verb == PictVerb::kFrame) {
      inner.left = int16_t(inner.left + penWidth_), inner.right = int16_t(inner.right - penWidth_);
      inner.top = int16_t(inner.top + penHeight_), inner.bottom = int16_t(inner.bottom - penHeight_);
    }
    // Looping over the overlap with the clip keeps a huge rectangle from costing more than the
    // visible pixels.
    const int top = std::max<int>(rect.top, clip_.top), bottom = std::min<int>(rect.bottom, clip_.bottom);
    const int left = std::max<int>(rect.left, clip_.left), right = std::min<int>(rect.right, clip_.right);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        if (!InsideShape(shape, rect, ovalWidth, ovalHeight, x, y)) continue;
        // The wedge is cut from the ring as well, so a framed arc is only its curved band, without
        // lines to the centre.
        if (shape == PictShape::kArc && !InsideWedge(rect, startAngle, arcAngle, x, y)) continue;
        if (verb == PictVerb::kFrame && inner.left < inner.right && inner.top < inner.bottom &&
            InsideShape(shape, inner, ovalWidth - 2 * penWidth_, ovalHeight - 2 * penHeight_, x, y))
          continue;
        Mark(verb, x, y, fill);
      }
  }
  // A polygon's interior by the even-odd rule; framed, its edges in the pen.
  void Polygon(PictVerb verb, const XNRect& box, const std::vector<XNPoint>& points, const XNPattern& fill) override {
    if (points.size() < 2) return;
    // Framing joins consecutive points only and adds no closing edge, unlike the interior test,
    // and it leaves the pen at the last point.
    if (verb == PictVerb::kFrame) {
      pen_ = points.front();
      for (size_t i = 1; i < points.size(); ++i) LineTo(points[i]);
      return;
    }
    const int top = std::max<int>(box.top, clip_.top), bottom = std::min<int>(box.bottom, clip_.bottom);
    const int left = std::max<int>(box.left, clip_.left), right = std::min<int>(box.right, clip_.right);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (InsidePolygon(points, x, y)) Mark(verb, x, y, fill);
  }
  // A region's runs scaled to the destination; framed, the pixels of the
  // region within a pen's reach of its outside.
  void Region(PictVerb verb, const PictRegion& region, const PictScaling& scaling, const XNPattern& fill) override {
    std::vector<XNRect> runs;
    // A rectangular region carries no runs, so its box stands in as the single run.
    if (region.rectangular()) runs.push_back(scaling.Rect(region.box));
    for (const XNRect& run : region.runs) runs.push_back(scaling.Rect(run));
    auto inside = [&runs](int x, int y) {
      for (const XNRect& r : runs)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
      return false;
    };
    const XNRect box = scaling.Rect(region.box);
    const int top = std::max<int>(box.top, clip_.top), bottom = std::min<int>(box.bottom, clip_.bottom);
    const int left = std::max<int>(box.left, clip_.left), right = std::min<int>(box.right, clip_.right);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        if (!inside(x, y)) continue;
        // A pixel is skipped only if the points one pen width to either side and one pen height
        // above and below are all inside. In a region 10 wide with a pen of 1, column 0 is drawn
        // because column -1 is outside.
        if (verb == PictVerb::kFrame && inside(x - penWidth_, y) && inside(x + penWidth_, y) &&
            inside(x, y - penHeight_) && inside(x, y + penHeight_))
          continue;
        Mark(verb, x, y, fill);
      }
  }
  void ShortComment(int16_t) override {}

  void BeginPixels(PictPixelImage& image, const XNRect&) override {
    if (image.pixelMap) return;
    // A plain bitmap's set bits take the fore colour, its clear bits the back.
    image.colors = {back_.blue, back_.green, back_.red, 0, fore_.blue, fore_.green, fore_.red, 0};
    image.colorCount = 2;
  }
  // The method's name hides the type of the same name inside this class, so `struct` is needed to
  // name the type.
  void PixelBand(const PictPixelImage& image, const struct PixelBand& band, bool suppressed) override {
    if (suppressed || !band.visible) return;
    const XNRect& s = band.source;
    const XNRect& d = band.destination;
    const int sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    const int top = std::max<int>(d.top, clip_.top), bottom = std::min<int>(d.bottom, clip_.bottom);
    const int left = std::max<int>(d.left, clip_.left), right = std::min<int>(d.right, clip_.right);
    for (int y = top; y < bottom; ++y) {
      // Measured from the band's own top rather than the clipped one, so clipping does not shift
      // the image. With 4 source rows over 8 destination rows, offset 5 reads row 2. The product
      // of two 16-bit spans can pass 32 bits, hence int64_t.
      const int sy = s.top + int(int64_t(y - d.top) * sh / dh);
      if (sy < 0 || sy >= band.rows) continue;
      const uint8_t* row = band.bits + size_t(sy) * image.dibRowSize;
      for (int x = left; x < right; ++x) {
        const int sx = s.left + int(int64_t(x - d.left) * sw / dw);
        if (sx < 0 || size_t(sx) * size_t(image.bitCount) >= image.dibRowSize * 8) continue;
        Put(x, y, PixelOf(image, row, sx));
      }
    }
  }
  void EndPixels() override {}

 private:
  static Bgr PixelOf(const PictPixelImage& image, const uint8_t* row, int x) {
    if (image.bitCount == 24) return Bgr{row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
    int index = 0;
    if (image.bitCount == 8) index = row[x];
    else if (image.bitCount == 4) index = (row[x / 2] >> (x & 1 ? 0 : 4)) & 0x0F;
    else index = (row[x / 8] >> (7 - (x & 7))) & 1;
    const size_t at = size_t(index) * 4;
    // An index beyond the colour table gives black instead of reading past the table.
    if (at + 2 >= image.colors.size()) return Bgr{0, 0, 0};
    return Bgr{image.colors[at], image.colors[at + 1], image.colors[at + 2]};
  }
  // One pixel of a shape drawn by the verb: the frame and paint in the pen
  // pattern, a fill in its pattern, an erase in the back pattern.
  void Mark(PictVerb verb, int x, int y, const XNPattern& fill) {
    // Ink patterns are opaque: PutPatterned writes the back colour where a bit is clear. Inverting
    // uses neither pattern nor colours, and doing it twice restores the pixel.
    if (verb == PictVerb::kFrame || verb == PictVerb::kPaint) PutPatterned(x, y, penPattern_);
    else if (verb == PictVerb::kFill) PutPatterned(x, y, fill);
    else if (verb == PictVerb::kErase) PutPatterned(x, y, backPattern_);
    else Invert(x, y);
  }
  bool Visible(int x, int y) const { return x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom; }
  void Put(int x, int y, Bgr colour) {
    if (!Visible(x, y)) return;
    uint8_t* p = &raster_->pixels[(size_t(y) * raster_->width + x) * 3];
    p[0] = colour.blue, p[1] = colour.green, p[2] = colour.red;
  }
  void PutPatterned(int x, int y, const XNPattern& pattern) { Put(x, y, PatternBit(pattern, x, y) ? fore_ : back_); }
  void Invert(int x, int y) {
    if (!Visible(x, y)) return;
    uint8_t* p = &raster_->pixels[(size_t(y) * raster_->width + x) * 3];
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(~p[i]);
  }

  // Not owned; the caller's raster must outlive the sink.
  PictRaster* raster_;
  XNRect clip_;
  // Black on white with a solid one-pixel pen holds until the picture sets something else.
  Bgr fore_{0, 0, 0};
  Bgr back_{255, 255, 255};
  XNPattern penPattern_ = kBlack;
  XNPattern backPattern_ = kWhite;
  int penWidth_ = 1, penHeight_ = 1;
  XNPoint pen_{0, 0};
};

}  // namespace

PictStatus RasterizePicture(const uint8_t* data, size_t size, int width, int height, PictRaster* out) {
  // Checked before the buffer is sized, so a refused size allocates nothing and leaves `out`
  // untouched.
  if (width < 1 || height < 1 || width > kPictRasterLimit || height > kPictRasterLimit) return PictStatus::kMalformed;
  out->width = width;
  out->height = height;
  out->pixels.assign(size_t(width) * size_t(height) * 3, 0xFF);
  return RasterizePictureOver(data, size, XNRect{0, 0, int16_t(height), int16_t(width)}, out);
}

PictStatus RasterizePictureOver(const uint8_t* data, size_t size, const XNRect& destination, PictRaster* raster) {
  // The buffer must match its stated sides exactly, since Put computes offsets from the width
  // alone.
  if (raster->width < 1 || raster->height < 1 || raster->width > kPictRasterLimit ||
      raster->height > kPictRasterLimit || raster->pixels.size() != size_t(raster->width) * size_t(raster->height) * 3)
    return PictStatus::kMalformed;
  RasterSink sink(raster);
  return PlayPicture(data, size, destination, sink);
}

}  // namespace toolbox
