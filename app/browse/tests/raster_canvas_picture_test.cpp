// The offscreen surface plays a picture through the toolbox's interpreter:
// the picture's painted halves land in the destination scaled to it, what
// the picture leaves unpainted keeps the surface's colour, and nothing is
// drawn outside the clip or the destination.
#include <gtest/gtest.h>

#include "pict_builder.h"
#include "raster_canvas.h"

namespace tabulo::browse {
namespace {

constexpr uint32_t kGround = 0x00808080, kRed = 0x000000FF, kBlue = 0x00FF0000;  // 0x00BBGGRR

// A 40 x 20 picture: its left quarter red, its right quarter blue, the
// middle left unpainted.
std::vector<uint8_t> QuartersPicture() {
  toolbox_test::Pict p(0, 0, 20, 40);
  p.Version2();
  p.Op(0x0001).W(10).W(0).W(0).W(20).W(40);
  p.Op(0x001A).W(0xFFFF).W(0).W(0);
  p.Op(0x0031).W(0).W(0).W(20).W(10);
  p.Op(0x001A).W(0).W(0).W(0xFFFF);
  p.Op(0x0031).W(0).W(30).W(20).W(40);
  p.Op(0x00FF);
  return p.bytes;
}

TEST(RasterCanvasPicture, ThePictureLandsScaledInItsDestinationOverTheSurface) {
  RasterCanvas canvas(200, 100, kGround);
  // Twice the picture's size at (50, 20); the clip cuts its last 20 columns.
  const PixelRect destination{20, 50, 60, 130}, clip{0, 0, 100, 110};
  canvas.Picture(QuartersPicture(), destination, clip, PictureColourRule(), nullptr);
  struct Case {
    int h, v;
    uint32_t colour;
  } const cases[] = {
      {50, 20, kRed},     {69, 59, kRed},     {70, 40, kGround},   // the red quarter, doubled
      {89, 40, kGround},  {109, 40, kGround},                      // the unpainted middle keeps the ground
      {110, 40, kGround}, {125, 40, kGround},                      // blue, but past the clip
      {49, 40, kGround},  {60, 19, kGround},  {60, 60, kGround},   // outside the destination
  };
  for (const Case& c : cases) EXPECT_EQ(canvas.Pixel(c.h, c.v), c.colour) << c.h << "," << c.v;
  // Without the clip the blue quarter shows.
  RasterCanvas whole(200, 100, kGround);
  whole.Picture(QuartersPicture(), destination, PixelRect{0, 0, 100, 200}, PictureColourRule(), nullptr);
  EXPECT_EQ(whole.Pixel(110, 40), kBlue);
  EXPECT_EQ(whole.Pixel(129, 59), kBlue);
  EXPECT_EQ(whole.Pixel(130, 40), kGround);
}

}  // namespace
}  // namespace tabulo::browse
