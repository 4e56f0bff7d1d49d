// The outside steps' platform in the running program: the shell's open
// and print, the system's DDE library, assisted telephony and Simple MAPI,
// the last two loaded by their full path in the system folder (never from
// the current folder, where a document's folder could put another).
#pragma once
#include "outside_steps.h"

namespace tabulo::app {

scripts::OutsideStepServices& ProgramOutsideSteps();

}  // namespace tabulo::app
