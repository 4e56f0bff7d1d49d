// Record commands of browse windows over the core's record operations.
#include "record_commands.h"

#include <cstring>
#include <string>

#include "alert_wiring.h"
#include "browse_window.h"
#include "editing/record_editing.h"
#include "event_log.h"
#include "fields/field_area.h"
#include "find_commands.h"
#include "operations/record_lists.h"
#include "operations/record_operations.h"
#include "sorting/found_set_sort.h"
#include "portal_values.h"
#include "records/record_set.h"
#include "records/related_record_set.h"
#include "relations/related_lists.h"
#include "rules/lookups.h"
#include "replace_dialogs.h"
#include "status_area.h"
#include "storage_facade.h"
#include "store_key.h"
#include "subsystem_seams.h"
#include "xresource.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;
using shell::Seam;

constexpr int16_t kCancelled = 1, kAskDeleteRecord = 3302, kAskDeleteRelated = 3303, kAskManyRequests = 3304,
                  kAskDeleteFound = 3300, kAskDeleteAll = 3301, kSkippedAlert = 2562, kAskRevert = 3309,
                  kNoRelatedRecord = 3, kRecordNounList = 5002, kRecordNoun = 14, kRequestNoun = 15,
                  kAskRelookup = 3305, kNoLookupThrough = 402, kUnchangedAlert = 2561;
// A portal whose rows' related records may be deleted from it.
constexpr uint16_t kPortalDeletes = 0x04;

// The window's records once the active field has let go of its record; in
// find mode too when requestsToo (the records are then the find requests).
RecordState* LeaveField(shell::DocRecord* doc, bool requestsToo = false) {
  if (doc == nullptr || (doc->mode != shell::kBrowseMode && !(requestsToo && doc->mode == shell::kFindMode)))
    return nullptr;
  RecordState* records = BrowseRecords(doc);
  if (records == nullptr || !records->IsOpen() || !ExitBrowseField(doc, true)) return nullptr;
  return records;
}

int16_t Shown(int16_t code) {
  if (code != 0 && code != kCancelled) app::ShowErrorAlert(code);
  return code;
}

// Deletes the related record of a selected portal row, after asking.
int16_t DeletePortalRow(shell::DocRecord* doc, const PortalRowTarget& target, bool confirm) {
  if (confirm && !app::Alerts().AskErrorAlert(kAskDeleteRelated)) {
    LogEvent("portal row delete declined");
    return kCancelled;
  }
  core::RecordSet* row = OpenPortalRow(target.set, target.relationKey, target.row);
  if (row == nullptr) return Shown(kNoRelatedRecord);
  int16_t code = core::RecordSetDeleteCurrent(row);
  core::CloseRecordSet(&row);
  // The related lists are gathered again from what is stored now: of every
  // relationship, as the record may have been related through others too.
  core::DropRelatedListsOfSet(target.set->document, nullptr);
  LogEvent("portal %d row %d deleted code %d", target.portal, int(target.row), code);
  BrowseDeselectPortalRow(doc);
  BrowseRecordsChanged(doc);
  return Shown(code);
}

std::string ListItem(int16_t list, int index) {
  XString text;
  XGetIndString(text, list, index, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

}  // namespace

// Duplicate Record on an active portal row duplicates the row's related
// record, and New Record Without Asking makes an empty one of the portal's
// relationship; either is one of the current record's related records.
int16_t NewPortalRow(shell::DocRecord* doc, const PortalRowTarget& target, bool duplicate) {
  if (!ExitBrowseField(doc, true)) return kCancelled;
  int16_t code = 0;
  core::RecordSet* row = nullptr;
  if (duplicate) {
    row = OpenPortalRow(target.set, target.relationKey, target.row);
    if (row == nullptr) return Shown(kNoRelatedRecord);
    code = core::RecordSetNewRecord(row, true, true);
  } else {
    row = NewPortalRowRecord(target.set, target.relationKey, &code);
    if (row != nullptr) code = core::RecordSetUnlockCurrent(row);
  }
  if (row != nullptr) core::CloseRecordSet(&row);
  core::DropRelatedListsOfSet(target.set->document, nullptr);
  LogEvent("portal %d row %d %s code %d", target.portal, int(target.row), duplicate ? "duplicated" : "new", code);
  BrowseDeselectPortalRow(doc);
  BrowseRecordsChanged(doc);
  return Shown(code);
}

int16_t NewOrDuplicateRecord(shell::DocRecord* doc, bool confirm, bool duplicate) {
  // New Record (confirm set) makes a record of the window's file even with
  // a portal row active; New Record Without Asking and Duplicate Record act
  // on the row, when its relationship makes records.
  PortalRowTarget portalRow;
  if ((duplicate || !confirm) && doc != nullptr && doc->mode == shell::kBrowseMode &&
      BrowseActivePortalRow(doc, &portalRow)) {
    bool creates = false;
    int32_t rows = PortalRowCount(portalRow.set, portalRow.relationKey, &creates);
    // The extra row of a making portal has no record to duplicate.
    if (!creates || (duplicate && portalRow.row >= rows)) return kCancelled;
    return NewPortalRow(doc, portalRow, duplicate);
  }
  RecordState* records = BrowseRecords(doc);
  // Many requests, or a request with many criteria, make a slow find: asked
  // once a visit to find mode.
  if (confirm && records != nullptr && records->InFindRequests() && records->TakeAskOnNewRequest(10, 5) &&
      !app::Alerts().AskErrorAlert(kAskManyRequests)) {
    LogEvent("request new declined");
    return kCancelled;
  }
  records = LeaveField(doc, true);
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
  if (doc == nullptr || (doc->mode != shell::kBrowseMode && doc->mode != shell::kFindMode)) return kCancelled;
  RecordState* records = BrowseRecords(doc);
  if (records == nullptr || records->Current() < 1) return kCancelled;
  // An active portal row means the row's related record, when its portal
  // lets it be deleted; else nothing is deleted.
  PortalRowTarget row;
  if (doc->mode == shell::kBrowseMode && BrowseActivePortalRow(doc, &row)) {
    bool creates = false;
    int32_t rows = PortalRowCount(row.set, row.relationKey, &creates);
    if (!(row.portalFlags & kPortalDeletes) || row.row > (creates ? rows - 1 : rows)) return kCancelled;
    if (!ExitBrowseField(doc, true)) return kCancelled;
    return DeletePortalRow(doc, row, confirm);
  }
  // A find request goes without asking; the last one stays.
  bool request = records->InFindRequests();
  if (request && records->Count() < 2) return kCancelled;
  if (confirm && !request && !app::Alerts().AskErrorAlert(kAskDeleteRecord)) {
    LogEvent("record delete declined");
    return kCancelled;
  }
  if (LeaveField(doc, true) == nullptr) return kCancelled;
  int32_t position = records->Current();
  int16_t code = core::RecordSetDeleteCurrent(records->set());
  LogEvent("record deleted %d code %d", position, code);
  BrowseRecordsChanged(doc);
  return Shown(code);
}

int16_t DeleteFoundRecords(shell::DocRecord* doc, bool confirm) {
  if (doc == nullptr || doc->mode != shell::kBrowseMode) return kCancelled;
  RecordState* records = BrowseRecords(doc);
  if (records == nullptr || records->Count() < 1) return kCancelled;
  bool subset = records->IsSubset();
  if (confirm) {
    app::Alerts().SetAlertParamTexts(std::to_string(records->Count()));
    if (!app::Alerts().AskErrorAlert(subset ? kAskDeleteFound : kAskDeleteAll)) {
      LogEvent("records delete all declined");
      return kCancelled;
    }
  }
  if (LeaveField(doc) == nullptr) return kCancelled;
  core::DocRecord* document = &doc->core;
  int32_t skipped = 0;
  int16_t code = core::DeleteListRecords(document, subset ? core::kFoundSetListKey : core::kAllRecordsListKey, &skipped);
  LogEvent("records deleted all code %d skipped %d", code, int(skipped));
  core::RecordSet* set = records->set();
  set->count = 0;
  if (core::RecordSetCount(set) > 0) {
    core::RecordSetGoToIndex(set, 1);
  } else if (subset) {
    // Nothing left of the found set: all records are shown again.
    core::RecordSetSetListKey(set, core::kAllRecordsListKey);
    core::ShowStoreFailure(IgnoreMissing(core::StoreDelete(document->stateSlot, core::kFoundSetListKey)),
                           document->stateSlot);
    document->foundCount = 0;
    core::RecordSetGoToIndex(set, 1);
  }
  BrowseRecordsChanged(doc);
  if (skipped > 0) app::Alerts().SetPendingNumberedAlert(skipped, kSkippedAlert);
  if (code != 0 || skipped > 0) app::ShowErrorAlert(code);
  return code;
}

int16_t RevertRecordCommand(shell::DocRecord* doc, bool confirm) {
  if (doc == nullptr || (doc->mode != shell::kBrowseMode && doc->mode != shell::kFindMode)) return kCancelled;
  if (confirm) {
    app::Alerts().SetAlertParamTexts(ListItem(kRecordNounList, doc->mode == shell::kFindMode ? kRequestNoun : kRecordNoun));
    if (!app::Alerts().AskErrorAlert(kAskRevert)) {
      LogEvent("record revert declined");
      return kCancelled;
    }
  }
  // Every value is stored when its field is left, so the changes a record
  // holds are those of the field being edited: they are dropped and the
  // field entered again with the stored value.
  layout::LayoutObjectRecord object{};
  int16_t index = -1;
  int repetition = 0;
  if (!BrowseActiveField(doc, &object, &index, &repetition)) {
    LogEvent("record reverted none");
    return 0;
  }
  ExitBrowseField(doc, false);
  bool entered = BrowseReenterField(doc, index, repetition);
  LogEvent("record reverted field %d entered %d", int(index), entered ? 1 : 0);
  return 0;
}

namespace {

// One record of the relookup walk: the lookups matching through the field
// run again in an edit of the record's own. A record that could not be
// changed is counted, never taken for the user's stop.
int16_t LookupForRecord(core::RecordSet* set, void* matchFieldKey) {
  int16_t code = core::RelookupRecord(set, static_cast<const uint8_t*>(matchFieldKey));
  return code == core::kOperationCancelled ? core::kErrRecordBusy : code;
}

}  // namespace

int16_t RelookupCommand(shell::DocRecord* doc, bool confirm) {
  if (doc == nullptr || doc->mode != shell::kBrowseMode) return kCancelled;
  RecordState* records = BrowseRecords(doc);
  layout::LayoutObjectRecord object{};
  int16_t index = -1;
  int repetition = 1;
  if (records == nullptr || !BrowseActiveField(doc, &object, &index, &repetition)) return kCancelled;
  // The active field is the match field: only a field of the window's own
  // file leads to its lookups.
  core::FieldRef field;
  const uint8_t* relation = object.tail.field.relationKey[0] ? object.tail.field.relationKey : nullptr;
  if (!core::FieldRefMake(&doc->core, relation, object.tail.field.fieldKey, &field)) return kCancelled;
  core::FieldDocument area = core::FieldDocumentOf(field.document);
  uint8_t name[256] = {};
  core::GetFieldName(&area, field.fieldKey, name);
  const std::string fieldName(reinterpret_cast<const char*>(name + 1), name[0]);
  if (relation != nullptr || !core::FieldDrivesLookups(&doc->core, field.fieldKey)) {
    LogEvent("relookup field %s drives no lookup", fieldName.c_str());
    app::Alerts().rememberedField = fieldName;
    app::ShowErrorAlert(kNoLookupThrough);
    return kNoLookupThrough;
  }
  if (confirm) {
    app::Alerts().SetAlertParamTexts(fieldName, "", std::to_string(records->Count()));
    if (!app::Alerts().AskErrorAlert(kAskRelookup)) {
      LogEvent("relookup declined");
      return kCancelled;
    }
  }
  // The typed match value is stored first; the walk then takes every record
  // of the found set, the current one included, in an edit of its own.
  const int32_t position = records->Current();
  if (!ExitBrowseField(doc, true)) return kCancelled;
  core::DocRecord* document = &doc->core;
  uint8_t listKey[core::kListKeyBytes] = {};
  std::memcpy(listKey, records->set()->listKey, size_t(records->set()->listKey[0]) + 1);
  uint8_t fieldKey[8] = {};
  std::memcpy(fieldKey, field.fieldKey, size_t(field.fieldKey[0]) + 1);
  core::PurgeUnusedRecordLists(document);
  int32_t unchanged = 0;
  int16_t code = core::ForEachRecord(document, listKey, 0, LookupForRecord, fieldKey, &unchanged);
  LogEvent("relookup field %s records %d code %d unchanged %d", fieldName.c_str(), int(records->Count()), code,
           int(unchanged));
  BrowseRecordsChanged(doc);
  if (position >= 1 && BrowseGoToRecord(doc, position)) BrowseReenterField(doc, index, repetition);
  if (unchanged > 0) app::Alerts().SetPendingNumberedAlert(unchanged, kUnchangedAlert);
  if ((code != 0 && code != kCancelled) || unchanged > 0) app::ShowErrorAlert(code);
  return code;
}

int16_t OmitRecord(shell::DocRecord* doc) {
  // In find mode Omit marks the request as one whose records are taken away.
  if (doc != nullptr && doc->mode == shell::kFindMode) {
    SetFindRequestOmit(doc, true, false);
    return 0;
  }
  RecordState* records = LeaveField(doc);
  if (records == nullptr || records->Current() < 1) return kCancelled;
  core::OmitRecords(records->set(), 1);
  LogEvent("record omitted");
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

namespace {

// The window's records made the list at listKey, unsorted: from its first
// record, or (fromFirst false) staying on the record shown when it is there.
// In find mode it is what browse mode will show.
void ShowListUnsorted(RecordState* records, core::DocRecord* document, const uint8_t* listKey, bool fromFirst) {
  core::UnsortFoundSet(document);
  if (records->InFindRequests()) {
    records->SetBrowseList(listKey, 1);
    return;
  }
  core::RecordSet* set = records->set();
  core::RecordSetSetListKey(set, listKey);
  if (fromFirst) {
    // The list may have been shown before and grown since.
    set->count = 0;
    set->position = 0;
  }
  if (fromFirst || core::RecordSetGetPosition(set) < 1) core::RecordSetGoToIndex(set, 1);
}

}  // namespace

int16_t ShowFoundList(shell::DocRecord* doc) {
  RecordState* records = LeaveField(doc, true);
  if (records == nullptr) return kCancelled;
  core::DocRecord* document = &doc->core;
  const int16_t slot = core::GetListSlot(document, core::kFoundSetListKey);
  document->foundCount = uint32_t(core::ReadRecordList(slot, core::kFoundSetListKey).size());
  ShowListUnsorted(records, document, core::kFoundSetListKey, true);
  LogEvent("records found list shown %u", unsigned(document->foundCount));
  BrowseRecordsChanged(doc);
  return 0;
}

namespace {

// The found set made all records, unsorted: a sorted copy of a found set is
// walked over whichever list the window shows, so a sort left standing
// would keep showing the found records under the count of all of them. The
// record shown stays current when it is among all records.
RecordState* ShowAllUnsorted(shell::DocRecord* doc) {
  RecordState* records = LeaveField(doc, true);
  if (records == nullptr) return nullptr;
  core::DocRecord* document = &doc->core;
  ShowListUnsorted(records, document, core::kAllRecordsListKey, false);
  const int16_t foundSlot = core::GetListSlot(document, core::kFoundSetListKey);
  core::ShowStoreFailure(IgnoreMissing(core::StoreDelete(foundSlot, core::kFoundSetListKey)), foundSlot);
  document->foundCount = document->totalCount;
  return records;
}

}  // namespace

int16_t ResetFoundSetToAll(shell::DocRecord* doc) {
  if (ShowAllUnsorted(doc) == nullptr) return kCancelled;
  LogEvent("records found set all");
  BrowseRecordsChanged(doc);
  return 0;
}

int16_t ShowAllRecords(shell::DocRecord* doc) {
  if (doc != nullptr && doc->mode == shell::kFindMode && !app::SetDocWindowMode(doc, shell::kBrowseMode))
    return kCancelled;
  if (ShowAllUnsorted(doc) == nullptr) return kCancelled;
  // The lists the replaced found set left behind are no longer walked.
  core::PurgeUnusedRecordLists(&doc->core);
  LogEvent("records all shown");
  BrowseRecordsChanged(doc);
  return 0;
}

namespace {

// Records > Omit Multiple: a count of records from the current one.
int16_t OmitMultiple(shell::DocRecord* doc) {
  RecordState* records = BrowseRecords(doc);
  if (records == nullptr || doc->mode != shell::kBrowseMode || !ExitBrowseField(doc, true)) return 1;
  int32_t count = 1;
  auto remaining = [records] {
    return records->Current() >= 1 ? records->Count() - records->Current() + 1 : records->Count();
  };
  auto tooMany = [](int32_t left) {
    app::Alerts().SetAlertParamTexts(std::to_string(left));
    app::ShowErrorAlert(405);
    return app::ScriptErrors().scriptRunning && app::ScriptErrors().errorCapture;
  };
  replace::CGoToRecordDlg dialog(&count, remaining, tooMany);
  if (dialog.DoModal() != IDOK) {
    app::ShowErrorAlert(1);
    return 1;
  }
  if (count > 0 && records->Current() >= 1) {
    core::OmitRecords(records->set(), count);
    LogEvent("records omitted %d", int(count));
    BrowseRecordsChanged(doc);
  }
  return 0;
}

}  // namespace

int32_t RecordCommandSeam(shell::DocRecord* doc, const shell::SeamCall& call, bool* handled) {
  *handled = true;
  switch (call.seam) {
    case Seam::NewOrDuplicateRecord: return NewOrDuplicateRecord(doc, call.a != 0, call.b != 0);
    case Seam::DeleteRecordCommand: return DeleteRecordCommand(doc, call.a != 0);
    case Seam::DeleteFoundSet: return DeleteFoundRecords(doc, call.a != 0);
    case Seam::RevertRecord: return RevertRecordCommand(doc, call.a != 0);
    case Seam::RelationshipFieldCommand: return RelookupCommand(doc, call.a != 0);
    case Seam::OmitRecords:
      if (call.a != 0) return OmitMultiple(doc);  // a count asked for first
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
    default: return FindCommandSeam(doc, call, handled);
  }
  *handled = false;
  return 0;
}

}  // namespace tabulo::browse
