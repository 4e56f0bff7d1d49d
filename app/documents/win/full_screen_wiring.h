// Full screen in the running program: a file whose start record asks for it
// makes the main frame cover the desktop without caption, menu bar and
// bars, with every document window maximised; once no document window is
// visible any more, the frame comes back as it was.
#pragma once
#include <cstdint>

#include "doc_record.h"

namespace tabulo::app {

// The open's check for `opening` once its password was accepted: 0 to go
// on, 1 declined, 817 refused (full_screen.h).
int16_t CheckFullScreenStartInProgram(shell::DocRecord* opening, bool plainMode, bool check, uint32_t privileges);

bool InFullScreen();
bool AnyDocWindowVisible();
// The frame's caption, menu bar, bars and place back; the windows restored.
void LeaveFullScreen();

}  // namespace tabulo::app
