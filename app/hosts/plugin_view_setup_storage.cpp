// Reading and writing a document's view setup through the core's storage.
#include "plugin_view_setup_storage.h"

#include <array>
#include <vector>

#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "sorting/found_set_sort.h"
#include "storage_facade.h"

namespace tabulo::hosts {

const uint8_t kViewSetupRecordKey[3] = {2, 1, 1};

namespace {

bool ReadFromSlot(int16_t slot, uint8_t* record) {
  core::NodeCursor path(slot, core::kViewSetupPathKey);
  uint16_t length = kViewSetupSize;
  return path.open() && core::StoreGetData(path.slot(), kViewSetupRecordKey, record, &length) &&
         length == kViewSetupSize;
}

}  // namespace

bool CoreViewSetupStorage::ReadStored(uint8_t record[kViewSetupSize]) {
  if (ReadFromSlot(document_->localSlot, record)) return true;
  return document_->localSlot != document_->mainSlot && ReadFromSlot(document_->mainSlot, record);
}

int16_t CoreViewSetupStorage::WriteStored(const uint8_t record[kViewSetupSize]) {
  core::NodeCursor path(document_->localSlot, core::kViewSetupPathKey, core::NodeCursor::Missing::kCreate);
  if (!path.open()) return path.error();
  return core::StorePutData(path.slot(), kViewSetupRecordKey, record, kViewSetupSize);
}

bool CoreViewSetupStorage::FirstMenuLayout(uint8_t key[6]) {
  return application_ && application_->FirstMenuLayout(document_, key);
}

// An order without entries sorts by nothing: a file keeps such an empty
// order from its start, and counting it would keep the view setup's sort
// fields from ever reaching the working copy.
bool CoreViewSetupStorage::WorkingSortOrderExists() {
  return !core::ReadSortOrder(document_->localSlot, core::kDocumentSortOrderKey).empty();
}

void CoreViewSetupStorage::CopySortOrderToWorking() {
  core::NodeCursor path(document_->localSlot, core::kViewSetupPathKey);
  // The sheet edits the working copy; one that could not be taken is shown,
  // and the sheet opens on the stored order's absence.
  if (path.open() && core::StoreKeyExists(path.slot(), core::kDocumentSortOrderKey))
    core::ShowStoreFailure(core::StoreCopyTreeStatus(path.slot(), core::kDocumentSortOrderKey, document_->localSlot,
                                                     core::kDocumentSortOrderKey, false),
                           document_->localSlot);
}

namespace {

// A plug-in's key: one segment of four characters (5, 4, then the id).
bool IsPlugInMarkKey(const uint8_t* key) { return key[0] == 5 && key[1] == 4; }

using MarkKey = std::array<uint8_t, 6>;

// The marks below the view setup path of a slot, as keys (length-prefixed).
std::vector<MarkKey> MarksIn(int16_t slot) {
  std::vector<MarkKey> marks;
  core::NodeCursor path(slot, core::kViewSetupPathKey);
  if (!path.open()) return marks;
  core::StoreKey key;
  core::StoreSeekFirst(path.slot());
  while (core::StoreNextKey(path.slot(), key))
    if (IsPlugInMarkKey(key)) marks.push_back({key[0], key[1], key[2], key[3], key[4], key[5]});
  return marks;
}

}  // namespace

bool HasPlugInMark(core::DocRecord* document, const uint8_t* plugInKey) {
  if (!document || !plugInKey || plugInKey[0] != 5 || plugInKey[1] != 4) return false;
  core::NodeCursor path(document->localSlot, core::kViewSetupPathKey);
  return path.open() && core::StoreKeyExists(path.slot(), plugInKey);
}

int16_t SetPlugInMark(core::DocRecord* document, const uint8_t* plugInKey, bool on) {
  if (!document || !plugInKey || plugInKey[0] != 5 || plugInKey[1] != 4) return 0;
  core::NodeCursor path(document->localSlot, core::kViewSetupPathKey,
                        on ? core::NodeCursor::Missing::kCreate : core::NodeCursor::Missing::kFail);
  if (!path.open()) return on ? path.error() : int16_t(0);
  if (on) return core::StorePutKey(path.slot(), plugInKey);
  return IgnoreMissing(core::StoreDelete(path.slot(), plugInKey));
}

int16_t SyncPlugInMarks(core::DocRecord* document, bool guest, bool maySetUpSharing) {
  if (!document || document->localSlot == document->mainSlot) return 0;
  const int16_t working = document->localSlot;
  if (guest && !maySetUpSharing) {
    int16_t failure = 0;
    core::NodeCursor path(working, core::kViewSetupPathKey);
    if (!path.open()) return 0;
    for (const MarkKey& mark : MarksIn(working))
      failure = core::FirstFailure(failure, IgnoreMissing(core::StoreDelete(path.slot(), mark.data())));
    return failure;
  }
  const std::vector<MarkKey> marks = MarksIn(document->mainSlot);
  if (marks.empty()) return 0;
  core::NodeCursor path(working, core::kViewSetupPathKey, core::NodeCursor::Missing::kCreate);
  if (!path.open()) return path.error();
  int16_t failure = 0;
  for (const MarkKey& mark : marks) failure = core::FirstFailure(failure, core::StorePutKey(path.slot(), mark.data()));
  return failure;
}

}  // namespace tabulo::hosts
