// Record commands of browse windows over the core's record operations.
#include "record_commands.h"

#include "alert_wiring.h"
#include "browse_window.h"
#include "editing/record_editing.h"
#include "event_log.h"
#include "operations/record_operations.h"
#include "records/record_set.h"
#include "status_area.h"
#include "store_key.h"
#include "subsystem_seams.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;
using shell::Seam;

constexpr int16_t kCancelled = 1, kAskDeleteRecord = 3302;

// The window's records once the active field has let go of its record.
RecordState* LeaveField(shell::DocRecord* doc) {
  if (doc == nullptr || doc->mode != shell::kBrowseMode) return nullptr;
  RecordState* records = BrowseRecords(doc);
  if (records == nullptr || !records->IsOpen() || !ExitBrowseField(doc, true)) return nullptr;
  return records;
}

int16_t Shown(int16_t code) {
  if (code != 0 && code != kCancelled) app::ShowErrorAlert(code);
  return code;
}

}  // namespace

int16_t NewOrDuplicateRecord(shell::DocRecord* doc, bool confirm, bool duplicate) {
  (void)confirm;  // only find requests ask before they are made
  RecordState* records = LeaveField(doc);
  if (records == nullptr) return kCancelled;
  if (duplicate && records->Current() < 1) return kCancelled;
  // The new record is stored at once and then entered at its first field.
  int16_t code = core::RecordSetNewRecord(records->set(), duplicate, true);
  LogEvent("record %s code %d", duplicate ? "duplicated" : "new", code);
  if (code != 0) return Shown(code);
  BrowseRecordsChanged(doc);
  BrowseTabToField(doc, false);
  return 0;
}

int16_t DeleteRecordCommand(shell::DocRecord* doc, bool confirm) {
  if (doc == nullptr || doc->mode != shell::kBrowseMode) return kCancelled;
  RecordState* records = BrowseRecords(doc);
  if (records == nullptr || records->Current() < 1) return kCancelled;
  if (confirm && !app::Alerts().AskErrorAlert(kAskDeleteRecord)) {
    LogEvent("record delete declined");
    return kCancelled;
  }
  if (LeaveField(doc) == nullptr) return kCancelled;
  int32_t position = records->Current();
  int16_t code = core::RecordSetDeleteCurrent(records->set());
  LogEvent("record deleted %d code %d", position, code);
  BrowseRecordsChanged(doc);
  return Shown(code);
}

int16_t OmitRecord(shell::DocRecord* doc) {
  RecordState* records = LeaveField(doc);
  if (records == nullptr || records->Current() < 1) return kCancelled;
  core::OmitRecords(records->set(), 1);
  LogEvent("record omitted");
  BrowseRecordsChanged(doc);
  return 0;
}

int16_t ShowAllRecords(shell::DocRecord* doc) {
  RecordState* records = LeaveField(doc);
  if (records == nullptr) return kCancelled;
  core::RecordSet* set = records->set();
  if (records->IsSubset()) {
    // The record shown stays current when it is among all records.
    core::RecordSetSetListKey(set, core::kAllRecordsListKey);
    doc->core.foundCount = doc->core.totalCount;
  }
  LogEvent("records all shown");
  BrowseRecordsChanged(doc);
  return 0;
}

int16_t ShowOmittedRecords(shell::DocRecord* doc) {
  RecordState* records = LeaveField(doc);
  if (records == nullptr) return kCancelled;
  core::DocRecord* document = &doc->core;
  core::RecordSet* set = records->set();
  if (records->IsSubset()) {
    uint32_t found = document->foundCount;
    if (!core::ShowOmittedList(document, document, core::kAllRecordsListKey, core::kFoundSetListKey)) return kCancelled;
    document->foundCount = document->totalCount - found;
    set->count = 0;
    core::RecordSetGoToIndex(set, 1);
  } else if (records->Count() > 0) {
    // Nothing is omitted while all records are shown: the found set empties.
    core::RecordSetGoToIndex(set, 1);
    core::OmitRecords(set, records->Count());
  }
  LogEvent("records omitted shown");
  BrowseRecordsChanged(doc);
  return 0;
}

int32_t RecordCommandSeam(shell::DocRecord* doc, const shell::SeamCall& call, bool* handled) {
  *handled = true;
  switch (call.seam) {
    case Seam::NewOrDuplicateRecord: return NewOrDuplicateRecord(doc, call.a != 0, call.b != 0);
    case Seam::DeleteRecordCommand: return DeleteRecordCommand(doc, call.a != 0);
    case Seam::OmitRecords:
      if (call.a != 0) break;  // omit multiple asks for a count, which no dialog asks yet
      return OmitRecord(doc);
    case Seam::ShowAllRecords: return ShowAllRecords(doc);
    case Seam::SwapFoundSet: return ShowOmittedRecords(doc);
    case Seam::FlipRecord: FlipBookPage(doc, call.a != 0); return 0;
    case Seam::ZoomStep: StepZoom(doc, call.a != 0 ? kZoomInCommand : kZoomOutCommand); return 0;
    case Seam::StatusAreaCommand: {
      bool toggle = (call.a & (shell::kStepToggleOn | shell::kStepToggleOff)) == 0;
      ShowStatusArea(doc, toggle, (call.a & shell::kStepToggleOn) != 0);
      return 0;
    }
    default: break;
  }
  *handled = false;
  return 0;
}

}  // namespace tabulo::browse
