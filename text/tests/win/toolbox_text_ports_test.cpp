// The engine drawing through the toolbox into a memory port, read back by
// pixels: typed text lies inside the line box and the view, the selection
// is inverted and put back, the caret is a one-pixel exclusive-or line, and
// the measured widths are the port's own; a text rotated by a quarter, half
// and three quarters of a turn is drawn inside its rectangle on the screen,
// with as much ink as upright (the pictures go to the folder that
// TABULO_ROTATED_TEXT_DIR names, where check_rotated_text.py compares each
// with the upright drawing turned).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pixel_test_support.h"
#include "qte.h"
#include "qte_record.h"
#include "toolbox_text_ports.h"
#include "xqd.h"

namespace {

using toolbox_test::MemoryPort;

class ToolboxText : public ::testing::Test {
 protected:
  void SetUp() override {
    XQD::SetPort(port_.port());
    text_toolbox::BindToolboxTextPorts();
    ASSERT_NE(0, QTEInit(25000));
    QTERect area{10, 10, 60, 190};
    QTETextStyle style{};
    style.font = 1;
    style.size = 18;
    record_ = QTENew(&area, &area, &style);
    ASSERT_NE(nullptr, record_);
  }
  void TearDown() override {
    QTEDispose(record_);
    QTEShutdown();
    text_toolbox::UnbindToolboxTextPorts();
  }
  int DarkIn(int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        uint32_t p = port_.Pixel(x, y);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128) ++count;
      }
    }
    return count;
  }

  MemoryPort port_{200, 80};
  QTERecord* record_ = nullptr;
};

TEST_F(ToolboxText, TypedTextIsDrawnInsideItsLineAndTheView) {
  QTEActivate(record_);
  for (char c : std::string("Wide text")) QTEKey(c, 0, 0, record_);
  int32_t end = record_->caretRect.left;
  int32_t top = record_->caretRect.top, bottom = record_->caretRect.bottom;
  // The caret stands where GDI's own extent of the text ends.
  XQD::TextFont(1);
  XQD::TextSize(18);
  XQD::TextFace(static_cast<int16_t>(0));
  EXPECT_NEAR(10 + XQD::TextWidth("Wide text", 0, 9), end, 2);
  EXPECT_GT(DarkIn(10, top, end, bottom), 40);
  // Nothing right of the caret line, below the line or outside the view.
  EXPECT_EQ(0, DarkIn(end + 1, 0, 200, 80));
  EXPECT_EQ(0, DarkIn(0, bottom, 200, 80));
  EXPECT_EQ(0, DarkIn(0, 0, 10, 80));
  // The caret is one column over the line box, gone when the record is deactivated.
  int withCaret = DarkIn(end, top, end + 1, bottom);
  QTEDeactivate(0, record_);
  EXPECT_GE(withCaret - DarkIn(end, top, end + 1, bottom), bottom - top - 2);
  EXPECT_EQ(0, DarkIn(end, 0, 200, 80) - DarkIn(end, 0, end + 1, 80));
}

TEST_F(ToolboxText, TheSelectionIsInvertedAndPutBack) {
  QTEActivate(record_);
  for (char c : std::string("abc def")) QTEKey(c, 0, 0, record_);
  int32_t top = record_->caretRect.top, bottom = record_->caretRect.bottom;
  int32_t caret = record_->caretRect.left;
  int before = DarkIn(10, top, caret, bottom);
  QTESetSelect(0, 7, record_);
  int area = (caret - 11) * (bottom - top);
  // Inverted: what was light is dark, so most of the range is dark now.
  EXPECT_GT(DarkIn(11, top, caret, bottom), area - before - (bottom - top));
  QTESetSelect(7, 7, record_);
  EXPECT_EQ(before, DarkIn(10, top, caret, bottom));
}

// The screen rectangle a text of 200 by 60 pixels takes at each angle, in
// a port of 240 by 240.
struct Turn {
  int16_t angle;
  QTERect screen;
};
constexpr Turn kTurns[] = {{0, {20, 20, 80, 220}},
                           {900, {20, 20, 220, 80}},
                           {1800, {20, 20, 80, 220}},
                           {2700, {20, 20, 220, 80}}};

// The port's pixels as a grey picture (PGM) in the folder, and its angle
// and screen rectangle (left, top, right, bottom) as a line of turns.txt.
void WritePicture(const std::string& folder, const Turn& turn, const MemoryPort& port, int size) {
  const std::string path = "turn" + std::to_string(turn.angle) + ".pgm";
  FILE* index = std::fopen((folder + "/turns.txt").c_str(), "a");
  ASSERT_NE(nullptr, index) << folder;
  std::fprintf(index, "%s %d %d %d %d %d\n", path.c_str(), turn.angle, turn.screen.left, turn.screen.top,
               turn.screen.right, turn.screen.bottom);
  std::fclose(index);
  FILE* file = std::fopen((folder + "/" + path).c_str(), "wb");
  ASSERT_NE(nullptr, file) << path;
  std::fprintf(file, "P5\n%d %d\n255\n", size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t p = port.Pixel(x, y);
      std::fputc(static_cast<int>((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3), file);
    }
  }
  std::fclose(file);
}

TEST(ToolboxRotatedText, IsDrawnInsideItsTurnedRectangleWithTheUprightInk) {
  constexpr int kSize = 240;
  const char* folder = std::getenv("TABULO_ROTATED_TEXT_DIR");
  const std::string text = "Turned text\r1234 go";
  int uprightInk = 0;
  for (const Turn& turn : kTurns) {
    MemoryPort port(kSize, kSize);
    XQD::SetPort(port.port());
    text_toolbox::BindToolboxTextPorts();
    ASSERT_NE(0, QTEInit(25000));
    QTETextStyle style{};
    style.font = 1;
    style.size = 18;
    QTERecord* record = QTENew(&turn.screen, &turn.screen, &style);
    ASSERT_NE(nullptr, record);
    QTESetRecord(&turn.screen, &turn.screen, 0, text.data(), static_cast<int32_t>(text.size()), &style, 0, 0, 0,
                 turn.angle, 0, nullptr, nullptr, 0, 0, nullptr, nullptr, record);
    QTEUpdate(record);
    QTEDispose(record);
    QTEShutdown();
    text_toolbox::UnbindToolboxTextPorts();
    const QTERect& r = turn.screen;
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        uint32_t p = port.Pixel(x, y);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 3 * 128) continue;
        (x >= r.left && x < r.right && y >= r.top && y < r.bottom ? inside : outside) += 1;
      }
    }
    EXPECT_EQ(0, outside) << "angle " << turn.angle;
    if (turn.angle == 0) uprightInk = inside;
    EXPECT_GT(inside, 200) << "angle " << turn.angle;
    EXPECT_NEAR(uprightInk, inside, uprightInk / 6) << "angle " << turn.angle;
    if (folder != nullptr) WritePicture(folder, turn, port, kSize);
  }
}

}  // namespace
