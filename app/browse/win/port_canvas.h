// The drawing surface of a document window: layout drawing onto the current
// toolbox port (GDI underneath), in the port's local coordinates. Colours
// are drawn as the device shows them: a screen by the system's colour
// display flag; a printed page as its print run says.
#pragma once
#include "draw_canvas.h"
#include "drawing_colours.h"

namespace tabulo::browse {

class PortCanvas : public DrawCanvas {
 public:
  PortCanvas();
  ~PortCanvas() override;
  // The port's device: bit transfers and DIB stretching by its raster
  // caps, and whether it is a printer (port_offscreen.cpp).
  TransferCaps Caps() override;
  std::unique_ptr<Offscreen> MakeOffscreen(int width, int height) override;
  bool PutPixels(const PixelImage& image, int h, int v, const PixelImage* mask) override;
  void FillRect(const PixelRect& r, uint32_t colour) override;
  void FrameRect(const PixelRect& r, int width, uint32_t colour) override;
  void FillOval(const PixelRect& r, uint32_t colour) override;
  void FrameOval(const PixelRect& r, int width, uint32_t colour) override;
  void FillRoundRect(const PixelRect& r, int diameter, uint32_t colour) override;
  void FrameRoundRect(const PixelRect& r, int width, int diameter, uint32_t colour) override;
  void Line(int h1, int v1, int h2, int v2, int width, uint32_t colour) override;
  void LinePattern(int h1, int v1, int h2, int v2, int width, const uint8_t (&pattern)[8], uint32_t colour) override;
  void Text(int h, int baseline, const std::string& text, const TextLook& look, const PixelRect& clip) override;
  // Text turned by a font whose escapement runs the other way round.
  bool TurnsText() override { return true; }
  void TurnedText(int h, int baseline, const std::string& text, const TextLook& look, int angle,
                  const PixelRect& clip) override;
  int TextWidth(const std::string& text, const TextLook& look) override;
  void FontMetrics(const TextLook& look, int* ascent, int* descent) override;
  void Picture(const std::vector<uint8_t>& picture, const PixelRect& destination, const PixelRect& clip,
               const PictureColourRule& colours, PictureDataSource* source) override;
  void PostScriptPicture(const std::string& code, const PixelRect& fitted, const PixelRect& frame) override;
  void SetClip(const PixelRect& r) override;
  void FillPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) override;
  void FillOvalPattern(const PixelRect& r, const uint8_t (&pattern)[8], uint32_t colour) override;
  void FillRoundRectPattern(const PixelRect& r, int diameter, const uint8_t (&pattern)[8], uint32_t colour) override;
  void FrameOvalPattern(const PixelRect& r, int width, const uint8_t (&pattern)[8], uint32_t colour) override;
  void FrameRoundRectPattern(const PixelRect& r, int width, int diameter, const uint8_t (&pattern)[8],
                             uint32_t colour) override;
  bool PalettePattern(int number, uint8_t (&pattern)[8]) override;
  uint32_t GreyTextColour() override;
  // Inverts the pixels of a rectangle (a selected portal row).
  void InvertRect(const PixelRect& r);
  void SetColourMode(ColourMode mode) { mode_ = mode; }
  ColourMode GetColourMode() const { return mode_; }

 private:
  // The port's fore colour for a fill, frame or line; for text.
  void Colour(uint32_t colour);
  // The pen for a patterned frame, and the plain black pen back after it.
  void BeginPatternPen(int width, const uint8_t (&pattern)[8], uint32_t colour);
  static void EndPatternPen();
  void TextColour(uint32_t colour);
  void DeviceForeColour(uint32_t colour);
  ColourMode mode_;
  void Look(const TextLook& look);
  PixelRect clip_;
  PixelRect portClip_;
};

}  // namespace tabulo::browse
