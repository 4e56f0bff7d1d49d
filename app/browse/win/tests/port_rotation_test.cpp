// Rotated fields, texts and pictures drawn by the port canvas onto a 32-bit
// memory port: each goes through an offscreen DIB section of its own, is
// turned and put back with no alert. A turn moves pixels and never changes
// them, so the turned rectangle of a filled object holds exactly the
// colours, pixel for pixel counted, of the same object drawn unrotated; an
// unfilled field lets the grey below show through. With
// TABULO_ROTATION_PNGS naming a folder, each drawing is written there as
// <type>-<angle>.png for port_rotation_test.sh, which compares the turned
// rectangles with ImageMagick's rotation of the unrotated ones. With
// TABULO_ROTATION_PRINTER naming a printer, a text turned by 900 is printed
// on it in one job, its text turned by the printer's own font (the script
// reads it back with pdftotext).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>

#include "grafport.h"
#include "pixel_test_support.h"
#include "port_canvas.h"
#include "raster_canvas.h"
#include "rotated_drawing.h"
#include "rotated_layout_fixture.h"
#include "storage_fixture.h"

namespace tabulo::browse {
namespace {

using namespace layout;
constexpr int kWidth = 200, kHeight = 100;

class PortRotationTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("turned.TQ5");
  }

  // Draws the object turned by the angle on a fresh memory port; its pixels as 0x00BBGGRR.
  PixelImage Draw(uint8_t type, LayoutRect bounds, int16_t angle, uint8_t fillPattern) {
    uint8_t key[6] = {};
    drawing_test::StoreTurnedObject(slot_, "Turned" + std::to_string(++layouts_), type, bounds, angle, fillPattern,
                                    key);
    toolbox_test::MemoryPort port(kWidth, kHeight);
    drawing_test::TurnedValues values;
    {
      PortCanvas canvas;
      drawing_test::DrawStoredLayout(slot_, key, canvas, values, DrawPass());
    }
    EXPECT_TRUE(values.alerts.empty());
    PixelImage image{kWidth, kHeight, std::vector<uint32_t>(size_t(kWidth) * kHeight)};
    for (int v = 0; v < kHeight; ++v)
      for (int h = 0; h < kWidth; ++h) {
        const uint32_t rgb = port.Pixel(h, v);
        image.pixels[size_t(v) * kWidth + h] = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
      }
    if (const char* folder = std::getenv("TABULO_ROTATION_PNGS")) {
      RasterCanvas png(kWidth, kHeight);
      EXPECT_TRUE(png.PutPixels(image, 0, 0, nullptr));
      EXPECT_TRUE(png.WritePng(std::string(folder) + "\\" + std::to_string(type) + "-" + std::to_string(angle) +
                               "-" + std::to_string(fillPattern) + ".png"));
    }
    return image;
  }

  static std::map<uint32_t, int> Colours(const PixelImage& image, const LayoutRect& r) {
    std::map<uint32_t, int> counts;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) ++counts[image.pixels[size_t(v) * image.width + h]];
    return counts;
  }

  int16_t slot_ = 0;
  int layouts_ = 0;
};

TEST_F(PortRotationTest, TurnedObjectsHoldTheUnrotatedDrawingsPixels) {
  const LayoutRect turned{10, 20, 90, 50};  // 30 x 80 across, 80 x 30 unturned and at 1800
  for (uint8_t type : {kFieldObject, kTextObject, kPictureObject}) {
    const LayoutRect flat = UnrotatedBounds(turned, 900);
    const std::map<uint32_t, int> unrotated = Colours(Draw(type, flat, 0, 2), flat);
    EXPECT_GT(unrotated.size(), 1u) << "type " << int(type);  // the fill and what is drawn on it
    for (int16_t angle : {int16_t(900), int16_t(1800), int16_t(2700)}) {
      SCOPED_TRACE(testing::Message() << "type " << int(type) << " angle " << angle);
      const LayoutRect bounds = angle == 1800 ? flat : turned;
      const PixelImage image = Draw(type, bounds, angle, 2);
      EXPECT_EQ(Colours(image, bounds), unrotated);
    }
  }
  // Unfilled: masked, the grey below shows where the field left white.
  const PixelImage masked = Draw(kFieldObject, turned, 900, 1);
  EXPECT_EQ(masked.pixels[size_t(86) * kWidth + 24], drawing_test::kGreyBelow);
  const PixelImage copied = Draw(kFieldObject, turned, 900, 2);
  EXPECT_EQ(copied.pixels[size_t(86) * kWidth + 24], drawing_test::kTurnedFill);
}

TEST_F(PortRotationTest, PrintedTurnedTextGoesToThePrinterAsText) {
  const char* printer = std::getenv("TABULO_ROTATION_PRINTER");
  if (printer == nullptr) GTEST_SKIP() << "no printer named";
  uint8_t key[6] = {};
  drawing_test::StoreTurnedObject(slot_, "Printed", kTextObject, LayoutRect{40, 40, 240, 80}, 900, 1, key);
  HDC dc = CreateDCA("wineps.drv", printer, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOA job{};
  job.cbSize = sizeof job;
  job.lpszDocName = "Turned";
  ASSERT_GT(StartDocA(dc, &job), 0);
  ASSERT_GT(StartPage(dc), 0);
  void* saved = nullptr;
  XQD::GetPort(&saved);
  void* port = XQD::NewGrafPort();
  static_cast<GrafPort*>(port)->dc = dc;
  XQD::SetPortKind(port, kPrinterPortKind);
  XQD::OpenPort(port);
  XQD::SetPort(port);
  drawing_test::TurnedValues values;
  {
    PortCanvas canvas;
    DrawPass pass;
    pass.flags |= kDrawPrintValues;
    pass.resolution = GetDeviceCaps(dc, LOGPIXELSY);
    drawing_test::DrawStoredLayout(slot_, key, canvas, values, pass);
  }
  XQD::SetPort(saved);
  XQD::ClosePort(port);
  XQD::DeleteGrafPort(port);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_TRUE(values.alerts.empty());
}

}  // namespace
}  // namespace tabulo::browse
