// Resolution of the launcher's command lines (see command_line.h).
#include "command_line.h"

#include <sstream>

namespace launcher {
namespace {

// A path from the CD's root ("\X" or "\"), or any other path relative to it,
// in the launcher's folder. Drive-qualified and network paths stay as given.
std::string FromLauncherFolder(const std::string& path, const std::string& launcherFolder) {
  if (path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'))) return path;
  const size_t skip = !path.empty() && path[0] == '\\' ? 1 : 0;
  return launcherFolder + path.substr(skip);
}

std::string Quoted(const std::string& text) {
  if (text.find_first_of(" \t") == std::string::npos) return text;
  // A folder's closing backslash would escape the closing quote.
  const bool endsWithBackslash = !text.empty() && text.back() == '\\';
  return "\"" + text + (endsWithBackslash ? "\\" : "") + "\"";
}

bool IsBareName(const std::string& name) {
  return name.find_first_of("\\/:") == std::string::npos;
}

}  // namespace

ResolvedCommand ResolveCommandLine(const std::string& commandLine,
                                   const std::string& launcherFolder,
                                   const std::vector<std::string>& systemFolders,
                                   const FileExists& exists) {
  ResolvedCommand resolved;
  std::istringstream words(commandLine);
  std::string program;
  if (!(words >> program)) return resolved;
  if (IsBareName(program)) {
    for (const std::string& folder : systemFolders) {
      if (exists(folder + program)) {
        resolved.application = folder + program;
        break;
      }
    }
  } else if (exists(FromLauncherFolder(program, launcherFolder))) {
    resolved.application = FromLauncherFolder(program, launcherFolder);
  }
  if (resolved.application.empty()) return resolved;
  resolved.found = true;
  resolved.commandLine = Quoted(resolved.application);
  for (std::string argument; words >> argument;) {
    const bool isPath = argument[0] == '\\';
    resolved.commandLine += " " + Quoted(isPath ? FromLauncherFolder(argument, launcherFolder)
                                                : argument);
  }
  return resolved;
}

}  // namespace launcher
