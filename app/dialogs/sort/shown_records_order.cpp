// Sorting and unsorting the records a window shows.
#include "shown_records_order.h"

#include "indexes/index_work_records.h"
#include "sort_order_editor.h"
#include "sorting/found_set_sort.h"
#include "core/xcore.h"

namespace tabulo::sort_dialog {

const uint8_t kBrowseSortOrderKey[3] = {2, 1, 10};

int16_t ApplySortResult(core::DocRecord* document, core::RecordSet* shown, uint8_t resultByte) {
  if (document == nullptr || shown == nullptr || resultByte == kResultNothing) return 0;
  // The sorted copy is walked by the sets over the list the window shows.
  document->mainRecordSet = shown;
  if (resultByte == kResultUnsort) {
    core::UnsortFoundSet(document);
    return 0;
  }
  // The sort keys of field values are made in the index work records; a
  // program that has not set them up gets them for the sort.
  bool borrowed = !core::IndexWorkRecordsReady();
  if (borrowed && !core::InitIndexWorkRecords()) return kXMemFullErr;
  int16_t code = core::SortFoundSet(document, kBrowseSortOrderKey, shown->listKey);
  if (borrowed) core::DisposeIndexWorkRecords();
  return code;
}

}  // namespace tabulo::sort_dialog
