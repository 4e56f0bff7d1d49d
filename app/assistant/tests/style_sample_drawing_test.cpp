// The style page's sample painted onto a raster in memory, pixel by pixel
// against the fills' patterns as 8 x 8 bits (rows from the top, the high
// bit leftmost, set bits in the fill's colour, the others white): the
// standard greys (6, 7, 8), solid (2) and a pattern of the palette (index
// n takes the palette's pattern n - 1), across the header, body and footer
// bands and the body's field; an embossed field has white upper and left
// edges and dark grey lower and right ones, an engraved one the reverse; a
// field with a drop shadow gives up 3 pixels at its right and bottom to a
// grey shadow below and right of it; a field's border on the sides it has.
#include <gtest/gtest.h>

#include <cstdint>

#include "raster_canvas.h"
#include "style_sample.h"
#include "style_sample_drawing.h"

namespace tabulo::assistant {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// A palette with one pattern: number 11 (index 12), diagonal stripes.
constexpr uint8_t kStripes[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

bool Palette(int number, uint8_t (&rows)[8]) {
  if (number != 11) return false;
  for (int i = 0; i < 8; ++i) rows[i] = kStripes[i];
  return true;
}

FillEffect Fill(uint8_t pattern, uint32_t rgb, uint8_t effect = 0) {
  FillEffect fill{};
  fill.pattern = pattern;
  fill.width = effect;
  fill.colour[0] = uint8_t(rgb >> 16);
  fill.colour[1] = uint8_t(rgb >> 8);
  fill.colour[2] = uint8_t(rgb);
  return fill;
}

uint32_t Bgr(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16); }

// The pixels of `rect` against the pattern's bits; the first one that differs, or none.
std::string Differs(const browse::RasterCanvas& canvas, const SampleRect& rect, const uint8_t (&rows)[8],
                    uint32_t colour) {
  for (int v = rect.top; v < rect.bottom; ++v)
    for (int h = rect.left; h < rect.right; ++h) {
      const uint32_t want = (rows[v & 7] >> (7 - (h & 7))) & 1 ? colour : kWhite;
      if (canvas.Pixel(h, v) != want)
        return "at " + std::to_string(h) + "," + std::to_string(v) + ": " + std::to_string(canvas.Pixel(h, v));
    }
  return "";
}

SampleRect Inside(const SampleRect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

TEST(StyleSampleDrawing, FillsShowTheirPatternsBitForBit) {
  const struct {
    uint8_t pattern;
    uint8_t rows[8];
  } cases[] = {
      {2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {6, {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}},
      {7, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
      {8, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
      {12, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
  };
  for (const auto& c : cases) {
    ThemeSummary summary;
    summary.headerFill = Fill(c.pattern, 0x1F3F7F);
    summary.bodyFill = Fill(c.pattern, 0x2F6F2F);
    summary.footerFill = Fill(c.pattern, 0x7F1F1F);
    summary.bodyField.fill = Fill(c.pattern, 0x00007F);
    summary.bodyLabel.fill = Fill(1, 0);
    summary.headerText.fill = Fill(1, 0);
    summary.footerText.fill = Fill(1, 0);
    const StyleSample sample = LayOutStyleSample({0, 0, 220, 200}, summary);
    browse::RasterCanvas canvas(220, 200, 0x123456);
    DrawStyleSample(canvas, sample, Palette);
    const uint32_t bands[3] = {0x1F3F7F, 0x2F6F2F, 0x7F1F1F};
    for (int band = 0; band < 3; ++band) {
      // The band's right part, which no sample object covers.
      SampleRect free = sample.bands[size_t(band)].rect;
      free.left = 200;
      EXPECT_EQ(Differs(canvas, free, c.rows, Bgr(bands[band])), "") << "pattern " << int(c.pattern) << " band " << band;
    }
    const SampleObject& field = sample.objects[kSampleBodyField];
    EXPECT_EQ(Differs(canvas, Inside(field.inner, 1), c.rows, Bgr(0x00007F)), "") << "pattern " << int(c.pattern);
  }
}

TEST(StyleSampleDrawing, EffectsEdgeOrShadowTheField) {
  const struct {
    uint8_t effect;
    uint32_t upperLeft, lowerRight;
  } cases[] = {{1, 0xFFFFFF, 0x404040}, {2, 0x404040, 0xFFFFFF}};
  for (const auto& c : cases) {
    ThemeSummary summary;
    summary.bodyField.fill = Fill(2, 0xC0C0C0, c.effect);
    const StyleSample sample = LayOutStyleSample({0, 0, 220, 200}, summary);
    browse::RasterCanvas canvas(220, 200);
    DrawStyleSample(canvas, sample, Palette);
    const SampleRect r = sample.objects[kSampleBodyField].inner;
    const int midH = (r.left + r.right) / 2, midV = (r.top + r.bottom) / 2;
    EXPECT_EQ(canvas.Pixel(midH, r.top), c.upperLeft) << int(c.effect);
    EXPECT_EQ(canvas.Pixel(r.left, midV), c.upperLeft) << int(c.effect);
    EXPECT_EQ(canvas.Pixel(midH, r.bottom - 1), c.lowerRight) << int(c.effect);
    EXPECT_EQ(canvas.Pixel(r.right - 1, midV), c.lowerRight) << int(c.effect);
    EXPECT_EQ(canvas.Pixel(midH, midV), 0xC0C0C0u) << int(c.effect);
  }
  // A drop shadow: the fill 3 short at the right and bottom, grey beyond it.
  ThemeSummary summary;
  summary.bodyField.fill = Fill(2, 0x00007F, 4);
  const StyleSample sample = LayOutStyleSample({0, 0, 220, 200}, summary);
  browse::RasterCanvas canvas(220, 200);
  DrawStyleSample(canvas, sample, Palette);
  const SampleRect r = sample.objects[kSampleBodyField].inner;
  const int midV = (r.top + r.bottom) / 2;
  EXPECT_EQ(canvas.Pixel(r.right - 4, midV), Bgr(0x00007F));
  EXPECT_EQ(canvas.Pixel(r.right - 2, midV), 0x808080u);
  EXPECT_EQ(canvas.Pixel((r.left + r.right) / 2, r.bottom - 2), 0x808080u);
}

TEST(StyleSampleDrawing, AFieldsBorderOnItsSides) {
  ThemeSummary summary;
  summary.bodyField.fill = Fill(2, 0xFFFFFF);
  summary.bodyField.border = Fill(2, 0x8497B0);
  summary.bodyField.sides = 0x04 | 0x08;  // bottom and right
  const StyleSample sample = LayOutStyleSample({0, 0, 220, 200}, summary);
  browse::RasterCanvas canvas(220, 200);
  DrawStyleSample(canvas, sample, Palette);
  const SampleRect r = sample.objects[kSampleBodyField].inner;
  const int midH = (r.left + r.right) / 2, midV = (r.top + r.bottom) / 2;
  EXPECT_EQ(canvas.Pixel(midH, r.bottom - 1), Bgr(0x8497B0));
  EXPECT_EQ(canvas.Pixel(r.right - 1, midV), Bgr(0x8497B0));
  EXPECT_EQ(canvas.Pixel(midH, r.top), kWhite);
  EXPECT_EQ(canvas.Pixel(r.left, midV), kWhite);
}

}  // namespace
}  // namespace tabulo::assistant
