#include "plugin_host_found_set.h"

#include "find/find_requests.h"
#include "operations/record_lists.h"
#include "records/sorted_list.h"
#include "sorting/found_set_sort.h"
#include "storage_facade.h"

namespace tabulo::hosts {

int16_t ConsoleFoundSet::PerformFind() {
  const int16_t code = core::RunFindRequests(document_, document_->stateSlot, core::kFindRequestListKey,
                                             core::kFoundSetListKey);
  // Nothing found leaves the list empty: the request is answered "no
  // records", not with the records shown before.
  Show(core::kFoundSetListKey);
  return code == core::kFindRunDone && document_->foundCount > 0 ? 0 : 1;
}

int16_t ConsoleFoundSet::ShowAll() {
  Show(core::kAllRecordsListKey);
  const int16_t slot = core::GetListSlot(document_, core::kFoundSetListKey);
  const int16_t failure = core::IgnoreMissing(core::StoreDelete(slot, core::kFoundSetListKey));
  // A set over the found-set list counts by this counter, not by the list:
  // with the list gone it must count none, or such a set would walk that
  // many records of a list that holds none.
  document_->foundCount = 0;
  return failure;
}

int16_t ConsoleFoundSet::ShowFound() {
  const int16_t slot = core::GetListSlot(document_, core::kFoundSetListKey);
  document_->foundCount = uint32_t(core::ReadRecordList(slot, core::kFoundSetListKey).size());
  Show(core::kFoundSetListKey);
  return 0;
}

bool ConsoleFoundSet::Reorder(const std::function<void(core::RecordSet* shown)>& reorder) {
  if (!shown_ && !core::OpenRecordSetAtIndex(document_, 1, listKey_, false, &shown_)) shown_ = nullptr;
  if (!shown_) return false;
  reorder(shown_);
  // The set stays open only while a sorted copy is walked over its list.
  if (document_->sortState == core::kNotSorted) Close();
  return true;
}

void ConsoleFoundSet::Show(const uint8_t* listKey) {
  // A sorted copy belongs to the records shown before.
  core::UnsortFoundSet(document_);
  Close();
  listKey_ = listKey;
}

void ConsoleFoundSet::Close() {
  if (document_->mainRecordSet == shown_) document_->mainRecordSet = nullptr;
  if (shown_) core::CloseRecordSet(&shown_);
}

}  // namespace tabulo::hosts
