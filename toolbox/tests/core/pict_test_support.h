// Test support for the picture interpreter: a sink that records every call as
// a line of text and paints bit images into an RGB canvas, and file helpers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pict_player.h"

namespace toolbox_test {

std::vector<uint8_t> ReadFileBytes(const std::string& path);

// A binary PPM (P6, maxval 255): width, height and RGB bytes. False when the
// file is not one.
bool ReadPpm(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb);

class RecordingSink : public toolbox::PictSink {
 public:
  RecordingSink(int canvasWidth = 0, int canvasHeight = 0);

  std::vector<std::string> calls;
  std::vector<uint8_t> canvas;  // RGB, white at start
  int canvasWidth;
  int canvasHeight;
  // Local numbers InstalledFontNumber answers by name; others give 0.
  std::vector<std::pair<std::string, int16_t>> installed;
  bool clipSuppresses = false;

  int16_t InstalledFontNumber(const uint8_t* name) override;
  int16_t SubstitutedFontNumber(const uint8_t* name) override;
  bool Clip(const toolbox::PictRegion& region, const toolbox::PictScaling& scaling) override;
  void ResumeDrawing() override;
  void OffsetClip(int32_t dh, int32_t dv) override;
  void BackPat(const XNPattern& pattern) override;
  void PenPat(const XNPattern& pattern) override;
  void TextFont(int16_t localNumber) override;
  void TextFace(uint8_t face) override;
  void TextMode(int16_t mode) override;
  void SpaceExtra(int32_t extra) override;
  void TextSize(int16_t size) override;
  void PenSize(int16_t width, int16_t height) override;
  void PenMode(int16_t mode) override;
  void ForeColor(int32_t color) override;
  void BackColor(int32_t color) override;
  void RGBForeColor(const XNRGBColor& color) override;
  void RGBBackColor(const XNRGBColor& color) override;
  void MovePen(XNPoint to) override;
  void Line(XNPoint from, XNPoint to) override;
  void LineTo(XNPoint to) override;
  void Text(XNPoint at, const uint8_t* text, int count) override;
  void Shape(toolbox::PictShape shape, toolbox::PictVerb verb, const XNRect& rect,
             int16_t ovalWidth, int16_t ovalHeight, int16_t startAngle, int16_t arcAngle,
             const XNPattern& fill) override;
  void Polygon(toolbox::PictVerb verb, const XNRect& box, const std::vector<XNPoint>& points,
               const XNPattern& fill) override;
  void Region(toolbox::PictVerb verb, const toolbox::PictRegion& region,
              const toolbox::PictScaling& scaling, const XNPattern& fill) override;
  void ShortComment(int16_t kind) override;
  void BeginPixels(toolbox::PictPixelImage& image, const XNRect& destination) override;
  void PixelBand(const toolbox::PictPixelImage& image, const toolbox::PixelBand& band,
                 bool suppressed) override;
  void EndPixels() override;

 private:
  void Add(const std::string& line) { calls.push_back(line); }
};

std::string RectText(const XNRect& r);  // "l,t,r,b"

}  // namespace toolbox_test
