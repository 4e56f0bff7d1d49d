// Pictures rasterised without a drawing platform: pictures ImageMagick and
// netpbm wrote from PPM files come back as exactly those pixels; shapes in
// RGB colours land on the pixels their rectangles, ovals and frames cover;
// a picture scaled to half its frame halves its shapes; a polygon, an arc
// and a region fall on the pixels ImageMagick's drawing of the same shapes
// gives (make_pict_shapes.py); sizes outside the limit are refused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pict_builder.h"
#include "pict_raster.h"
#include "pict_test_support.h"

namespace {

using toolbox::PictRaster;
using toolbox::PictStatus;
using toolbox_test::Pict;

// The red, green, blue of a pixel (the raster stores blue first).
std::vector<int> Rgb(const PictRaster& raster, int x, int y) {
  const uint8_t* p = &raster.pixels[(size_t(y) * raster.width + x) * 3];
  return {p[2], p[1], p[0]};
}

TEST(PictRaster, PicturesOfOtherWritersGiveTheirPixels) {
  for (const std::string name : {"stripes_37x23.netpbm", "wide_300x4.netpbm", "stripes_37x23.magick",
                                 "wide_300x4.magick", "true_70x9.magick"}) {
    const std::string stem = name.substr(0, name.find('.'));
    const std::string dir = std::string(TABULO_TEST_DATA_DIR) + "/pict/";
    int width = 0, height = 0;
    std::vector<uint8_t> expected;  // red, green, blue
    ASSERT_TRUE(toolbox_test::ReadPpm(dir + stem + ".ppm", &width, &height, &expected));
    const std::vector<uint8_t> file = toolbox_test::ReadFileBytes(dir + name + ".pict");
    ASSERT_GT(file.size(), 512u);
    PictRaster raster;
    ASSERT_EQ(toolbox::RasterizePicture(file.data() + 512, file.size() - 512, width, height, &raster),
              PictStatus::kOk)
        << name;
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
          differing += Rgb(raster, x, y)[c] != expected[(size_t(y) * width + x) * 3 + c];
    EXPECT_EQ(differing, 0) << name;
  }
}

// A 40 x 20 picture: a red painted rectangle, a blue oval, a framed green
// rectangle with a pen of 2.
std::vector<uint8_t> ShapesPicture() {
  Pict p(0, 0, 20, 40);
  p.Version2();
  p.Op(0x0001).W(10).W(0).W(0).W(20).W(40);
  p.Op(0x001A).W(0xFFFF).W(0).W(0);
  p.Op(0x0031).W(2).W(2).W(8).W(12);      // paintRect t l b r
  p.Op(0x001A).W(0).W(0).W(0xFFFF);
  p.Op(0x0051).W(0).W(20).W(20).W(40);    // paintOval
  p.Op(0x001A).W(0).W(0xFFFF).W(0);
  p.Op(0x0007).W(2).W(2);                 // pen size
  p.Op(0x0030).W(10).W(0).W(20).W(10);    // frameRect
  p.Op(0x00FF);
  return p.bytes;
}

TEST(PictRaster, ShapesLandOnTheirPixels) {
  const std::vector<uint8_t> bytes = ShapesPicture();
  PictRaster raster;
  ASSERT_EQ(toolbox::RasterizePicture(bytes.data(), bytes.size(), 40, 20, &raster), PictStatus::kOk);
  const std::vector<int> red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, white{255, 255, 255};
  struct Case {
    int x, y;
    std::vector<int> rgb;
  } cases[] = {
      {2, 2, red},     {11, 7, red},   {12, 7, white}, {1, 2, white},   // the rectangle's edges
      {30, 10, blue},  {20, 0, white}, {39, 19, white}, {21, 10, blue}, // the oval, not its box corners
      {0, 10, green},  {1, 15, green}, {9, 19, green}, {5, 15, white},  // the frame, its inside empty
      {15, 15, white},
  };
  for (const Case& c : cases) EXPECT_EQ(Rgb(raster, c.x, c.y), c.rgb) << c.x << "," << c.y;
}

TEST(PictRaster, AHalfSizeRasterHalvesTheShapes) {
  const std::vector<uint8_t> bytes = ShapesPicture();
  PictRaster raster;
  ASSERT_EQ(toolbox::RasterizePicture(bytes.data(), bytes.size(), 20, 10, &raster), PictStatus::kOk);
  EXPECT_EQ(Rgb(raster, 1, 1), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(Rgb(raster, 5, 3), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(Rgb(raster, 6, 3), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(Rgb(raster, 15, 5), (std::vector<int>{0, 0, 255}));
}

// Every pixel whose neighbours all hold its colour in ImageMagick's drawing
// has that colour in ours; the edges, where rasterisers round differently,
// are left out. Each colour must be met often, so an empty or shifted
// drawing fails.
TEST(PictRaster, PolygonArcAndRegionMatchImageMagicksDrawing) {
  const std::string dir = std::string(TABULO_TEST_DATA_DIR) + "/pict/";
  int width = 0, height = 0;
  std::vector<uint8_t> expected;
  ASSERT_TRUE(toolbox_test::ReadPpm(dir + "shapes_96x64.ppm", &width, &height, &expected));
  const std::vector<uint8_t> file = toolbox_test::ReadFileBytes(dir + "shapes_96x64.pict");
  ASSERT_GT(file.size(), 512u);
  PictRaster raster;
  ASSERT_EQ(toolbox::RasterizePicture(file.data() + 512, file.size() - 512, width, height, &raster), PictStatus::kOk);
  auto at = [&](int x, int y) {
    const uint8_t* p = &expected[(size_t(y) * width + x) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  std::map<std::vector<int>, int> compared;
  int wrong = 0;
  for (int y = 1; y + 1 < height; ++y)
    for (int x = 1; x + 1 < width; ++x) {
      const std::vector<int> colour = at(x, y);
      bool uniform = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) uniform = uniform && at(x + dx, y + dy) == colour;
      if (!uniform) continue;
      ++compared[colour];
      if (Rgb(raster, x, y) != colour && ++wrong <= 5)
        ADD_FAILURE() << x << "," << y << " is not ImageMagick's " << colour[0] << "," << colour[1] << ","
                      << colour[2];
    }
  EXPECT_EQ(wrong, 0);
  // The polygon, the arc, the region and the ground (the erased rectangle among it).
  for (const std::vector<int>& colour : {std::vector<int>{255, 0, 0}, std::vector<int>{0, 0, 255},
                                         std::vector<int>{0, 160, 0}, std::vector<int>{255, 255, 255}})
    EXPECT_GT(compared[colour], 300) << colour[0] << "," << colour[1] << "," << colour[2];
}

TEST(PictRaster, SizesOutsideTheLimitAndDamagedPicturesAreRefused) {
  const std::vector<uint8_t> bytes = ShapesPicture();
  PictRaster raster;
  EXPECT_EQ(toolbox::RasterizePicture(bytes.data(), bytes.size(), 0, 10, &raster), PictStatus::kMalformed);
  EXPECT_EQ(toolbox::RasterizePicture(bytes.data(), bytes.size(), toolbox::kPictRasterLimit + 1, 10, &raster),
            PictStatus::kMalformed);
  EXPECT_EQ(toolbox::RasterizePicture(bytes.data(), 30, 40, 20, &raster), PictStatus::kTruncated);
}

}  // namespace
