// A drawing surface in memory: 24-bit pixels, drawn by plain scan
// conversion, written out as a PNG file. Offscreen layout pictures (the
// layout picture tool, tests) use it; text is measured by a fixed advance
// and drawn as a bar along its baseline's x-height, enough to see where
// text lies; pictures are played without their text.
#pragma once
#include <string>
#include <vector>

#include "draw_canvas.h"

namespace tabulo::browse {

class RasterCanvas : public DrawCanvas {
 public:
  RasterCanvas(int width, int height, uint32_t background = 0xFFFFFF);
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t Pixel(int h, int v) const;  // 0x00BBGGRR
  // A device that lacks what `caps` leaves out; `offscreens` false: no
  // offscreen surface can be had.
  void SetDevice(const TransferCaps& caps, bool offscreens) {
    caps_ = caps;
    offscreens_ = offscreens;
  }

  TransferCaps Caps() override { return caps_; }
  std::unique_ptr<Offscreen> MakeOffscreen(int width, int height) override;
  bool PutPixels(const PixelImage& image, int h, int v, const PixelImage* mask) override;
  void ReadPixels(PixelImage* image) const;

  void FillRect(const PixelRect& r, uint32_t colour) override;
  void FrameRect(const PixelRect& r, int width, uint32_t colour) override;
  void FillOval(const PixelRect& r, uint32_t colour) override;
  void FrameOval(const PixelRect& r, int width, uint32_t colour) override;
  void FillRoundRect(const PixelRect& r, int diameter, uint32_t colour) override;
  void FrameRoundRect(const PixelRect& r, int width, int diameter, uint32_t colour) override;
  void Line(int h1, int v1, int h2, int v2, int width, uint32_t colour) override;
  void LinePattern(int h1, int v1, int h2, int v2, int width, const uint8_t (&pattern)[8], uint32_t colour) override;
  void Text(int h, int baseline, const std::string& text, const TextLook& look, const PixelRect& clip) override;
  bool TurnsText() override { return true; }
  // Played through the toolbox's picture interpreter and its pixel sink
  // (shapes, polygons, arcs, regions and images; no text, which needs
  // fonts, and the two-colour images' rules left out); a picture that
  // comes from a source is left out.
  void Picture(const std::vector<uint8_t>& picture, const PixelRect& destination, const PixelRect& clip,
               const PictureColourRule& colours, PictureDataSource* source) override;
  void TurnedText(int h, int baseline, const std::string& text, const TextLook& look, int angle,
                  const PixelRect& clip) override;
  int TextWidth(const std::string& text, const TextLook& look) override;
  void FontMetrics(const TextLook& look, int* ascent, int* descent) override;
  void SetClip(const PixelRect& r) override { clip_ = r; }
  void FillPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) override;
  void FillOvalPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) override;
  void FillRoundRectPattern(const PixelRect& r, int diameter, const uint8_t (&pattern)[8], uint32_t colour) override;
  void FrameOvalPattern(const PixelRect& r, int width, const uint8_t (&pattern)[8], uint32_t colour) override;
  void FrameRoundRectPattern(const PixelRect& r, int width, int diameter, const uint8_t (&pattern)[8],
                             uint32_t colour) override;

  bool WritePng(const std::string& path) const;

 private:
  void Plot(int h, int v, uint32_t colour);
  // Whether (h, v) lies in the rounded rectangle of corner diameter d.
  static bool InRound(const PixelRect& r, int d, int h, int v);
  static bool InOval(const PixelRect& r, int h, int v);
  // The pattern's pixels, repeated from the surface's origin, over the
  // points of r that `inside` holds.
  template <typename Inside>
  void FillPatternWhere(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour, Inside inside) {
    const int top = r.top > 0 ? r.top : 0, bottom = r.bottom < height_ ? r.bottom : height_;
    const int left = r.left > 0 ? r.left : 0, right = r.right < width_ ? r.right : width_;
    for (int v = top; v < bottom; ++v)
      for (int h = left; h < right; ++h)
        if (inside(h, v)) Plot(h, v, (pattern[v & 7] >> (7 - (h & 7))) & 1 ? colour : 0xFFFFFF);
  }

  int width_, height_;
  std::vector<uint8_t> pixels_;
  PixelRect clip_;
  TransferCaps caps_{true, true, false};
  bool offscreens_ = true;
};

}  // namespace tabulo::browse
