// Scan conversion into a pixel buffer and the PNG writer.
#include "raster_canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pict_raster.h"
#include "rotation_transform.h"

namespace tabulo::browse {
namespace {

// Draws shapes, text bars and pictures into rows of three-byte pixels and saves them as an
// uncompressed PNG. The fill and frame methods walk a rectangle, ask InOval or InRound about each
// point where the shape is curved, and pass the points that belong to Plot, which tests the
// surface's bounds and clip_. Lines and text are built from small rectangles that take the same
// path. Picture works on pixels_ directly, so it applies the clips itself before it starts.
// WritePng wraps the rows in a zlib stream and writes it through the chunk helpers.
uint32_t Crc(const uint8_t* data, size_t length, uint32_t crc = 0xFFFFFFFF) {
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc;
}

// Highest byte first, the order PNG uses for lengths, sizes and checksums and zlib for its closing
// sum.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data, so both are
// joined before Crc runs. Crc returns its register uninverted; the final inversion is done here.
// The type must have four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  Put32(out, Crc(typed.data(), typed.size()) ^ 0xFFFFFFFF);
}

}  // namespace

RasterCanvas::RasterCanvas(int width, int height, uint32_t background)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(size_t(width_) * height_ * 3) {
  // The lowest byte of a colour is red and is stored first, so pixels_ already has PNG's order of
  // red, green, blue.
  for (size_t i = 0; i < pixels_.size(); i += 3) {
    pixels_[i] = uint8_t(background);
    pixels_[i + 1] = uint8_t(background >> 8);
    pixels_[i + 2] = uint8_t(background >> 16);
  }
}

// Outside the surface the answer is 0, the same as a black pixel. The clip has no effect on
// reading.
uint32_t RasterCanvas::Pixel(int h, int v) const {
  if (h < 0 || v < 0 || h >= width_ || v >= height_) return 0;
  const uint8_t* p = &pixels_[(size_t(v) * width_ + h) * 3];
  return uint32_t(p[0]) | p[1] << 8 | p[2] << 16;
}

void RasterCanvas::Plot(int h, int v, uint32_t colour) {
  if (h < 0 || v < 0 || h >= width_ || v >= height_) return;
  // An empty clip_ means no clip at all, not that nothing may be drawn. Callers that compute a
  // clip must therefore stop by themselves when it comes out empty.
  if (!clip_.Empty() && (h < clip_.left || h >= clip_.right || v < clip_.top || v >= clip_.bottom)) return;
  uint8_t* p = &pixels_[(size_t(v) * width_ + h) * 3];
  p[0] = uint8_t(colour);
  p[1] = uint8_t(colour >> 8);
  p[2] = uint8_t(colour >> 16);
}

namespace {

// Owns its canvas; canvas_ stays reachable so that MakeOffscreen can pass on the device settings.
class RasterOffscreen : public Offscreen {
 public:
  RasterOffscreen(int width, int height) : canvas_(width, height) {}
  DrawCanvas& Canvas() override { return canvas_; }
  bool ReadPixels(PixelImage* image) override {
    canvas_.ReadPixels(image);
    return true;
  }
  RasterCanvas canvas_;
};

}  // namespace

std::unique_ptr<Offscreen> RasterCanvas::MakeOffscreen(int width, int height) {
  // The size is tested here because the constructor would turn zero or less into a surface one
  // pixel wide or high.
  if (!offscreens_ || width <= 0 || height <= 0) return nullptr;
  auto offscreen = std::make_unique<RasterOffscreen>(width, height);
  offscreen->canvas_.SetDevice(caps_, offscreens_);
  return offscreen;
}

void RasterCanvas::ReadPixels(PixelImage* image) const {
  image->width = width_;
  image->height = height_;
  image->pixels.resize(size_t(width_) * height_);
  for (int v = 0; v < height_; ++v)
    for (int h = 0; h < width_; ++h) image->pixels[size_t(v) * width_ + h] = Pixel(h, v);
}

bool RasterCanvas::PutPixels(const PixelImage& image, int h, int v, const PixelImage* mask) {
  // All refusals come before the first pixel is drawn, so false means the surface is unchanged.
  if (!caps_.bitTransfers || image.pixels.size() != size_t(image.width) * image.height) return false;
  if (mask != nullptr && (mask->width != image.width || mask->height != image.height)) return false;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const size_t at = size_t(y) * image.width + x;
      uint32_t colour = image.pixels[at];
      // The mask says which bits of the surface survive, then the image is laid over them. Mask
      // 0xFFFFFF with image 0 keeps the surface; mask 0 puts the image's colour in its place.
      if (mask != nullptr) colour = (Pixel(h + x, v + y) & mask->pixels[at]) | colour;
      Plot(h + x, v + y, colour & 0xFFFFFF);
    }
  }
  return true;
}

void RasterCanvas::FillRect(const PixelRect& r, uint32_t colour) {
  // Cut to the surface first, so a rectangle far larger than the canvas costs no useless steps.
  int top = std::max(r.top, 0), bottom = std::min(r.bottom, height_);
  int left = std::max(r.left, 0), right = std::min(r.right, width_);
  for (int v = top; v < bottom; ++v)
    for (int h = left; h < right; ++h) Plot(h, v, colour);
}

// Clear bits of the pattern are painted white, so what lay beneath is covered too.
void RasterCanvas::FillPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) {
  FillPatternWhere(r, pattern, colour, [](int, int) { return true; });
}

void RasterCanvas::FillOvalPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) {
  FillPatternWhere(r, pattern, colour, [&](int h, int v) { return InOval(r, h, v); });
}

void RasterCanvas::FrameOvalPattern(const PixelRect& r, int w, const uint8_t (&pattern)[8], uint32_t colour) {
  // When w uses up the whole shape, the inner rectangle is empty and holds no point, so the frame
  // becomes a solid oval.
  const PixelRect inner{r.top + w, r.left + w, r.bottom - w, r.right - w};
  FillPatternWhere(r, pattern, colour, [&](int h, int v) { return InOval(r, h, v) && !InOval(inner, h, v); });
}

void RasterCanvas::FrameRoundRectPattern(const PixelRect& r, int w, int d, const uint8_t (&pattern)[8],
                                         uint32_t colour) {
  const PixelRect inner{r.top + w, r.left + w, r.bottom - w, r.right - w};
  FillPatternWhere(r, pattern, colour, [&](int h, int v) {
    // The inner corner shrinks with the inset to keep the ring even: diameter 20 and width 3 give
    // radius 10 outside and 7 inside around the same centre.
    return InRound(r, d, h, v) && !InRound(inner, std::max(d - 2 * w, 0), h, v);
  });
}

void RasterCanvas::FillRoundRectPattern(const PixelRect& r, int diameter, const uint8_t (&pattern)[8],
                                        uint32_t colour) {
  FillPatternWhere(r, pattern, colour, [&](int h, int v) { return InRound(r, diameter, h, v); });
}

void RasterCanvas::FrameRect(const PixelRect& r, int w, uint32_t colour) {
  // Each band is held within the rectangle, so a width above its height or breadth fills it
  // without spilling over the edges.
  FillRect(PixelRect{r.top, r.left, std::min(r.top + w, r.bottom), r.right}, colour);
  FillRect(PixelRect{std::max(r.bottom - w, r.top), r.left, r.bottom, r.right}, colour);
  FillRect(PixelRect{r.top, r.left, r.bottom, std::min(r.left + w, r.right)}, colour);
  FillRect(PixelRect{r.top, std::max(r.right - w, r.left), r.bottom, r.right}, colour);
}

bool RasterCanvas::InOval(const PixelRect& r, int h, int v) {
  double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
  if (a <= 0 || b <= 0) return false;
  // Tests the pixel's centre, scaled to a unit circle. In a 4 by 4 rectangle the corner pixel
  // gives 0.5625 + 0.5625 = 1.125 and is out; its right neighbour gives 0.0625 + 0.5625 = 0.625
  // and is in.
  double x = (h + 0.5 - r.left - a) / a, y = (v + 0.5 - r.top - b) / b;
  return x * x + y * y <= 1.0;
}

bool RasterCanvas::InRound(const PixelRect& r, int d, int h, int v) {
  if (h < r.left || h >= r.right || v < r.top || v >= r.bottom) return false;
  // The radius is limited to half of either side, so opposite corners cannot overlap.
  int radius = std::min({d / 2, (r.right - r.left) / 2, (r.bottom - r.top) / 2});
  if (radius <= 0) return true;
  // Finds the nearest corner centre; a point between the corners in either direction keeps its own
  // coordinate and is inside at once. In a 10 by 10 square with d = 8, pixel (0, 0) lies 3.5 from
  // centre 4 both ways: 24.5 is above 16, so it is out, while (1, 1) gives 12.5 and is in.
  int cx = h < r.left + radius ? r.left + radius : h >= r.right - radius ? r.right - radius : h;
  int cy = v < r.top + radius ? r.top + radius : v >= r.bottom - radius ? r.bottom - radius : v;
  if (cx == h || cy == v) return true;
  double x = h + 0.5 - cx, y = v + 0.5 - cy;
  return x * x + y * y <= double(radius) * radius;
}

void RasterCanvas::FillOval(const PixelRect& r, uint32_t colour) {
  for (int v = r.top; v < r.bottom; ++v)
    for (int h = r.left; h < r.right; ++h)
      if (InOval(r, h, v)) Plot(h, v, colour);
}

void RasterCanvas::FrameOval(const PixelRect& r, int w, uint32_t colour) {
  PixelRect inner{r.top + w, r.left + w, r.bottom - w, r.right - w};
  for (int v = r.top; v < r.bottom; ++v)
    for (int h = r.left; h < r.right; ++h)
      if (InOval(r, h, v) && !InOval(inner, h, v)) Plot(h, v, colour);
}

void RasterCanvas::FillRoundRect(const PixelRect& r, int d, uint32_t colour) {
  for (int v = r.top; v < r.bottom; ++v)
    for (int h = r.left; h < r.right; ++h)
      if (InRound(r, d, h, v)) Plot(h, v, colour);
}

void RasterCanvas::FrameRoundRect(const PixelRect& r, int w, int d, uint32_t colour) {
  PixelRect inner{r.top + w, r.left + w, r.bottom - w, r.right - w};
  for (int v = r.top; v < r.bottom; ++v)
    for (int h = r.left; h < r.right; ++h)
      if (InRound(r, d, h, v) && !InRound(inner, std::max(d - 2 * w, 0), h, v)) Plot(h, v, colour);
}

namespace {

// The pen's square at each pixel step from (h1, v1) to (h2, v2), given to `paint`.
template <typename Paint>
void SweepPen(int h1, int v1, int h2, int v2, int w, Paint paint) {
  // As many steps as the longer direction has pixels, so neighbouring squares are at most one
  // pixel apart and leave no gap. From (0, 0) to (4, 2) the squares start at (0, 0), (1, 0), (2,
  // 1), (3, 1) and (4, 2). Equal ends give zero steps and one square, without a division.
  int steps = std::max(std::abs(h2 - h1), std::abs(v2 - v1));
  for (int i = 0; i <= steps; ++i) {
    int h = steps ? h1 + (h2 - h1) * i / steps : h1, v = steps ? v1 + (v2 - v1) * i / steps : v1;
    paint(PixelRect{v, h, v + w, h + w});
  }
}

}  // namespace

void RasterCanvas::Line(int h1, int v1, int h2, int v2, int w, uint32_t colour) {
  SweepPen(h1, v1, h2, v2, w, [&](const PixelRect& square) { FillRect(square, colour); });
}

// The squares overlap, but the pattern is fixed to the surface, so a pixel painted twice gets the
// same value.
void RasterCanvas::LinePattern(int h1, int v1, int h2, int v2, int w, const uint8_t (&pattern)[8], uint32_t colour) {
  SweepPen(h1, v1, h2, v2, w, [&](const PixelRect& square) { FillPattern(square, pattern, colour); });
}

void RasterCanvas::Text(int h, int baseline, const std::string& text, const TextLook& look, const PixelRect& clip) {
  TurnedText(h, baseline, text, look, 0, clip);
}

void RasterCanvas::TurnedText(int h, int baseline, const std::string& text, const TextLook& look, int angle,
                              const PixelRect& clip) {
  PixelRect saved = clip_;
  // The clip for this text replaces the canvas's own until the end. If the two do not meet,
  // nothing may be drawn, since Plot would take the empty result as no clip.
  clip_ = saved.Empty() ? clip : Intersect(saved, clip);
  if (!clip_.Empty()) {
    const RotationTransform turn = TurnAbout(angle, PixelPoint{h, baseline});
    int xHeight = std::max(look.size / 2, 1);
    // Must stay equal to the step in TextWidth, or measured and drawn text part. At size 12 each
    // byte takes 6 pixels: a bar of 5 and a gap of 1.
    int advance = std::max(look.size / 2, 1);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] != ' ')
        FillRect(MapRectThrough(turn, PixelRect{baseline - xHeight, h + int(i) * advance, baseline,
                                                h + int(i + 1) * advance - 1}),
                 look.colour);
  }
  clip_ = saved;
}

int RasterCanvas::TextWidth(const std::string& text, const TextLook& look) {
  return int(text.size()) * std::max(look.size / 2, 1);
}

void RasterCanvas::FontMetrics(const TextLook& look, int* ascent, int* descent) {
  *ascent = look.size * 3 / 4;
  *descent = look.size - *ascent;
}

bool RasterCanvas::WritePng(const std::string& path) const {
  std::vector<uint8_t> raw;
  for (int v = 0; v < height_; ++v) {
    // Each row starts with its filter byte; 0 means the bytes follow unfiltered.
    raw.push_back(0);
    raw.insert(raw.end(), pixels_.begin() + size_t(v) * width_ * 3, pixels_.begin() + size_t(v + 1) * width_ * 3);
  }
  // Deflate with stored blocks: no compression, a valid stream.
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    // A stored block's length has 16 bits, hence the cut at 65535. For 70000 bytes the blocks hold
    // 65535 and 4465, and just the second carries the last-block flag.
    size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n >= raw.size() ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    // The length is repeated with its bits inverted, low byte first: 4465 is 0x1171, written 71 11
    // 8E EE.
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    if (n == 0) break;
  }
  // Adler-32 over the rows before they were cut into blocks; zlib readers check it at the stream's
  // end.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, b << 16 | a);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  Put32(header, uint32_t(width_));
  Put32(header, uint32_t(height_));
  // Eight bits a channel, colour type 2 for red, green and blue, then the standard compression and
  // filter methods and no interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // The file is closed even after a short write, and a failure while closing counts as well, since
  // buffered bytes may be written just then.
  return std::fclose(file) == 0 && ok;
}

void RasterCanvas::Picture(const std::vector<uint8_t>& picture, const PixelRect& destination, const PixelRect& clip,
                           const PictureColourRule&, PictureDataSource* source) {
  if (source != nullptr || picture.empty()) return;
  PixelRect shown = Intersect(Intersect(destination, clip), PixelRect{0, 0, height_, width_});
  // Intersecting with an empty clip_ would leave nothing, though it stands for no clip.
  if (!clip_.Empty()) shown = Intersect(shown, clip_);
  if (shown.Empty()) return;
  // The part of the surface shown, played over in the interpreter's order of
  // colours (blue first) with the destination moved to its corner.
  toolbox::PictRaster part;
  part.width = shown.right - shown.left;
  part.height = shown.bottom - shown.top;
  if (part.width > toolbox::kPictRasterLimit || part.height > toolbox::kPictRasterLimit) return;
  const int dh = destination.left - shown.left, dv = destination.top - shown.top;
  // XNRect holds 16-bit coordinates; a destination beyond them would wrap in the casts below, so
  // the picture is left out.
  const auto fits = [](int n) { return n >= -32768 && n <= 32767; };
  if (!fits(dh) || !fits(dv) || !fits(destination.right - shown.left) || !fits(destination.bottom - shown.top)) return;
  part.pixels.resize(size_t(part.width) * size_t(part.height) * 3);
  const auto each = [&](auto step) {
    for (int v = 0; v < part.height; ++v)
      for (int h = 0; h < part.width; ++h)
        step(&pixels_[(size_t(v + shown.top) * width_ + size_t(h + shown.left)) * 3],
             &part.pixels[(size_t(v) * part.width + size_t(h)) * 3]);
  };
  // The surface is copied in first, so pixels the picture does not touch return unchanged.
  each([](const uint8_t* surface, uint8_t* played) { played[0] = surface[2], played[1] = surface[1], played[2] = surface[0]; });
  const XNRect into{int16_t(dv), int16_t(dh), int16_t(destination.bottom - shown.top),
                    int16_t(destination.right - shown.left)};
  // A damaged picture keeps what it drew before the damage.
  static_cast<void>(toolbox::RasterizePictureOver(picture.data(), picture.size(), into, &part));
  each([](uint8_t* surface, const uint8_t* played) { surface[0] = played[2], surface[1] = played[1], surface[2] = played[0]; });
}

}  // namespace tabulo::browse
