// The tool palette of layout mode as a window keeps it: the current tool
// (1 pointer, 2 text, 3 line, 4 rectangle, 5 rounded rectangle, 6 oval,
// 7 button, 8 portal) and whether it stays chosen after one use, and the
// tool remembered across windows that a toggle (tool 0) goes back to.
//
// A tool is sticky when it was double-clicked (a second click on the
// current tool within the double-click time), when it is the pointer, or
// when the preference keeps every tool chosen.
#pragma once
#include <cstdint>

namespace tabulo::layout {

constexpr uint8_t kPointerTool = 1, kTextTool = 2, kLineTool = 3, kRectangleTool = 4, kRoundRectangleTool = 5,
                  kOvalTool = 6, kButtonTool = 7, kPortalTool = 8, kToolCount = 8;

struct ToolChoice {
  uint8_t tool = kPointerTool;
  bool sticky = true;
};

// Shared by every window: the tool a toggle returns to, and the last click
// on a tool button.
struct RememberedTool {
  ToolChoice previous{kTextTool, true};
  bool clicked = false;
  uint32_t lastClickTick = 0;
};

// Makes tool t current (0: toggle between the pointer and the remembered
// tool); the window's choice before becomes the remembered one.
ToolChoice SetCurrentTool(ToolChoice current, RememberedTool* remembered, uint8_t t, bool sticky,
                          bool keepEveryTool);

// A press on tool button `tool` released inside it (`inside`) at `tick`:
// the new choice; released outside, the current one unchanged.
ToolChoice ReleaseToolClick(ToolChoice current, RememberedTool* remembered, uint8_t tool, bool inside, uint32_t tick,
                            uint32_t doubleClickTicks, bool keepEveryTool);

// The object type a drawing tool makes (layout_records.h), 0xFF for the
// pointer; the button tool makes type 12, which adding turns into a button.
uint8_t ToolObjectType(uint8_t tool);

}  // namespace tabulo::layout
