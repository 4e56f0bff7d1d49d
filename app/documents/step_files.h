// Save a Copy As and Recover performed by a script step. The step names its
// file by a stored file reference of the running document and may ask that
// no dialog be shown; what the commands take from the step's run state, and
// the recovery itself from the rebuild to the closed new file, which the
// command and a step share.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "error_alerts.h"
#include "file_refs.h"
#include "os/qvfs.h"
#include "recovery_passes.h"
#include "startup/engine_callbacks.h"

namespace tabulo::documents {

// The step's options that matter here: a file is named in the step, and the
// step is performed without dialog. They, and the step's file reference and
// whether it runs without dialog, are read from the run state the shell
// keeps (error_alerts.h), which browse mode's commands read too.
constexpr uint32_t kStepNamesFile = shell::kScriptStepNamesFile, kStepWithoutDialog = shell::kScriptStepWithoutDialog;

// What the step's file is for. A damaged file is looked for everywhere its
// reference leads; one found nowhere is named beside the running document,
// where the rebuild then reports it missing. A copy goes to the first place
// the reference leads to whose folder still exists.
enum class StepFileUse : uint8_t { kDamagedFile, kCopy };

// The step's file as a local path, resolved for the running document
// (`from`, whose document is the run state's). False when no step names a
// file or its reference leads to no local file: the command's dialog asks.
bool StepFilePath(const ReferringFile& from, const shell::ScriptErrorState& script, StepFileUse use,
                  ReferenceVolumes& volumes, const RememberedLookup& remembered, std::string* path,
                  ReferenceNetwork* network = nullptr);

// Errors of the recovered file's name: the damaged file itself, an open
// document (named by text 0).
constexpr int16_t kRecoveredIsDamagedFile = 4001, kRecoveredIsOpenDocument = 800;

// A step without dialog takes the proposed name of the recovered file at
// once: 0. Otherwise the error shown before the dialog asks after all.
int16_t StepProposalError(const std::string& proposal, const std::string& damaged, bool openDocument);

// What a recovery ended with: the rebuild's result (0; 1 stopped; -2 a
// version the engine cannot rebuild; an error of either file), -43 when the
// rebuilt file could not be opened, and the passes' report.
constexpr int16_t kRebuildStopped = 1, kRebuiltFileUnopened = -43;
struct RecoveryOutcome {
  int16_t result = 0;
  RecoveryReport report;
  bool stopped() const { return report.aborted || result == kRebuildStopped; }
};

// The passes' progress over the window the rebuild opened.
using RecoveryProgressOf = std::function<std::unique_ptr<RecoveryProgress>(ProgressHandle)>;

// Rebuilds `damaged` into `rebuilt` (which must not exist), opens the new
// file, runs the passes and closes it; `counts` of the report come from the
// rebuild. The progress window the rebuild opened is left in `*progress` for
// the caller to dispose of. A stop leaves no new file behind; the damaged
// file is only read.
RecoveryOutcome RecoverDamagedFile(QVFS* damaged, QVFS* rebuilt, const RecoveryDefaults& texts,
                                   ProgressHandle* progress, const RecoveryProgressOf& progressOf);

}  // namespace tabulo::documents
