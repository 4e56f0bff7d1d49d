// The menu bar written out for the windowed tests that read menus.
#include "menu_bar_dump.h"

#include <afxwin.h>

#include <cstdio>
#include <cstdlib>

#include "documents_wiring.h"
#include "frame_commands.h"
#include "main_frame.h"
#include "menu_bar_wiring.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

// Set while a dump runs: the pop-ups it updates are not dumped again.
bool gDumping = false;

}  // namespace

void DumpMenuBarIfAsked(bool opened) {
  const char* path = std::getenv("TABULO_MENU_DUMP");
  auto* frame = dynamic_cast<CQVMainFrame*>(AfxGetMainWnd());
  if (path == nullptr || *path == 0 || frame == nullptr || gDumping) return;
  FILE* out = std::fopen(path, "a");
  if (out == nullptr) return;
  gDumping = true;
  frame->GetModeMenuBar(shell::kBrowseMode);  // names the browse bar before the first switch
  HMENU shown = ::GetMenu(frame->m_hWnd);
  static const int kResources[3] = {1, 1002, 1001};
  int resource = 0;
  for (int i = 0; i < 3; ++i)
    if (frame->menuBars[i] != nullptr && frame->menuBars[i]->m_hMenu == shown) resource = kResources[i];
  CMDIChildWnd* child = frame->MDIGetActive();
  HMENU childSystemMenu = child != nullptr ? ::GetSystemMenu(child->m_hWnd, FALSE) : nullptr;
  shell::DocRecord* front = FrontDocument();
  std::fprintf(out, "bar %d %p mode %d%s\n", resource, static_cast<void*>(shown), front != nullptr ? front->mode : -1,
               opened ? " opened" : "");
  DumpMenuTree(out, frame->m_hWnd, shown, 0, childSystemMenu, true);
  std::fprintf(out, "end\n");
  std::fclose(out);
  gDumping = false;
}

}  // namespace tabulo::app
