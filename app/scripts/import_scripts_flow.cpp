// The Import button's sequence: see the header.
#include "import_scripts_flow.h"

namespace tabulo::scripts {
namespace {

// The checks and the import on an opened source; false after a refusal.
bool ImportFromSource(core::DocRecord* source, const ImportFlowHost& host) {
  // Both refusals return before a lock is held, so neither may call unlockSource.
  if (!host.mayImport(source)) {
    host.alert(kImportPrivilegeAlert, std::string());
    return false;
  }
  std::string holder;
  if (!host.lockSource(source, &holder)) {
    host.alert(kSourceScriptsLockedAlert, holder);
    return false;
  }
  std::vector<scripts_dialog::ScriptKey> chosen;
  if (host.chooseScripts(source, &chosen) && !chosen.empty()) {
    const ScriptImport outcome = host.import(source, chosen);
    if (outcome.error != 0)
      host.alert(outcome.error, std::string());
    else
      host.finalMessage(outcome.unresolved);
  }
  // No branch after the lock returns early: cancel, an empty choice, a failed import and success
  // all pass through here and give true.
  host.unlockSource(source);
  return true;
}

}  // namespace

bool RunScriptImport(core::DocRecord* target, const ImportFlowHost& host) {
  std::string path;
  if (!host.chooseFile(&path)) return false;
  bool wasOpen = false;
  core::DocRecord* source = host.openSource(path, &wasOpen);
  if (source == nullptr) return true;
  // Compared by pointer. Returning here also skips closeSource, so the target itself is not
  // closed.
  if (source == target) {
    host.alert(kImportFromItselfAlert, std::string());
    return false;
  }
  const bool reload = ImportFromSource(source, host);
  // Reached after a refusal too, and after any lock was given back.
  if (!wasOpen) host.closeSource(source);
  return reload;
}

}  // namespace tabulo::scripts
