// The test hooks the application object handed the shell's state.
#include "test_hooks.h"

#include "shell_state.h"

namespace tabulo::app {

TestHooks* ProgramTestHooks() { return Shell() != nullptr ? Shell()->testHooks : nullptr; }

}  // namespace tabulo::app
