// The user's menu loop on the frame's bar, told to the test hooks as each of
// the bar's pop-ups opens.
#include "menu_bar_wiring.h"

#include "main_frame_face.h"
#include "test_hooks.h"

namespace tabulo::app {
namespace {
bool gInMenuLoop = false;
}  // namespace

void MenuLoop(bool active) { gInMenuLoop = active; }

void MenuOpened(HMENU popup) {
  HWND frame = MainFrameWindow();
  TestHooks* hooks = ProgramTestHooks();
  if (frame == nullptr || hooks == nullptr || !gInMenuLoop) return;
  HMENU bar = ::GetMenu(frame);
  for (int i = 0, count = ::GetMenuItemCount(bar); i < count; ++i)
    if (::GetSubMenu(bar, i) == popup) return hooks->MenuBarShown(true);
}

}  // namespace tabulo::app
