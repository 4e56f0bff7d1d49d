// The frame's facts for the enabling rules: see the header.
#include "frame_menu_facts.h"

#include "clipboard_wiring.h"
#include "main_frame.h"
#include "shell_state.h"
#include "xsysenv.h"

namespace tabulo::app {
namespace {

// The MDI client's children: any, all minimised, some minimised.
void ChildWindowFacts(CMDIFrameWnd* main, shell::MenuFacts& facts) {
  if (main == nullptr || main->m_hWndMDIClient == nullptr) return;
  bool all = true;
  for (HWND child = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetWindow(child, GW_OWNER) != nullptr) continue;
    facts.mdiHasChild = true;
    bool minimised = ::IsIconic(child) != FALSE;
    all = all && minimised;
    facts.mdiMinimizedChild = facts.mdiMinimizedChild || minimised;
  }
  facts.mdiAllChildrenMinimized = facts.mdiHasChild && all;
}

}  // namespace

void FrameMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts) {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* active = main != nullptr ? main->MDIGetActive() : nullptr;
  facts.anyWindow = active != nullptr;
  if (ShellState* state = Shell(); state != nullptr && state->windowTable) {
    for (int i = 0; i < shell::kWindowSlotCount; ++i)
      if (state->windowTable->WindowKindOf(i) == shell::kDocumentWindowKind) ++facts.documentWindows;
  }
  facts.windowListed = doc != nullptr && doc->window != nullptr;
  if (auto* frame = dynamic_cast<CQVMainFrame*>(main)) facts.kioskMode = frame->kioskMode;
  facts.systemEnvFlags = XGetSysEnv().GetFlags();
  // Data exchange with other programs: every open document may export its records.
  facts.exchangeFlag = doc != nullptr;
  facts.clipboardBits = ClipboardAvailability();
  ChildWindowFacts(main, facts);
}

}  // namespace tabulo::app
