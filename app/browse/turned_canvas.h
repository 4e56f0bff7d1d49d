// A surface seen through a quarter turn, for text-like objects printed
// rotated: what is drawn in the object's unrotated frame lands turned on
// the surface below, rectangles and points mapped through the rotation's
// transform and text drawn turned by the device itself, so that a printer
// keeps it as text.
#pragma once
#include "draw_canvas.h"
#include "rotation_transform.h"

namespace tabulo::browse {

// Forwards each drawing call to another canvas after mapping its coordinates, so drawing code can
// work in an unturned frame without knowing about the turn. Rectangles go through Map, while
// points are mapped in the line and text methods. Questions about capabilities, fonts, patterns
// and colours go straight to the target. The clip is turned as well, so it keeps matching what is
// drawn inside it.
class TurnedCanvas : public DrawCanvas {
 public:
  // The transform and the angle must describe the same turn: shapes follow the first and glyphs
  // the second, and nothing here compares them.
  TurnedCanvas(DrawCanvas& target, const RotationTransform& forward, int angle)
      : target_(target), forward_(forward), angle_(angle) {}

  TransferCaps Caps() override { return target_.Caps(); }
  void FillRect(const PixelRect& r, uint32_t colour) override { target_.FillRect(Map(r), colour); }
  void FrameRect(const PixelRect& r, int width, uint32_t colour) override { target_.FrameRect(Map(r), width, colour); }
  void FillOval(const PixelRect& r, uint32_t colour) override { target_.FillOval(Map(r), colour); }
  void FrameOval(const PixelRect& r, int width, uint32_t colour) override { target_.FrameOval(Map(r), width, colour); }
  // The corner diameter is passed on unmapped, being a size and not a position.
  void FillRoundRect(const PixelRect& r, int diameter, uint32_t colour) override {
    target_.FillRoundRect(Map(r), diameter, colour);
  }
  void FrameRoundRect(const PixelRect& r, int width, int diameter, uint32_t colour) override {
    target_.FrameRoundRect(Map(r), width, diameter, colour);
  }
  void Line(int h1, int v1, int h2, int v2, int width, uint32_t colour) override;
  void LinePattern(int h1, int v1, int h2, int v2, int width, const uint8_t (&pattern)[8], uint32_t colour) override;
  void Text(int h, int baseline, const std::string& text, const TextLook& look, const PixelRect& clip) override;
  // The width is measured along the baseline, so layout in the unturned frame can use the target's
  // answer as it is.
  int TextWidth(const std::string& text, const TextLook& look) override { return target_.TextWidth(text, look); }
  void FontMetrics(const TextLook& look, int* ascent, int* descent) override {
    target_.FontMetrics(look, ascent, descent);
  }
  // An empty rectangle is passed on unmapped, as Text does with its clip.
  void SetClip(const PixelRect& r) override { target_.SetClip(r.Empty() ? r : Map(r)); }
  void FillPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) override {
    target_.FillPattern(Map(r), pattern, colour);
  }
  void FillOvalPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) override {
    target_.FillOvalPattern(Map(r), pattern, colour);
  }
  void FillRoundRectPattern(const PixelRect& r, int diameter, const uint8_t (&pattern)[8], uint32_t colour) override {
    target_.FillRoundRectPattern(Map(r), diameter, pattern, colour);
  }
  void FrameOvalPattern(const PixelRect& r, int width, const uint8_t (&pattern)[8], uint32_t colour) override {
    target_.FrameOvalPattern(Map(r), width, pattern, colour);
  }
  void FrameRoundRectPattern(const PixelRect& r, int width, int diameter, const uint8_t (&pattern)[8],
                             uint32_t colour) override {
    target_.FrameRoundRectPattern(Map(r), width, diameter, pattern, colour);
  }
  bool PalettePattern(int number, uint8_t (&pattern)[8]) override { return target_.PalettePattern(number, pattern); }
  uint32_t GreyTextColour() override { return target_.GreyTextColour(); }

 private:
  PixelRect Map(const PixelRect& r) const { return MapRectThrough(forward_, r); }

  // Held by reference, not owned: the target must outlive this canvas.
  DrawCanvas& target_;
  // A copy, so the caller's transform need not outlive the constructor call.
  RotationTransform forward_;
  int angle_;
};

}  // namespace tabulo::browse
