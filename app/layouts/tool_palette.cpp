// The tool palette's choice of tool (tool_palette.h).
#include "tool_palette.h"

#include "layout_records.h"

namespace tabulo::layout {

// Works out which palette tool is current after a direct choice, a toggle or a button click. The
// new ToolChoice is returned for the caller to keep; only the shared RememberedTool is changed in
// place.
ToolChoice SetCurrentTool(ToolChoice current, RememberedTool* remembered, uint8_t t, bool sticky,
                          bool keepEveryTool) {
  if (t == 0) {
    // The toggle: from the pointer to the remembered tool, from any other back to the pointer.
    if (current.tool == kPointerTool) {
      t = remembered->previous.tool;
      sticky = remembered->previous.sticky;
    } else {
      t = kPointerTool;
    }
    // Written after previous has been read, so that two toggles in a row come back to the starting
    // tool.
    remembered->previous = current;
  } else if (t != remembered->previous.tool) {
    remembered->previous = current;
  }
  return ToolChoice{t, sticky || t == kPointerTool || keepEveryTool};
}

ToolChoice ReleaseToolClick(ToolChoice current, RememberedTool* remembered, uint8_t tool, bool inside, uint32_t tick,
                            uint32_t doubleClickTicks, bool keepEveryTool) {
  if (!inside || tool < 1 || tool > kToolCount) return current;
  const bool stays = tool == current.tool && current.sticky;
  // The unsigned difference survives the tick counter wrapping: from 0xFFFFFFF0 to 0x10 is 32
  // ticks. The clicked flag keeps a first click from being measured against tick 0.
  const bool secondClick = remembered->clicked && tool == current.tool && tick - remembered->lastClickTick < doubleClickTicks;
  if (tool != current.tool) remembered->previous = current;
  remembered->clicked = true;
  remembered->lastClickTick = tick;
  return ToolChoice{tool, stays || tool == kPointerTool || keepEveryTool || secondClick};
}

uint8_t ToolObjectType(uint8_t tool) {
  switch (tool) {
    case kTextTool: return kTextObject;
    case kLineTool: return kFallingLine;
    case kRectangleTool: return kRectangle;
    case kRoundRectangleTool: return kRoundRectangle;
    case kOvalTool: return kOval;
    case kButtonTool: return 12;
    case kPortalTool: return kPortalObject;
    default: return 0xFF;
  }
}

}  // namespace tabulo::layout
