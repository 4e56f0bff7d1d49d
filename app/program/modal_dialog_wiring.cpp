// The modal discipline's seams filled by the program. See
// modal_dialog_wiring.h.
#include "modal_dialog_wiring.h"

#include <windows.h>

#include "alert_wiring.h"
#include "qv_dialog.h"
#include "shell_state.h"

namespace tabulo::app {
namespace {

// The floating size palette is a top-level window of this thread.
HWND FloatingSizePalette() {
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        // Sixteen bytes hold the ten letters sought and the terminator; a longer class name is cut
        // to 15 characters, so it still cannot compare equal.
        char className[16] = {};
        ::GetClassNameA(window, className, sizeof className);
        if (lstrcmpA(className, "QVPROFLOAT") != 0) return TRUE;
        *reinterpret_cast<HWND*>(data) = window;
        // Ends the enumeration at the first match; the API's own return value is ignored, as
        // `found` stays null when nothing matched.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void ArrowCursor() {
  // Without a shell or its cursors the request does nothing.
  ShellState* state = Shell();
  if (state != nullptr && state->cursors != nullptr) state->cursors->SetCursorKindAndRefresh(shell::kArrowCursor);
}

}  // namespace

void StartModalDialogDiscipline() {
  DialogModalHost& host = DialogModalHostSeams();
  host.floatingPalette = FloatingSizePalette;
  host.arrowCursor = ArrowCursor;
  // Asks the alert object at each call, so later changes of the switch are seen.
  host.alertsSuppressed = [] { return Alerts().alertsSuppressed; };
  host.recordSuppressedAlert = [](int16_t templateID) { Alerts().lastSuppressedTemplate = templateID; };
}

// Assigning a fresh host replaces all four hooks at once with their defaults.
void StopModalDialogDiscipline() { DialogModalHostSeams() = DialogModalHost{}; }

}  // namespace tabulo::app
