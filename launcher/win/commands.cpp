// Starting the launcher's command lines (see commands.h, command_line.h).
#include "commands.h"

#include "command_line.h"

namespace launcher {

// Starts the programs whose command lines are string resources. StartCommandLine loads the text,
// lets ResolveCommandLine find an existing file for it and starts that file by its full path.
// LauncherFolder cuts the module's path after its last backslash, so E:\CD\RUN.EXE gives E:\CD\; a
// path that fills the buffer gives an empty string, and nothing is started.
std::string LauncherFolder() {
  char path[MAX_PATH] = "";
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length < MAX_PATH ? length : 0);
  const size_t slash = folder.find_last_of('\\');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

bool StartCommandLine(HINSTANCE instance, int stringId) {
  char text[MAX_PATH] = "";
  if (LoadStringA(instance, stringId, text, sizeof text) == 0) return false;
  const std::string folder = LauncherFolder();
  if (folder.empty()) return false;
  const ResolvedCommand resolved =
      ResolveCommandLine(text, folder, SystemToolFolders(), [](const std::string& path) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
      });
  if (!resolved.found) return false;
  // CreateProcessA takes a writable command line, hence the copy.
  std::string commandLine = resolved.commandLine;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(resolved.application.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP, nullptr, folder.c_str(), &startup, &process)) {
    return false;
  }
  // Closing the handles does not end the program; it runs on by itself.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace launcher
