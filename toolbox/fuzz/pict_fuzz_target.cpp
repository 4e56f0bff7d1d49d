// Fuzz target of the picture interpreter: plays arbitrary bytes as picture
// data into a sink that reads everything it is handed (band rows, colour
// tables, region runs, text), so that the sanitizers see any read past a
// buffer. Built with libFuzzer when TABULO_FUZZ is on (clang), and always
// linked into a replay program that runs the small committed corpus.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pict_player.h"

namespace {

class TouchingSink : public toolbox::PictSink {
 public:
  unsigned sum = 0;
  int16_t InstalledFontNumber(const uint8_t* name) override { return Touch(name, name[0] + 1u), 2; }
  int16_t SubstitutedFontNumber(const uint8_t* name) override { return Touch(name, name[0] + 1u), 0; }
  bool Clip(const toolbox::PictRegion& region, const toolbox::PictScaling& scaling) override {
    TouchRuns(region, scaling);
    return region.degenerate();
  }
  void ResumeDrawing() override {}
  void OffsetClip(int32_t, int32_t) override {}
  void BackPat(const XNPattern& p) override { Touch(p.pat, 8); }
  void PenPat(const XNPattern& p) override { Touch(p.pat, 8); }
  void TextFont(int16_t) override {}
  void TextFace(uint8_t) override {}
  void TextMode(int16_t) override {}
  void SpaceExtra(int32_t) override {}
  void TextSize(int16_t) override {}
  void PenSize(int16_t, int16_t) override {}
  void PenMode(int16_t) override {}
  void ForeColor(int32_t) override {}
  void BackColor(int32_t) override {}
  void RGBForeColor(const XNRGBColor&) override {}
  void RGBBackColor(const XNRGBColor&) override {}
  void MovePen(XNPoint) override {}
  void Line(XNPoint, XNPoint) override {}
  void LineTo(XNPoint) override {}
  void Text(XNPoint, const uint8_t* text, int count) override { Touch(text, static_cast<size_t>(count)); }
  void Shape(toolbox::PictShape, toolbox::PictVerb, const XNRect&, int16_t, int16_t, int16_t,
             int16_t, const XNPattern& fill) override {
    Touch(fill.pat, 8);
  }
  void Polygon(toolbox::PictVerb, const XNRect&, const std::vector<XNPoint>& points,
               const XNPattern&) override {
    for (const XNPoint& p : points) sum += static_cast<unsigned>(p.h + p.v);
  }
  void Region(toolbox::PictVerb, const toolbox::PictRegion& region,
              const toolbox::PictScaling& scaling, const XNPattern&) override {
    TouchRuns(region, scaling);
  }
  void ShortComment(int16_t) override {}
  void BeginPixels(toolbox::PictPixelImage& image, const XNRect&) override {
    Touch(image.colors.data(), static_cast<size_t>(image.colorCount) * 4);
  }
  void PixelBand(const toolbox::PictPixelImage& image, const toolbox::PixelBand& band, bool) override {
    Touch(band.bits, image.dibRowSize * static_cast<size_t>(band.rows));
  }
  void EndPixels() override {}

 private:
  void Touch(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) sum += data[i];
  }
  void TouchRuns(const toolbox::PictRegion& region, const toolbox::PictScaling& scaling) {
    for (const XNRect& run : region.runs) sum += static_cast<unsigned>(scaling.Rect(run).left);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TouchingSink sink;
  toolbox::PlayPicture(data, size, XNRect{0, 0, 300, 400}, sink);
  return 0;
}
