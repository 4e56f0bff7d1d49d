// A script's steps as Print shows them (printed_script_steps.h).
#include "printed_script_steps.h"

#include <string>

#include "filter_module_loader.h"
#include "open_document.h"
#include "relations/relationships.h"
#include "script_list_models.h"
#include "script_steps_report.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

// The names a printed script's steps refer to, with the host of a file
// hosted elsewhere and a script of another file, found open or opened in
// the background (silently, its outcome remembered, so that a file that
// fails is asked for once).
scripts::StepNamer PrintedStepNamer(core::DocRecord* document, const uint8_t* scriptId) {
  // An import step's file is named through its type's filter module.
  scripts::StepNamer namer = scripts::DocumentStepNamer(document, scriptId, exchange::LoadFilterModule);
  namer.fileHost = [document](const uint8_t* key) {
    std::string host;
    return ReferencedFileHost(document, key, &host) ? host : std::string();
  };
  namer.otherScript = [document](const uint8_t* fileKey, const uint8_t* otherId) {
    std::string name;
    if (!core::ResolveFileReference(document, fileKey, &name)) return std::string();
    constexpr uint8_t kOpenOptions =
        documents::kOptionKnownDatabase | documents::kOptionRemember | documents::kOptionSilent;
    core::DocRecord* other = OpenReferencedInBackground(document, fileKey, name, kOpenOptions, false);
    return other != nullptr && scripts_dialog::ScriptExists(other, otherId) ? scripts_dialog::ScriptName(other, otherId)
                                                                             : std::string();
  };
  return namer;
}

}  // namespace

std::vector<browse::ReportEntry> PrintedScriptSteps(core::DocRecord* document, const uint8_t* scriptId) {
  return scripts::ScriptStepEntries(scripts_dialog::ReadScriptSteps(document, scriptId),
                                    PrintedStepNamer(document, scriptId));
}

}  // namespace tabulo::app
