// Scaling between points and pixels, the port stack, and the drawing
// helpers' arithmetic: rotation, diagonal clips, key tests, rulers, the
// empty-window notice and the once-only content invalidation.
#include <gtest/gtest.h>

#include <vector>

#include "drawing_geometry.h"
#include "expected_records.h"
#include "port_scaling.h"
#include "port_stack.h"

namespace tabulo::shell {
namespace {

// Without the preference a length follows the zoom alone: 72 points at 50 % are 36 pixels. With
// it, 96 dots per inch against 72 points come in as well: 72 x 96 / 72 / 2 = 48.
TEST(PortScaling, LengthsAtZoomsWithAndWithoutTheLargeScreenPreference) {
  struct Case {
    bool large;
    // The way back must undo the rounding: 10 points at 50 % become 6 pixels, and these must give
    // 10 again although 6 x 2 x 72 / 96 is 9. One point at 50 % becomes 0 pixels and cannot come
    // back.
    int zoom, points, pixels, back;  // back: ScaleFromScreen(pixels)
  } cases[] = {
      {false, 50, 72, 36, 72},  {false, 100, 72, 72, 72}, {false, 200, 72, 144, 72},
      {true, 50, 72, 48, 72},   {true, 100, 72, 96, 72},  {true, 200, 72, 192, 72},
      {true, 100, 10, 13, 10},  {true, 50, 10, 6, 10},     {true, 200, 10, 26, 10},
      {true, 100, -10, -13, -10}, {true, 50, -10, -6, -10}, {false, 50, 1, 0, 0},
  };
  for (const Case& c : cases) {
    ScreenScale scale{96, c.zoom, c.large};
    EXPECT_EQ(ScaleToScreen(scale, c.points), c.pixels) << c.large << " " << c.zoom << " " << c.points;
    EXPECT_EQ(ScaleFromScreen(scale, c.pixels), c.back) << c.large << " " << c.zoom << " " << c.pixels;
  }
  // A zoom of 0 answers 0 instead of dividing by it.
  EXPECT_EQ(ScaleFromScreen(ScreenScale{96, 0, false}, 50), 0);
  EXPECT_EQ(ZoomUnscale(0, 50), 0);
  EXPECT_EQ(ZoomScale(150, 10), 15);
}

// The screen's resolution counts only when the preference is on, the second argument is 0 and the
// mode is not preview; each refusal below breaks one of these conditions.
TEST(PortScaling, ThePreferenceSkipsPrintingPortsAndPreview) {
  EXPECT_TRUE(UsesScreenResolution(true, 0, kBrowseMode));
  EXPECT_TRUE(UsesScreenResolution(true, 0, kLayoutMode));
  EXPECT_FALSE(UsesScreenResolution(true, 2, kBrowseMode));
  EXPECT_FALSE(UsesScreenResolution(true, 0, kPreviewMode));
  EXPECT_FALSE(UsesScreenResolution(false, 0, kBrowseMode));
}

TEST(PortScaling, OnePointStaysOnePixelAndComesBackAsOnePoint) {
  ScreenScale half{96, 50, false};
  XNRect hairline{10, 10, 11, 40};
  // Scaled by itself, the bottom edge 11 would fall to 5 like the top edge, and the line would
  // vanish; it is held at 6.
  ScaleRectToScreen(half, &hairline);
  EXPECT_EQ(hairline.top, 5);
  EXPECT_EQ(hairline.bottom, 6);
  EXPECT_EQ(hairline.left, 5);
  EXPECT_EQ(hairline.right, 20);
  // The same care is needed backwards: 6 pixels would be 12 points and double the line's
  // thickness, so a span of one pixel comes back as one point, 10 to 11.
  ScaleRectFromScreen(half, &hairline);
  EXPECT_EQ(hairline.top, 10);
  EXPECT_EQ(hairline.bottom, 11);
  EXPECT_EQ(hairline.left, 10);
  EXPECT_EQ(hairline.right, 40);
  // Above 100 % nothing is kept at one pixel.
  XNRect big{10, 10, 10, 12};
  ScaleRectToScreen(ScreenScale{96, 200, false}, &big);
  EXPECT_EQ(big.bottom, 20);
  EXPECT_EQ(big.right, 24);
}

TEST(PortScaling, FixedPointZoomsForTheTextEngine) {
  ScreenScale scale{96, 200, true};
  // The text engine's numbers have 16 fraction bits. 12 points become 12 x 96 / 72 x 2 = 32, and
  // the fraction lets the way back land within 0.001.
  int32_t twelve = 12 << 16;
  int32_t zoomed = ZoomFixedToScreen(scale, twelve);
  EXPECT_NEAR(zoomed / 65536.0, 12 * 96 / 72.0 * 2, 0.001);
  EXPECT_NEAR(ZoomFixedFromScreen(scale, zoomed) / 65536.0, 12, 0.001);
}

// A host whose ports are numbers and which records focus calls.
class FakePorts : public PortHost {
 public:
  void* CurrentPort() override { return current; }
  void SetPort(void* port) override { current = port; log.push_back("set"); }
  DocRecord* CurrentDocument() override { return document; }
  bool IsPortOfDocument(const DocRecord* doc, void* port) override { return doc == document && port == docPort; }
  // Focusing sets the port as well as the mode, so restoring a document's port takes this one call
  // and no SetPort. The log shows which of the two ways was taken.
  void FocusDocWindow(DocRecord* doc, uint8_t mode) override {
    current = docPort;
    doc->focusKind = mode;
    log.push_back("focus " + std::to_string(mode));
  }
  void* current = nullptr;
  // Ports are compared but not dereferenced here, so any number will do; 0x100 lies outside the
  // small numbers the tests give to other ports.
  void* docPort = reinterpret_cast<void*>(0x100);
  DocRecord* document = nullptr;
  std::vector<std::string> log;
};

void* PortNumber(intptr_t n) { return reinterpret_cast<void*>(n); }

TEST(PortStack, TwentyLevelsAndTheTwentyFirstPushIsRefusedWithItsPop) {
  FakePorts host;
  PortStack stack(host);
  for (int level = 1; level <= 20; ++level) {
    host.current = PortNumber(level);
    EXPECT_TRUE(stack.PushPort());
  }
  host.current = PortNumber(21);
  // A refused push is counted so that its pop can be swallowed. Otherwise that pop would bring
  // back level 20 too early, and each outer pair would restore the wrong port.
  EXPECT_FALSE(stack.PushPort());
  EXPECT_EQ(stack.Level(), 20);
  EXPECT_EQ(stack.RefusedPushes(), 1);
  host.current = PortNumber(99);
  stack.PopPort();  // pairs with the refused push: nothing changes
  EXPECT_EQ(host.current, PortNumber(99));
  EXPECT_EQ(stack.Level(), 20);
  // Popping in reverse order proves that the refused pair left all twenty saved ports untouched.
  for (int level = 20; level >= 1; --level) {
    stack.PopPort();
    EXPECT_EQ(host.current, PortNumber(level));
  }
  EXPECT_EQ(stack.Level(), 0);
  stack.PopPort();  // an unpaired pop does nothing
  EXPECT_EQ(host.current, PortNumber(1));
}

TEST(PortStack, PoppingADocumentsPortRestoresItsFocusMode) {
  FakePorts host;
  PortStack stack(host);
  DocRecord doc;
  doc.fileSlot = 3;
  doc.focusKind = 4;
  host.document = &doc;
  host.current = host.docPort;
  {
    // The saver pushes here and pops at the end of the block, which is why the block exists: the
    // checks after it see the restored state.
    PortSaver saver(stack);
    doc.focusKind = 1;  // drawing focused the whole window
    host.current = PortNumber(7);
  }
  EXPECT_EQ(host.current, host.docPort);
  EXPECT_EQ(doc.focusKind, 4);
  // The block changes the host's port directly, which logs nothing, so the single entry comes from
  // the pop.
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_EQ(host.log[0], "focus 4");
  // A free slot's record is not kept: only the port comes back.
  doc.fileSlot = kFreeSlotMark;
  stack.PushPort();
  host.current = PortNumber(8);
  stack.PopPort();
  EXPECT_EQ(host.log.back(), "set");
}

bool SameRect(const XNRect& a, const XNRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Angles are in tenths of a degree. A quarter turn swaps the sides about the centre: 10 high and
// 30 wide shifts the edges by (30 - 10) / 2 = 10, to top -10 and left 10. With height 11 the half
// difference 9.5 is cut to 9. At 450 the rectangle stays as it is.
TEST(DrawingGeometry, RotatedRectangles) {
  struct Case {
    XNRect in;
    int16_t angle;
    XNRect out;
  } cases[] = {
      {{0, 0, 10, 30}, 900, {-10, 10, 20, 20}},
      {{0, 0, 10, 30}, 2700, {-10, 10, 20, 20}},
      {{0, 0, 10, 30}, 450, {0, 0, 10, 30}},
      {{5, 5, 25, 15}, 900, {10, 0, 20, 20}},
      {{0, 0, 11, 30}, 900, {-9, 9, 21, 20}},
  };
  for (const Case& c : cases) {
    XNRect r = c.in;
    RotateRectForAngle(&r, c.angle, nullptr);
    EXPECT_TRUE(SameRect(r, c.out)) << c.angle << ": " << r.top << " " << r.left << " " << r.bottom << " "
                                    << r.right;
  }
}

TEST(DrawingGeometry, ObjectsOfARotatedGroupKeepTheirPlace) {
  RotationBracket bracket;
  XNRect group{0, 0, 100, 200};
  bracket.BeginEnd(group, true);
  bracket.BeginEnd(XNRect{10, 10, 20, 20}, true);  // an inner bracket keeps the outer rectangle
  EXPECT_EQ(bracket.Count(), 2);
  EXPECT_TRUE(SameRect(bracket.Saved(), group));
  // The group turned: (-50, 50, 150, 150). The group's own rectangle lands there.
  XNRect whole = group;
  RotateRectForAngle(&whole, 2700, &bracket);
  EXPECT_TRUE(SameRect(whole, bracket.Turned())) << whole.top << " " << whole.left;
  // An object at the group's top-left corner, 10 x 20.
  XNRect corner{0, 0, 10, 20};
  // Added to the object's own turned rectangle, dh = 135 and dv = -45 carry it from the group's
  // top-left corner to its top-right one, as a clockwise quarter turn does.
  RotateRectForAngle(&corner, 2700, &bracket);
  // Turned alone it is (-5, 5, 15, 15); dh = (150 - 15) - 0, dv = (-50 - -5) + 0.
  EXPECT_TRUE(SameRect(corner, XNRect{-50, 140, -30, 150})) << corner.top << " " << corner.left;
  // 900 is never moved by the bracket.
  XNRect plain{0, 0, 10, 20};
  RotateRectForAngle(&plain, 900, &bracket);
  EXPECT_TRUE(SameRect(plain, XNRect{-5, 5, 15, 15}));
  // Brackets are counted, so the first end closes the inner one and the group stays in force until
  // the second.
  bracket.BeginEnd(group, false);
  EXPECT_TRUE(bracket.Active());
  bracket.BeginEnd(group, false);
  EXPECT_FALSE(bracket.Active());
}

// The polygon holds its horizontal values first, then the vertical ones. For 0,0 to 10,20 the
// corners are (0,20), (5,15), (5,5), (10,0) and (0,0): the inner two lie half the shorter side, 5,
// in from the ends. With no width the inset is 0 and the corners fall together.
TEST(DrawingGeometry, DiagonalClipPolygons) {
  struct Case {
    int16_t h1, v1, h2, v2;
    DiagonalPolygon expected;
  } cases[] = {
      {0, 0, 10, 20, {{0, 5, 5, 10, 0}, {20, 15, 5, 0, 0}}},
      {0, 0, 20, 10, {{0, 5, 15, 20, 0}, {10, 5, 5, 0, 0}}},
      {0, 20, 10, 0, {{0, 5, 5, 10, 0}, {0, 5, 15, 20, 20}}},
      {0, 0, 0, 10, {{0, 0, 0, 0, 0}, {10, 10, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    DiagonalPolygon p = MakeDiagonalPolygon(c.h1, c.v1, c.h2, c.v2);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(p.h[i], c.expected.h[i]) << c.h2 << "," << c.v2 << " corner " << i;
      EXPECT_EQ(p.v[i], c.expected.v[i]) << c.h2 << "," << c.v2 << " corner " << i;
    }
  }
}

// The low byte is the character, the high byte the key. Character 0x1B counts as a delete key
// unless the key is 0x35, and Escape is known by that key alone, even with character 0.
TEST(DrawingGeometry, KeyTests) {
  EXPECT_FALSE(IsDeleteKey(0x351B));  // Escape's key code
  EXPECT_TRUE(IsDeleteKey(0x001B));
  EXPECT_TRUE(IsDeleteKey(0x3308));
  EXPECT_TRUE(IsDeleteKey(0x757F));
  EXPECT_FALSE(IsDeleteKey(0x0041));
  EXPECT_TRUE(IsEscapeKey(0x351B));
  EXPECT_TRUE(IsEscapeKey(0x3500));
  EXPECT_FALSE(IsEscapeKey(0x001B));
}

TEST(DrawingGeometry, Rulers) {
  EXPECT_EQ(RulerThicknessFor(72), 18);
  EXPECT_EQ(RulerThicknessFor(96), 18);
  EXPECT_EQ(RulerThicknessFor(120), 20);
  EXPECT_EQ(RulerZoomShift(100), 0);
  // The shift is the power of two in the zoom: 400 / 100 = 4 = 2 to the power 2.
  EXPECT_EQ(RulerZoomShift(400), 2);
  // At 50 % a tick of 72 points stands where 144 points would be.
  int16_t pointsPerPixel = ScaleFromScreen(ScreenScale{96, 50, false}, 1);
  EXPECT_EQ(RulerNumberValue(72, 0, 50, pointsPerPixel), 144);
  EXPECT_EQ(RulerNumberValue(72, 0, 100, 1), 72);
  EXPECT_EQ(RulerNumberValue(3, 2, 100, 1), 300);
  // Digits are stacked upward in cells 6 high and 5 wide: the second cell's bottom, 93, is the
  // first one's top.
  XNRect first = VerticalDigitCell(100, 18, 0, 5), second = VerticalDigitCell(100, 18, 1, 5);
  EXPECT_TRUE(SameRect(first, XNRect{93, 8, 99, 13}));
  EXPECT_TRUE(SameRect(second, XNRect{87, 8, 93, 13}));
}

TEST(DrawingGeometry, EmptyWindowNotice) {
  // 150 is the text's width: the lines reach 20 beyond the text on both sides, from 100 - 20 = 80
  // to 100 + 150 + 20 = 270.
  EmptyNoticeGeometry g = EmptyNoticePlaces(150);
  EXPECT_EQ(g.textLeft, 100);
  EXPECT_EQ(g.baseline, 111);
  EXPECT_EQ(g.topLine, 94);
  EXPECT_EQ(g.bottomLine, 122);
  EXPECT_EQ(g.lineLeft, 80);
  EXPECT_EQ(g.lineRight, 270);
}

TEST(DrawingGeometry, BitsTurnedToReadUpwardAsPythonTurnsThem) {
  std::vector<uint8_t> turned = TurnBitsUpward(kUnturnedBits, 21, 10);
  ASSERT_EQ(turned.size(), sizeof kTurnedBits);
  EXPECT_EQ(turned, std::vector<uint8_t>(kTurnedBits, kTurnedBits + sizeof kTurnedBits));
  EXPECT_EQ(TurnedRowBytes(10), 2);
  // Rows fill whole 16-bit words: 17 bits would fit in 3 bytes but take 4.
  EXPECT_EQ(TurnedRowBytes(17), 4);
}

TEST(DrawingGeometry, ContentIsInvalidatedOnceAndTheRecordRedrawIsDropped) {
  DocRecord record;
  record.contentRect = XNRect{20, 30, 400, 500};
  record.deferredRedraw = kRedrawCurrentRecord | kRedrawTextRuler;
  record.deferredWork = kWorkCatalogList;
  XNRect rect{};
  ASSERT_TRUE(MarkContentInvalid(&record, &rect));
  EXPECT_TRUE(SameRect(rect, record.contentRect));
  EXPECT_EQ(record.deferredRedraw, kRedrawTextRuler);  // only the current-record redraw is cleared
  EXPECT_EQ(record.deferredWork, kWorkCatalogList);
  // The first call left the record marked invalid, so a second one has nothing to report until the
  // mark is cleared.
  EXPECT_FALSE(MarkContentInvalid(&record, &rect));
  // List view in browse starts 4 pixels further left.
  DocRecord list;
  list.contentRect = XNRect{20, 30, 400, 500};
  list.browseState[0] = 0x02;
  ASSERT_TRUE(MarkContentInvalid(&list, &rect));
  EXPECT_EQ(rect.left, 26);
  DocRecord layout = list;
  // The copy carries the mark of the call above; without clearing it the next call would answer
  // false. The list bit is copied too, but in layout mode it does not move the left edge, which
  // stays at 30.
  layout.contentInvalid = 0;
  layout.mode = kLayoutMode;
  ASSERT_TRUE(MarkContentInvalid(&layout, &rect));
  EXPECT_EQ(rect.left, 30);
}

}  // namespace
}  // namespace tabulo::shell
