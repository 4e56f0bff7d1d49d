// The view setup of a document that a plug-in publishes: which layouts serve
// as its table, form and search views, the style of the generated pages and
// how records may be sorted. Stored as one 23-byte value:
//
//   0 length 22   1 version (1)   2 sort mode (0 none, 1 listed fields,
//   2 listed fields with marks)   3 unused   4-9 table view layout key
//   10-15 form view layout key   16-21 search view layout key
//   22 style code (1-9)
//
// Keys are length-prefixed, at most 5 bytes. The record, the sort order of
// the views and the plug-in marks lie below the document's view setup path.
#pragma once
#include <cstdint>

namespace tabulo::hosts {

constexpr int kViewSetupSize = 23;

// Where a view setup lives: the document's storage and its layouts.
class ViewSetupStorage {
 public:
  virtual ~ViewSetupStorage() = default;
  // The stored record from the document's storage, else from its file slot
  // when that is another slot; false when neither holds one.
  virtual bool ReadStored(uint8_t record[kViewSetupSize]) = 0;
  // 0, or the engine's error of the write the disk refused.
  [[nodiscard]] virtual int16_t WriteStored(const uint8_t record[kViewSetupSize]) = 0;
  // The key of the first layout shown in the layouts menu; false when none is.
  virtual bool FirstMenuLayout(uint8_t key[6]) = 0;
  // Whether the document's working sort order exists (with an entry), and
  // copying the view setup's sort order there.
  virtual bool WorkingSortOrderExists() = 0;
  virtual void CopySortOrderToWorking() = 0;
};

void GetViewSetup(ViewSetupStorage& storage, uint8_t record[kViewSetupSize]);
[[nodiscard]] int16_t SaveViewSetup(ViewSetupStorage& storage, const uint8_t record[kViewSetupSize]);
void CopyViewSortOrder(ViewSetupStorage& storage);

}  // namespace tabulo::hosts
