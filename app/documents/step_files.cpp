// Save a Copy As and Recover performed by a script step (step_files.h).
#include "step_files.h"

#include <cctype>

#include "catalog/catalog.h"
#include "os/os_file_layer.h"
#include "rebuild/rebuild.h"
#include "storage_engine.h"
#include "storage_facade.h"

namespace tabulo::documents {
namespace {

// Paths of the system compare without regard to case.
bool SamePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool StepFilePath(const ReferringFile& from, const shell::ScriptErrorState& script, StepFileUse use,
                  ReferenceVolumes& volumes, const RememberedLookup& remembered, std::string* path,
                  ReferenceNetwork* network) {
  const uint8_t* reference = shell::StepFileReference(script);
  if (reference == nullptr) return false;
  ResolvedFileRef resolved;
  // A copy is made where the file is not yet: the search stops at the first
  // place that is missing only the file.
  const bool forCopy = use == StepFileUse::kCopy;
  if (!ResolveFileRef(from, core::kCatalogFileReferences, reference, volumes, forCopy, remembered, &resolved,
                      network))
    return false;
  if (resolved.remote || resolved.name.empty() ||
      (resolved.result != kPathFound && resolved.result != kPathFileNotFound))
    return false;
  *path = resolved.path();
  return true;
}

int16_t StepProposalError(const std::string& proposal, const std::string& damaged, bool openDocument) {
  if (SamePath(proposal, damaged)) return kRecoveredIsDamagedFile;
  return openDocument ? kRecoveredIsOpenDocument : 0;
}

RecoveryOutcome RecoverDamagedFile(QVFS* damaged, QVFS* rebuilt, const RecoveryDefaults& texts,
                                   ProgressHandle* progress, const RecoveryProgressOf& progressOf) {
  RecoveryOutcome outcome;
  RecoverInfo info{};
  outcome.result = HB_RebuildFile(progress, damaged, rebuilt, &info);
  // The passes run on the rebuilt file as the disk holds it.
  if (outcome.result == 0) outcome.result = core::StoreFlushAll();
  if (outcome.result == 0) {
    NetFileBlock block{};
    int16_t slot = 0;
    core::StoreNewCursor(&slot);
    if (core::StoreOpenFile(slot, rebuilt, &block, 0, 0)) {
      std::unique_ptr<RecoveryProgress> passes = progressOf(*progress);
      const RebuildCounts counts{info.blocksWritten, info.countTop5, info.count4_5, info.count17_5};
      outcome.report = RunRecoveryPasses(slot, counts, texts, *passes);
      // The passes' writes reach the disk at the close: a recovered file
      // that could not be written whole is reported as not recovered.
      const int16_t closed = core::StoreCloseFile(slot);
      if (outcome.result == 0) outcome.result = closed;
    } else {
      outcome.result = kRebuiltFileUnopened;
    }
    core::StoreFreeCursor(slot);
  }
  // The stop is the answer; a partial rebuilt file that stays is only litter.
  if (outcome.stopped()) static_cast<void>(OSDelete(rebuilt));
  return outcome;
}

}  // namespace tabulo::documents
