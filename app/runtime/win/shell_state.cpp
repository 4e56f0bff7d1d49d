// The shell's application-wide state.
#include "shell_state.h"

#include "windows_fonts.h"

namespace tabulo::app {
namespace {
ShellState* gShellState = nullptr;
}

// Defined here, where windows_fonts.h is included, because the unique_ptr to the font services
// needs the complete type.
ShellState::ShellState() = default;
ShellState::~ShellState() {
  if (drawingPalette != nullptr) ::DeleteObject(drawingPalette);
}

ShellState* Shell() { return gShellState; }

ShellState& MakeShellState(std::unique_ptr<shell::CursorHost> cursorHost, std::unique_ptr<shell::TickHost> tickHost) {
  if (gShellState == nullptr) {
    gShellState = new ShellState;
    gShellState->cursorHost = std::move(cursorHost);
    // The stack holds a plain pointer to the host, so the host is stored first. Members are
    // destroyed in reverse order of declaration, which frees the stack before its host.
    gShellState->cursors = std::make_unique<shell::CursorStack>(gShellState->cursorHost.get());
    gShellState->tickHost = std::move(tickHost);
  }
  return *gShellState;
}

void FreeShellState() {
  delete gShellState;
  gShellState = nullptr;
}

}  // namespace tabulo::app
