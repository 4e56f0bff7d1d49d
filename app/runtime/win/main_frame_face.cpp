// The calls on the main frame, through the answers the program put in place.
#include "main_frame_face.h"

#include "context_menus.h"
#include "shell_state.h"

namespace tabulo::app {
namespace {
// The address is that of a member inside the shell's state, so it is non-null as soon as the shell
// exists, even while no answers have been filled in. That is why each call below tests the pointer
// and then the function: calling an empty std::function throws std::bad_function_call.
const MainFrameCalls* Frame() { return Shell() != nullptr ? &Shell()->mainFrame : nullptr; }
}  // namespace

void PostMenuBarRebuild() {
  if (const MainFrameCalls* frame = Frame(); frame != nullptr && frame->postMenuBarRebuild) frame->postMenuBarRebuild();
}
bool FrameKioskMode() {
  const MainFrameCalls* frame = Frame();
  // False means no shell, no answer or not in kiosk mode; all three read as an ordinary frame.
  return frame != nullptr && frame->kioskMode && frame->kioskMode();
}
void EnterFrameFullScreen(const std::string& solution, const RECT& target) {
  if (const MainFrameCalls* frame = Frame(); frame != nullptr && frame->enterFullScreen)
    frame->enterFullScreen(solution, target);
}
void LeaveFrameFullScreen() {
  if (const MainFrameCalls* frame = Frame(); frame != nullptr && frame->leaveFullScreen) frame->leaveFullScreen();
}
void HideFrameModeBars(uint8_t mode) {
  if (const MainFrameCalls* frame = Frame(); frame != nullptr && frame->hideModeBars) frame->hideModeBars(mode);
}
void ShowFrameModeBars(uint8_t mode) {
  if (const MainFrameCalls* frame = Frame(); frame != nullptr && frame->showModeBars) frame->showModeBars(mode);
}

// MenuOpened relies on this null to leave before it asks for the frame's menu.
HWND MainFrameWindow() {
  const MainFrameCalls* frame = Frame();
  return frame != nullptr && frame->window ? frame->window() : nullptr;
}
void SetFrameModeMenuBar(uint8_t newMode, uint8_t oldMode) {
  if (const MainFrameCalls* frame = Frame(); frame != nullptr && frame->setModeMenuBar)
    frame->setModeMenuBar(newMode, oldMode);
}
// False also comes back when there is no frame to ask, not only for a hidden bar.
bool FrameToolBarVisible(UINT command) {
  const MainFrameCalls* frame = Frame();
  return frame != nullptr && frame->toolBarVisible && frame->toolBarVisible(command);
}
// Callers must test for null before using the menu.
CWinMenu* GetCommandMenuBar() {
  const MainFrameCalls* frame = Frame();
  return frame != nullptr && frame->commandMenuBar ? frame->commandMenuBar() : nullptr;
}

}  // namespace tabulo::app
