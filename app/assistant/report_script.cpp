// The report's script (report_script.h).
#include "report_script.h"

#include <cstring>

#include "key_schema.h"
#include "sharing/guest_locks.h"
#include "sorting/found_set_sort.h"
#include "sorting/sort_specs.h"
#include "storage_facade.h"

namespace tabulo::assistant {
namespace {

// Builds a script that shows, optionally sorts, prints and previews a report layout.
// CreateReportScript takes the script list lock, creates the script, fills its step list with
// records from StepOf and saves them. KeepSortWithScript then stores the sort under the new
// script's id, so it can only run once that id exists.
scripts_dialog::ScriptStep StepOf(uint8_t code, uint32_t flags, const std::string& layoutName) {
  scripts_dialog::ScriptStep step;
  step.record[1] = code;
  step.SetFlags(flags);
  if (code == kGoToLayoutStep) {
    // The layout by name, as Go to Layout keeps it.
    step.record[6] = uint8_t(std::min<size_t>(layoutName.size(), 31));
    // Byte 6 is the length and the text follows it: a 40-byte name is cut to 31 and fills bytes 7
    // to 37, an empty one copies nothing.
    std::memcpy(step.record.data() + 7, layoutName.data(), step.record[6]);
  }
  scripts_dialog::SetStepRecordLength(&step);
  return step;
}

// The document's sort order kept below the script's entry ([17][5][id][10]).
int16_t KeepSortWithScript(core::DocRecord* document, const scripts_dialog::ScriptKey& id) {
  XHandle handle = nullptr;
  // No sort to read counts as success, and a handle that was still returned is released here.
  if (!core::ReadSortSpecs(document->localSlot, core::kDocumentSortOrderKey, false, &handle)) {
    if (handle) XDisposeHandle(handle);
    return 0;
  }
  core::StoreKey path;
  core::KeyJoin4(path, core::KeyOfByte(17), core::KeyOfByte(5), id.data(), core::KeyOfByte(10));
  const bool written = core::WriteSortSpecs(handle, document->mainSlot, path, nullptr);
  XDisposeHandle(handle);
  return written ? 0 : kErrBadParameter;
}

}  // namespace

ReportScriptOutcome CreateReportScript(core::DocRecord* document, const std::string& name,
                                       const std::string& layoutName, bool withSort) {
  ReportScriptOutcome outcome;
  bool locked = false;
  if (!scripts_dialog::LockScriptList(document, &locked)) {
    // Who holds the scripts is told, not left blank.
    outcome.alert = kScriptsLockedAlert;
    const uint8_t* holder = core::sharing::LockHolderName();
    // The holder's name carries its length in the first byte, so the text starts one further on.
    if (holder != nullptr) outcome.holder.assign(reinterpret_cast<const char*>(holder + 1), holder[0]);
    return outcome;
  }
  outcome.alert = scripts_dialog::CreateScript(document, name, true, &outcome.id);
  if (outcome.alert == 0) {
    scripts_dialog::CStepListDataSpec steps(document);
    steps.AppendRow(std::string(), StepOf(kGoToLayoutStep, 0x04, layoutName));
    // Sort has to precede Print for the printed report to come out in order.
    if (withSort) steps.AppendRow(std::string(), StepOf(kSortStep, 0x60, ""));
    steps.AppendRow(std::string(), StepOf(kPrintStep, 0x20, ""));
    steps.AppendRow(std::string(), StepOf(kPreviewStep, 0x00, ""));
    steps.AppendRow(std::string(), StepOf(kGoToLayoutStep, 0x04, ""));
    outcome.alert = steps.SaveSteps(outcome.id.data(), true);
    // The sort is kept only after the steps are saved, so a step error is not overwritten by a
    // later result.
    if (outcome.alert == 0 && withSort) outcome.alert = KeepSortWithScript(document, outcome.id);
  }
  // Reached whether or not creating and saving succeeded; only the failed lock above returns
  // earlier, with nothing to release.
  scripts_dialog::UnlockScriptList(document, locked);
  return outcome;
}

}  // namespace tabulo::assistant
