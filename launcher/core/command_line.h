// Turns one of the launcher's command lines into the program to start and
// the command line to give it, without trusting the current drive or the
// search path.
//
// The command lines name paths from the root of the CD ("\SETUP.EXE",
// "\README.DOC", "\") and system tools by bare name ("EXPLORER.EXE").
// Paths from the CD's root are taken from the launcher's own folder, which is
// that root; a bare program name is looked up only in the given system
// folders and started by its full path. A program that is not there is not
// started.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace launcher {

struct ResolvedCommand {
  bool found = false;
  std::string application;  // full path of the program
  std::string commandLine;  // the quoted program, then its arguments
};

using FileExists = std::function<bool(const std::string& path)>;

// `launcherFolder` and each system folder end with a backslash.
ResolvedCommand ResolveCommandLine(const std::string& commandLine,
                                   const std::string& launcherFolder,
                                   const std::vector<std::string>& systemFolders,
                                   const FileExists& exists);

}  // namespace launcher
