// Starting the programs of the launcher's command table.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace launcher {

// The launcher's own folder (the CD's root), ending with a backslash.
std::string LauncherFolder();

// The folders system tools are started from, each ending with a backslash
// (the Windows folder, then the system folder).
std::vector<std::string> SystemToolFolders();

// Starts the command line of string resource `stringId` as a new process in
// a new process group, in the launcher's folder. A command line whose
// program is not found, or that cannot be started, is ignored: false.
bool StartCommandLine(HINSTANCE instance, int stringId);

}  // namespace launcher
