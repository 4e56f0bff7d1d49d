// Turning a rotated text's upright drawing onto the screen: rectangles and
// points turn about the upright rectangle (200 wide, 60 tall, at 10, 20),
// which lands on the screen rectangle of the same top-left corner; turned
// back they are what they were; text goes out with its angle, scrolling
// turns its distance, and a caret across the screen is an inverted bar.
#include "turned_port.h"

#include <gtest/gtest.h>

#include "recording_ports.h"

namespace {

const QTELongRect kUpright{20, 10, 80, 210};
const QTELongRect kPiece{30, 12, 40, 52};

struct Case {
  int32_t turn;
  QTELongRect screen;   // kUpright turned
  QTELongRect piece;    // kPiece turned
  const char* text;     // the text call for a baseline at (12, 30)
  const char* scroll;   // ScrollPixels(kPiece, 5, -3)
  const char* caret;    // CaretLine(12, 30, 39, 1, false)
};

const Case kCases[] = {
    {900, {20, 10, 220, 70}, {178, 20, 218, 30}, "text@900 20,218 f1 s12 q0 c0000 \"Turn\"", "scroll (178,20,218,30) -3,-5",
     "invert (217,20,218,30)"},
    {1800, {20, 10, 80, 210}, {60, 168, 70, 208}, "text@1800 208,70 f1 s12 q0 c0000 \"Turn\"", "scroll (60,168,70,208) -5,3",
     "caret 207 60-69 w1"},
    {2700, {20, 10, 220, 70}, {22, 50, 62, 60}, "text@2700 60,22 f1 s12 q0 c0000 \"Turn\"", "scroll (22,50,62,60) 3,5",
     "invert (22,50,23,60)"},
};

TEST(TurnedPort, TurnsAboutTheUprightRectangleAndBack) {
  for (const Case& c : kCases) {
    RecordingDrawingPort inner;
    XTurnedPort port;
    port.Set(&inner, c.turn, kUpright);
    EXPECT_EQ(RectText(c.screen), RectText(port.TurnRect(kUpright))) << c.turn;
    EXPECT_EQ(RectText(c.piece), RectText(port.TurnRect(kPiece))) << c.turn;
    EXPECT_EQ(RectText(kPiece), RectText(port.UnturnRect(c.piece))) << c.turn;
    inner.visible = c.screen;
    EXPECT_EQ(RectText(kUpright), RectText(port.VisibleBox())) << c.turn;
    const uint16_t black[3] = {0, 0, 0};
    port.DrawText(12, 30, reinterpret_cast<const uint8_t*>("Turn"), 4, 1, 0, 12, black);
    port.ScrollPixels(kPiece, 5, -3);
    port.CaretLine(12, 30, 39, 1, false);
    ASSERT_EQ(3u, inner.calls.size()) << c.turn;
    EXPECT_EQ(c.text, inner.calls[0]);
    EXPECT_EQ(c.scroll, inner.calls[1]);
    EXPECT_EQ(c.caret, inner.calls[2]);
  }
}

TEST(TurnedPort, QuarterTurnsOnlyOfAnyWholeTurn) {
  const struct {
    int32_t rotation, turn;
  } kAngles[] = {{0, 0}, {900, 900}, {1800, 1800}, {2700, 2700}, {4500, 900}, {-900, 2700}, {450, 0}, {3600, 0}};
  for (const auto& a : kAngles) EXPECT_EQ(a.turn, QuarterTurnOf(a.rotation)) << a.rotation;
}

}  // namespace
