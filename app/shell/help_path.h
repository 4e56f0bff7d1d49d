// Where the program's help file is looked for (beside the program), and
// the cursor of the context-help mode.
#pragma once
#include <cstdint>
#include <string>

#include "runtime_data.h"

namespace tabulo::shell {

// The help file's path of a module's full name: the folder (the name cut
// after its last "\" or ":") followed by "QVPro50.hlp"; a folder longer
// than 247 characters gets "?" instead, so no help file is ever found
// rather than a cut path naming another file.
std::string HelpFilePath(const std::string& moduleName);

// Context-help mode in the window-support block. False when the mode does
// not change (the cursor kept at its start stays kept). On: the present
// cursor is kept and `show` becomes the help cursor; off: `show` becomes the
// kept cursor.
bool SwitchHelpMode(WindowSupportData& block, bool on, uintptr_t presentCursor, uintptr_t helpCursor,
                    uintptr_t* show);

}  // namespace tabulo::shell
