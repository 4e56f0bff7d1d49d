// Status texts with "^0".."^3" parameters, and the layout display options
// word rebuilt from its dialog's controls.
#include "status_texts.h"

#include <gtest/gtest.h>

namespace tabulo::shell {
namespace {

TEST(StatusTextsTest, MarkersAreReplacedOnce) {
  struct Case {
    const char* text;
    std::array<std::string, 4> params;
    std::string expected;
  } cases[] = {
      {"^1 saved^5", {"", "A", "", ""}, "A saved^5"},
      {"^0^1 and ^1", {"", "Sales", "", ""}, "Sales and Sales"},
      {"^1!", {"", "x^1y", "", ""}, "x^1y!"},  // an inserted marker stays
      {"^3^2^1^0", {"a", "b", "c", "d"}, "dcba"},
      {"^", {"a", "", "", ""}, "^"},
      {"100^ ^4", {}, "100^ ^4"},
      {"", {"a", "b", "c", "d"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SubstituteStatusParams(c.text, c.params), c.expected) << c.text;
  std::string longName(300, 'n');
  EXPECT_EQ(SubstituteStatusParams("^1 saved", {"", longName, "", ""}), std::string(255, 'n'));
}

TEST(StatusTextsTest, LayoutDisplayWordComesFromTheControls) {
  const std::pair<uint16_t, std::array<bool, 4>> words[] = {
      {0x0020, {true, false, false, false}}, {0x0010, {false, true, false, false}},
      {0x0200, {false, false, true, false}}, {0x0040, {false, false, false, true}}};
  for (auto [bit, boxes] : words) {
    LayoutDisplayControls controls = LayoutDisplayControlsOf(bit);
    EXPECT_EQ(controls.boxes, boxes) << bit;
    EXPECT_FALSE(controls.secondRadio);
    EXPECT_EQ(LayoutDisplayWordOf(controls, 0), bit);
  }
  // Bits the dialog does not show are dropped, but the caller's 0x2 is kept.
  LayoutDisplayControls controls = LayoutDisplayControlsOf(0xFFFF);
  EXPECT_TRUE(controls.secondRadio);
  EXPECT_EQ(LayoutDisplayWordOf(controls, 0xFFFF), 0x8272);
  EXPECT_EQ(LayoutDisplayWordOf(LayoutDisplayControls{}, 0x0001), 0x0000);
}

}  // namespace
}  // namespace tabulo::shell
