// Objects rotated by quarter turns: the transforms between the rotated and
// unrotated frames, and layouts drawn offscreen with rotated fields, texts
// and pictures: masked over what lies below unless filled, 450 drawn as 0,
// and a device that cannot transfer bits (4155) or give an offscreen bitmap
// (4154) alerting once an object and drawing the object unrotated.
#include "rotated_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "choice_values.h"
#include "raster_canvas.h"
#include "rotated_layout_fixture.h"
#include "rotation_transform.h"
#include "storage_fixture.h"

namespace tabulo::browse {
namespace {

using namespace layout;

constexpr uint32_t kWhite = 0xFFFFFF;

TEST(RotationTransform, QuarterTurnsLandOnTheRotatedRectangleAndMapBack) {
  // A 80 x 30 rectangle at (20, 10) turned into the 30 x 80 one (or 80 x
  // 30 at 1800) whose top-left is (5, 7): the corners go where a clockwise
  // turn puts them and the inverse brings every point back.
  const PixelRect rect{10, 20, 40, 100};
  struct Case {
    int angle;
    PixelRect rotated;
    PixelPoint topLeftGoesTo;
  } const cases[] = {{0, {7, 5, 37, 85}, {5, 7}},
                     {900, {7, 5, 87, 35}, {35, 7}},
                     {1800, {7, 5, 37, 85}, {85, 37}},
                     {2700, {7, 5, 87, 35}, {5, 87}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    RotationTransform forward, inverse;
    BuildRotationTransforms(c.angle, rect, c.rotated, &forward, &inverse);
    const PixelRect mapped = MapRectThrough(forward, rect);
    EXPECT_EQ(mapped.top, c.rotated.top);
    EXPECT_EQ(mapped.left, c.rotated.left);
    EXPECT_EQ(mapped.bottom, c.rotated.bottom);
    EXPECT_EQ(mapped.right, c.rotated.right);
    const PixelPoint corner = MapPointThrough(forward, PixelPoint{rect.left, rect.top});
    EXPECT_EQ(corner.h, c.topLeftGoesTo.h);
    EXPECT_EQ(corner.v, c.topLeftGoesTo.v);
    for (PixelPoint p : {PixelPoint{20, 10}, PixelPoint{63, 17}, PixelPoint{100, 40}}) {
      const PixelPoint back = MapPointThrough(inverse, MapPointThrough(forward, p));
      EXPECT_EQ(back.h, p.h);
      EXPECT_EQ(back.v, p.v);
    }
  }
  // Any other angle turns by its sine and cosine: 450 puts the top-left
  // corner's neighbour (1, 0) at (cos, sin) from it.
  RotationTransform forward, inverse;
  BuildRotationTransforms(450, PixelRect{0, 0, 100, 100}, PixelRect{0, 0, 0, 0}, &forward, &inverse);
  EXPECT_NEAR(forward.a, 0.7071, 1e-4);
  EXPECT_NEAR(forward.c, 0.7071, 1e-4);
  EXPECT_NEAR(forward.b, -0.7071, 1e-4);
}

TEST(RotatedPixels, MasksAndTurnsRefuseWhatTheyCannotHold) {
  // The mask is white exactly where the background was, and those pixels
  // turn black for the OR; images too large or damaged are refused.
  PixelImage image{3, 1, {kWhite, 0x123456, kWhite}}, mask;
  ASSERT_TRUE(MaskBackground(&image, kWhite, &mask));
  EXPECT_EQ(mask.pixels, (std::vector<uint32_t>{kWhite, 0, kWhite}));
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0, 0x123456, 0}));
  PixelImage turned;
  EXPECT_FALSE(TurnPixels(image, 450, &turned));
  PixelImage damaged{4, 4, {1, 2}};
  EXPECT_FALSE(TurnPixels(damaged, 900, &turned));
  EXPECT_FALSE(MaskBackground(&damaged, kWhite, &mask));
  PixelImage huge{1 << 14, 1 << 14, {}};
  EXPECT_FALSE(TurnPixels(huge, 900, &turned));
}

using TextValues = drawing_test::TurnedValues;
using drawing_test::kGreyBelow;
using drawing_test::kTurnedFill;

class RotatedDrawingTest : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    slot_ = NewFile("rotated.TQ5");
  }

  void Store(uint8_t type, LayoutRect bounds, int16_t angle, uint8_t fillPattern) {
    drawing_test::StoreTurnedObject(slot_, "Rotated" + std::to_string(++layouts_), type, bounds, angle, fillPattern,
                                    key_);
  }

  RasterCanvas Draw(TextValues* values, const TransferCaps& caps = TransferCaps{true, true, false},
                    bool offscreens = true) {
    RasterCanvas canvas(200, 100);
    canvas.SetDevice(caps, offscreens);
    DrawPass pass;
    drawing_test::DrawStoredLayout(slot_, key_, canvas, *values, pass);
    return canvas;
  }

  static int Differences(const RasterCanvas& a, const RasterCanvas& b) {
    int differ = 0;
    for (int v = 0; v < a.height(); ++v)
      for (int h = 0; h < a.width(); ++h) differ += a.Pixel(h, v) != b.Pixel(h, v);
    return differ;
  }

  int16_t slot_ = 0;
  uint8_t key_[6] = {};
  int layouts_ = 0;
};

TEST_F(RotatedDrawingTest, UnfilledObjectsAreMaskedFilledOnesCopied) {
  // A field, text or picture turned by 900 over a grey rectangle: without a
  // fill the grey shows through what the object left white; with one the
  // object's fill covers it. The turned object stays inside its rectangle.
  const LayoutRect bounds{10, 20, 90, 50};  // 30 x 80 turned, 80 x 30 unturned
  for (uint8_t type : {kFieldObject, kTextObject, kPictureObject}) {
    for (uint8_t pattern : {uint8_t(1), uint8_t(2)}) {
      SCOPED_TRACE(testing::Message() << "type " << int(type) << " fill pattern " << int(pattern));
      Store(type, bounds, 900, pattern);
      TextValues values;
      RasterCanvas canvas = Draw(&values);
      EXPECT_TRUE(values.alerts.empty());
      // Inside the rectangle, clear of the border and the text's bar.
      EXPECT_EQ(canvas.Pixel(24, 86), pattern == 2 ? kTurnedFill : kGreyBelow);
      EXPECT_EQ(canvas.Pixel(19, 50), kGreyBelow);  // just outside on the left
      EXPECT_EQ(canvas.Pixel(51, 12), kGreyBelow);  // just outside on the right
    }
  }
}

TEST_F(RotatedDrawingTest, OtherAnglesDrawAsIfUnrotated) {
  // 450 (and 1) make no rotation: the drawing equals the unrotated one pixel for pixel.
  const LayoutRect bounds{10, 20, 40, 100};
  Store(kFieldObject, bounds, 0, 1);
  TextValues none;
  RasterCanvas unrotated = Draw(&none);
  for (int16_t angle : {int16_t(450), int16_t(1)}) {
    Store(kFieldObject, bounds, angle, 1);
    TextValues values;
    EXPECT_EQ(Differences(Draw(&values), unrotated), 0) << angle;
  }
  // A quarter turn does change the picture.
  Store(kFieldObject, bounds, 1800, 1);
  TextValues values;
  EXPECT_GT(Differences(Draw(&values), unrotated), 0);
}

TEST_F(RotatedDrawingTest, ADeviceThatCannotTurnAlertsAndDrawsUnrotated) {
  // No bit transfers: 4155; a printer that cannot stretch bits: 4155; no
  // offscreen bitmap to be had: 4154. Each time the object is drawn as the
  // same object unrotated in its unrotated rectangle would be.
  const LayoutRect bounds{10, 20, 90, 50};
  Store(kFieldObject, UnrotatedBounds(bounds, 900), 0, 2);
  TextValues plain;
  RasterCanvas unrotated = Draw(&plain);
  struct Case {
    TransferCaps caps;
    bool offscreens;
    int16_t alert;
  } const cases[] = {{{false, true, false}, true, kRotationNoTransferAlert},
                     {{true, false, true}, true, kRotationNoTransferAlert},
                     {{true, true, false}, false, kRotationNoMemoryAlert}};
  Store(kFieldObject, bounds, 900, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alert);
    TextValues values;
    RasterCanvas canvas = Draw(&values, c.caps, c.offscreens);
    EXPECT_EQ(values.alerts, std::vector<int16_t>{c.alert});
    EXPECT_EQ(Differences(canvas, unrotated), 0);
  }
  // A screen that cannot stretch bits still turns them.
  TextValues values;
  RasterCanvas canvas = Draw(&values, TransferCaps{true, false, false});
  EXPECT_TRUE(values.alerts.empty());
  EXPECT_GT(Differences(canvas, unrotated), 0);
}

TEST(DrawingAlerts, TheWindowGetsEachCodeOnceAfterTheDrawing) {
  // A drawing that alerts for two objects, then for another cause: the
  // window is given 4155 and 4154 once each, in that order, and nothing
  // more until the next drawing alerts again.
  ChoiceFieldValues values(nullptr, nullptr);
  for (int16_t code : {kRotationNoTransferAlert, kRotationNoTransferAlert, kRotationNoMemoryAlert})
    values.DrawingAlert(code);
  EXPECT_EQ(values.TakeDrawingAlerts(), (std::vector<int16_t>{kRotationNoTransferAlert, kRotationNoMemoryAlert}));
  EXPECT_TRUE(values.TakeDrawingAlerts().empty());
  values.DrawingAlert(kRotationNoTransferAlert);
  EXPECT_EQ(values.TakeDrawingAlerts(), std::vector<int16_t>{kRotationNoTransferAlert});
}

// A surface that counts the offscreen surfaces asked of it and the angles
// of the text it turns.
class CountingCanvas : public RasterCanvas {
 public:
  CountingCanvas() : RasterCanvas(200, 100) {}
  std::unique_ptr<Offscreen> MakeOffscreen(int width, int height) override {
    ++offscreens;
    return RasterCanvas::MakeOffscreen(width, height);
  }
  void TurnedText(int h, int baseline, const std::string& text, const TextLook& look, int angle,
                  const PixelRect& clip) override {
    if (angle != 0) turnedAngles.push_back(angle);
    RasterCanvas::TurnedText(h, baseline, text, look, angle, clip);
  }
  int offscreens = 0;
  std::vector<int> turnedAngles;
};

TEST_F(RotatedDrawingTest, PrintedTextIsTurnedByTheDevice) {
  // Printing a text object or a text field turned by a quarter turn makes
  // no offscreen surface: its text goes to the device turned by the
  // object's angle, and the page shows what the screen's offscreen drawing
  // shows. A field shown as check boxes prints through the offscreen path.
  const LayoutRect across{10, 20, 90, 50}, flat{10, 20, 40, 100};
  for (uint8_t type : {kFieldObject, kTextObject}) {
    for (int16_t angle : {int16_t(900), int16_t(1800), int16_t(2700)}) {
      SCOPED_TRACE(testing::Message() << "type " << int(type) << " angle " << angle);
      Store(type, angle == 1800 ? flat : across, angle, 2);
      TextValues screenValues, printValues;
      CountingCanvas screen, printed;
      DrawPass pass;
      drawing_test::DrawStoredLayout(slot_, key_, screen, screenValues, pass);
      pass.flags |= kDrawPrintValues;
      drawing_test::DrawStoredLayout(slot_, key_, printed, printValues, pass);
      EXPECT_EQ(screen.offscreens, 1);
      EXPECT_EQ(printed.offscreens, 0);
      ASSERT_FALSE(printed.turnedAngles.empty());
      EXPECT_EQ(printed.turnedAngles, std::vector<int>(printed.turnedAngles.size(), angle));
      EXPECT_EQ(Differences(printed, screen), 0);
    }
  }
  // Check boxes (display kind 3) are drawn, not written: offscreen again.
  drawing_test::StoreTurnedObject(slot_, "Boxes", kFieldObject, across, 900, 2, key_, 3);
  TextValues values;
  CountingCanvas printed;
  DrawPass pass;
  pass.flags |= kDrawPrintValues;
  drawing_test::DrawStoredLayout(slot_, key_, printed, values, pass);
  EXPECT_EQ(printed.offscreens, 1);
}

}  // namespace
}  // namespace tabulo::browse
