// The shell's application-wide state.
#include "shell_state.h"

#include "windows_fonts.h"
#include "windows_hosts.h"

namespace tabulo::app {
namespace {
// Keeps the one ShellState on the heap: MakeShellState builds it at the first call and returns the
// same one afterwards, and Shell gives null before that and after FreeShellState.
ShellState* gShellState = nullptr;
}

ShellState::ShellState() = default;
ShellState::~ShellState() = default;

ShellState* Shell() { return gShellState; }

ShellState& MakeShellState() {
  if (gShellState == nullptr) {
    gShellState = new ShellState;
    gShellState->cursorHost = std::make_unique<WindowsCursorHost>();
    // The stack gets a raw pointer to the cursor host, so the host is made first.
    gShellState->cursors = std::make_unique<shell::CursorStack>(gShellState->cursorHost.get());
    gShellState->tickHost = std::make_unique<WindowsTickHost>();
  }
  return *gShellState;
}

void FreeShellState() {
  delete gShellState;
  gShellState = nullptr;
}

}  // namespace tabulo::app
