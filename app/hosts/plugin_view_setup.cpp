// Reading a view setup with its defaults and bringing a record of version 0
// up to date; the layout of the record is in the header.
#include "plugin_view_setup.h"

#include <cstring>

namespace tabulo::hosts {
namespace {

constexpr int kFormViewAt = 10;

void SetFirstMenuLayoutAsFormView(ViewSetupStorage& storage, uint8_t* record) {
  uint8_t key[6] = {};
  if (storage.FirstMenuLayout(key) && key[0] <= 5) std::memcpy(record + kFormViewAt, key, size_t(key[0]) + 1);
}

}  // namespace

void GetViewSetup(ViewSetupStorage& storage, uint8_t record[kViewSetupSize]) {
  if (!storage.ReadStored(record)) {
    std::memset(record, 0, kViewSetupSize);
    record[0] = 22;
    record[1] = 1;  // version
    record[2] = 1;  // sort by the listed fields
    SetFirstMenuLayoutAsFormView(storage, record);
    record[22] = 4;
    return;
  }
  if (record[1] == 0) {
    record[0] = 22;
    record[22] = 8;
    record[1] = 1;
    if (record[kFormViewAt] == 0) SetFirstMenuLayoutAsFormView(storage, record);
  }
}

int16_t SaveViewSetup(ViewSetupStorage& storage, const uint8_t record[kViewSetupSize]) {
  return storage.WriteStored(record);
}

void CopyViewSortOrder(ViewSetupStorage& storage) {
  if (!storage.WorkingSortOrderExists()) storage.CopySortOrderToWorking();
}

}  // namespace tabulo::hosts
