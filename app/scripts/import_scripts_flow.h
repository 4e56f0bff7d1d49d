// The Import button of Define Scripts: a file chosen, opened as the source
// (found among the windows or opened for the import), checked (not the
// target itself, the privilege to use its scripts, its script list not
// held by another user), its scripts chosen, imported, and the outcome
// told once. The source is only read, its lock given back and, when it was
// opened for the import, its window closed on every path.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import_scripts.h"

namespace tabulo::scripts {

constexpr int16_t kImportPrivilegeAlert = 714, kSourceScriptsLockedAlert = 302;

struct ImportFlowHost {
  // The open dialog; false when cancelled.
  std::function<bool(std::string* path)> chooseFile;
  // The document of `path`, opened for the import unless a window holds it
  // (`wasOpen`); null after the open's own alert or a cancelled password.
  std::function<core::DocRecord*(const std::string& path, bool* wasOpen)> openSource;
  // Whether the source's privileges let its scripts be used.
  std::function<bool(core::DocRecord* source)> mayImport;
  // The source's script list locked; false with the holder's name when
  // another user holds it.
  std::function<bool(core::DocRecord* source, std::string* holder)> lockSource;
  std::function<void(core::DocRecord* source)> unlockSource;
  // The chooser: true after OK, the chosen ids in their order.
  std::function<bool(core::DocRecord* source, std::vector<scripts_dialog::ScriptKey>* chosen)> chooseScripts;
  std::function<ScriptImport(core::DocRecord* source, const std::vector<scripts_dialog::ScriptKey>& chosen)> import;
  // The window of a source opened for the import closed again.
  std::function<void(core::DocRecord* source)> closeSource;
  std::function<void(int16_t code, const std::string& parameter)> alert;
  // The final message: whether some reference was left empty.
  std::function<void(bool unresolved)> finalMessage;
};

// Runs the import into `target`; true when the list is to be read again
// (false when no file was chosen and after the refusals).
bool RunScriptImport(core::DocRecord* target, const ImportFlowHost& host);

}  // namespace tabulo::scripts
