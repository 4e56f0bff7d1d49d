// The relationship pop-up of the field editors: this file first (when the
// editor offers it), then the document's relationships by name, and last
// the entry that defines relationships. Choosing that entry runs the
// program's Define Relationships path for the document, fills the pop-up
// again from the relationships as they are then, and keeps the choice made
// before unless that relationship is gone.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "records/record_set.h"

namespace tabulo::fields_dialog {

class RelationPopup {
 public:
  // A combo box of the dialog, filled with `selected` (a relationship key;
  // empty or null for this file) chosen.
  void Fill(HWND dialog, int item, core::DocRecord* document, const uint8_t* selected, bool withCurrentFile);
  // The key of the item chosen now into `key` (6 bytes; empty for this
  // file); true when it differs from what `key` held.
  bool TakeChoice(uint8_t* key);
  // The key of the item chosen now (empty for this file or none).
  std::vector<uint8_t> ChosenKey() const;

 private:
  HWND m_dialog = nullptr;
  int m_item = 0;
  core::DocRecord* m_document = nullptr;
  bool m_withCurrentFile = false;
  std::vector<std::vector<uint8_t>> m_keys;  // one per item but the last
};

}  // namespace tabulo::fields_dialog
