// The value-list pop-up of the field editors: menu 13000 on the dialog's
// pop-up control, the document's value lists in their stored order and,
// where the user may define them, a separator and the define command last.
// Choosing that command runs the program's Define Value Lists for the
// document, builds the menu again from the lists as they are then, and
// chooses the list that was current when that dialog closed.
#pragma once
#include <windows.h>

#include <cstdint>

#include "records/record_set.h"

class CWnd;
class XMenu;

namespace tabulo::fields_dialog {

class ValueListPopup {
 public:
  ValueListPopup() = default;
  ValueListPopup(const ValueListPopup&) = delete;
  ValueListPopup& operator=(const ValueListPopup&) = delete;
  // The menu goes with the page or dialog that owns the pop-up.
  ~ValueListPopup();

  // Makes item `item` of `host` the pop-up, with the value list `selected`
  // (a catalog id; empty for none) current. Without `offerDefine` (another
  // file's lists) the define command is left out.
  void Build(CWnd* host, int16_t item, core::DocRecord* document, const uint8_t* selected, bool offerDefine = true);
  // After a choice: the value list chosen into `key` (6 bytes; empty when
  // none is); true when one is.
  bool TakeChoice(uint8_t* key);

 private:
  CWnd* m_host = nullptr;
  int16_t m_item = 0;
  core::DocRecord* m_document = nullptr;
  bool m_offerDefine = true;
  bool m_mayDefine = false;
  XMenu* m_menu = nullptr;
};

}  // namespace tabulo::fields_dialog
