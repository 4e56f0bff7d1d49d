// The engine drawing through the toolbox into a memory port, read back by
// pixels: typed text lies inside the line box and the view, the selection
// is inverted and put back, the caret is a one-pixel exclusive-or line, and
// the measured widths are the port's own.
#include <gtest/gtest.h>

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

}  // namespace
