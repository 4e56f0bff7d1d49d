// Status texts with "^0".."^3" parameters and when they reach the bar, and
// the layout display options word rebuilt from its dialog's controls.
#include "status_texts.h"

#include <gtest/gtest.h>

namespace tabulo::shell {
namespace {

// The tests check how a status text gets its parameters, when it may reach the bar, and how the
// layout display word is taken apart into dialog controls and put together again. StatusTextFor
// first decides from the situation whether to show, clear or do nothing, and only for showing
// fills the markers with the document name and the paste source. All of this works on plain
// values, so no window is needed.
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
  // The result is cut to 255 characters after the replacement, so the 300-character name leaves no
  // room for " saved".
  EXPECT_EQ(SubstituteStatusParams("^1 saved", {"", longName, "", ""}), std::string(255, 'n'));
}

TEST(StatusTextsTest, ATextIsShownOnlyOnAShownBarWithoutDialogsOrSuspension) {
  const std::string text = "^0Saving ^1 (^2)^3";
  struct Case {
    // Without a text a null pointer is passed, which asks for the bar to be cleared. That request
    // is dropped under the same conditions as a text.
    bool barShown, suspended, dialogOpen, withText;
    StatusTextAction action;
    std::string shown;
  } cases[] = {
      {true, false, false, true, StatusTextAction::kShow, "Saving Sales (Picture from Paint)"},
      {true, false, false, false, StatusTextAction::kClear, ""},
      {false, false, false, true, StatusTextAction::kNothing, ""},
      {false, false, false, false, StatusTextAction::kNothing, ""},
      {true, true, false, true, StatusTextAction::kNothing, ""},
      {true, true, false, false, StatusTextAction::kNothing, ""},
      {true, false, true, true, StatusTextAction::kNothing, ""},
      {true, false, true, false, StatusTextAction::kNothing, ""},
  };
  for (const Case& c : cases) {
    StatusTextSituation situation;
    situation.barShown = c.barShown;
    situation.suspended = c.suspended;
    situation.dialogOpen = c.dialogOpen;
    situation.documentName = "Sales";
    situation.pasteSource = "Picture from Paint";
    // The old content shows that the output is emptied even when the action is to clear or to do
    // nothing.
    std::string shown = "left over";
    EXPECT_EQ(StatusTextFor(c.withText ? &text : nullptr, situation, &shown), c.action)
        << c.barShown << c.suspended << c.dialogOpen << c.withText;
    EXPECT_EQ(shown, c.shown);
  }
  // A document name holding a marker is shown as it stands.
  StatusTextSituation situation;
  situation.barShown = true;
  situation.documentName = "A^2";
  const std::string saved = "^1 saved^5";
  std::string shown;
  EXPECT_EQ(StatusTextFor(&saved, situation, &shown), StatusTextAction::kShow);
  EXPECT_EQ(shown, "A^2 saved^5");
}

TEST(StatusTextsTest, LayoutDisplayWordComesFromTheControls) {
  const std::pair<uint16_t, std::array<bool, 4>> words[] = {
      {0x0020, {true, false, false, false}}, {0x0010, {false, true, false, false}},
      {0x0200, {false, false, true, false}}, {0x0040, {false, false, false, true}}};
  // Each bit must tick exactly one box and come back from that box alone, with no help from the
  // previous word, which is 0.
  for (auto [bit, boxes] : words) {
    LayoutDisplayControls controls = LayoutDisplayControlsOf(bit);
    EXPECT_EQ(controls.boxes, boxes) << bit;
    EXPECT_FALSE(controls.secondRadio);
    EXPECT_EQ(LayoutDisplayWordOf(controls, 0), bit);
  }
  // Bits the dialog does not show are dropped, but the caller's 0x2 is kept.
  LayoutDisplayControls controls = LayoutDisplayControlsOf(0xFFFF);
  EXPECT_TRUE(controls.secondRadio);
  // The four boxes give 0x0020 + 0x0010 + 0x0200 + 0x0040 = 0x0270, the second radio button adds
  // 0x8000 and the caller's word 0x0002, together 0x8272.
  EXPECT_EQ(LayoutDisplayWordOf(controls, 0xFFFF), 0x8272);
  EXPECT_EQ(LayoutDisplayWordOf(LayoutDisplayControls{}, 0x0001), 0x0000);
}

}  // namespace
}  // namespace tabulo::shell
