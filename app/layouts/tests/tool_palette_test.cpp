// The tool palette's choice: toggling between the pointer and the
// remembered tool, a double click making a tool stay, a single click on a
// new tool using it once (unless the preference keeps every tool), the
// pointer always staying, a release outside changing nothing, and the
// object type of each tool.
#include <gtest/gtest.h>

#include "layout_records.h"
#include "tool_palette.h"

namespace tabulo::layout {
namespace {

constexpr uint32_t kDoubleClick = 30;

TEST(SetCurrentTool, ToggleGoesToTheRememberedToolAndBack) {
  RememberedTool remembered;  // the text tool, sticky, to begin with
  ToolChoice choice;
  choice = SetCurrentTool(choice, &remembered, 0, false, false);
  EXPECT_EQ(choice.tool, kTextTool);
  EXPECT_TRUE(choice.sticky);
  choice = SetCurrentTool(choice, &remembered, 0, false, false);
  EXPECT_EQ(choice.tool, kPointerTool);
  EXPECT_TRUE(choice.sticky);
  choice = SetCurrentTool(choice, &remembered, 0, false, false);
  EXPECT_EQ(choice.tool, kTextTool);
}

TEST(SetCurrentTool, StickyByRequestPointerOrPreference) {
  const struct {
    uint8_t tool;
    bool sticky, keepEvery, want;
  } cases[] = {{kRectangleTool, false, false, false}, {kRectangleTool, true, false, true},
               {kRectangleTool, false, true, true}, {kPointerTool, false, false, true}};
  for (const auto& c : cases) {
    RememberedTool remembered;
    const ToolChoice choice = SetCurrentTool(ToolChoice{}, &remembered, c.tool, c.sticky, c.keepEvery);
    EXPECT_EQ(choice.tool, c.tool);
    EXPECT_EQ(choice.sticky, c.want) << int(c.tool);
  }
}

TEST(ReleaseToolClick, DoubleClickSticksSingleClickDoesNot) {
  RememberedTool remembered;
  ToolChoice choice;
  choice = ReleaseToolClick(choice, &remembered, kOvalTool, true, 100, kDoubleClick, false);
  EXPECT_EQ(choice.tool, kOvalTool);
  EXPECT_FALSE(choice.sticky);
  EXPECT_EQ(remembered.previous.tool, kPointerTool);
  choice = ReleaseToolClick(choice, &remembered, kOvalTool, true, 110, kDoubleClick, false);
  EXPECT_TRUE(choice.sticky);
  // Clicked again once sticky, it stays so, however late.
  choice = ReleaseToolClick(choice, &remembered, kOvalTool, true, 500, kDoubleClick, false);
  EXPECT_TRUE(choice.sticky);
  // Two slow clicks on a new tool: used once.
  choice = ReleaseToolClick(choice, &remembered, kLineTool, true, 600, kDoubleClick, false);
  choice = ReleaseToolClick(choice, &remembered, kLineTool, true, 700, kDoubleClick, false);
  EXPECT_EQ(choice.tool, kLineTool);
  EXPECT_FALSE(choice.sticky);
  // The preference keeps every tool.
  choice = ReleaseToolClick(choice, &remembered, kTextTool, true, 800, kDoubleClick, true);
  EXPECT_TRUE(choice.sticky);
  // The pointer always stays.
  choice = ReleaseToolClick(choice, &remembered, kPointerTool, true, 900, kDoubleClick, false);
  EXPECT_TRUE(choice.sticky);
}

TEST(ReleaseToolClick, OutsideChangesNothing) {
  RememberedTool remembered;
  const ToolChoice before{kRectangleTool, false};
  const ToolChoice after = ReleaseToolClick(before, &remembered, kOvalTool, false, 10, kDoubleClick, false);
  EXPECT_EQ(after.tool, kRectangleTool);
  EXPECT_FALSE(after.sticky);
  EXPECT_FALSE(remembered.clicked);
}

TEST(ToolObjectType, EachToolsObject) {
  const uint8_t want[9] = {0xFF, 0xFF, kTextObject, kFallingLine, kRectangle, kRoundRectangle, kOval, 12, kPortalObject};
  for (uint8_t tool = 0; tool <= kToolCount; ++tool) EXPECT_EQ(ToolObjectType(tool), want[tool]) << int(tool);
}

}  // namespace
}  // namespace tabulo::layout
