// Undo of a container field's value. Before a change the value the field
// had (the id of its catalog object, with a use of that object of its own)
// is kept in the document under one of two alternating one-byte keys, 62
// and 63; Undo keeps the present value under the other key and gives the
// field the kept one back, so that a second Undo redoes the change. What
// the keys hold is given back before the next change is kept, so only the
// last change can be undone.
#pragma once
#include <cstdint>

#include "layout_records.h"
#include "records/record_set.h"

namespace tabulo::browse {

class ContainerUndo {
 public:
  static constexpr uint8_t kFirstSlot = 62, kSecondSlot = 63;

  // Before a change of the repetition's value: what earlier changes kept is
  // given back, then the present value (nothing for an empty one) is kept
  // under the current key.
  void Save(core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition);
  // Swaps the repetition's value with the kept one (an empty value when
  // none was kept); 0 or the code of the store, which leaves both as they
  // were.
  int16_t Swap(core::RecordSet* set, const layout::LayoutObjectRecord& object, int repetition);
  // Gives back the uses both keys hold, deletes them and starts again at 62.
  void Release(core::DocRecord* document);
  uint8_t currentSlot() const { return current_; }

 private:
  uint8_t current_ = kFirstSlot;
};

}  // namespace tabulo::browse
