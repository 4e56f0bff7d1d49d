// The value-list pop-up of the dialogs that choose a value list: menu 13000
// on the dialog's pop-up control, the document's value lists in their
// stored order and, where the user may define them, a separator and the
// define command last. Choosing that command runs the program's Define
// Value Lists for the document, builds the menu again from the lists as
// they are then, and chooses the list that was current when that dialog
// closed. Whether the user may define lists and how that dialog is run are
// the owner's to give (the field editors give the program's); a pop-up
// given neither never offers the define command.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "records/record_set.h"

class CWnd;
class XMenu;

namespace tabulo::valuelists {

struct ValueListDefining {
  // Whether the user may define the document's value lists.
  std::function<bool(core::DocRecord* document)> mayDefine;
  // Runs Define Value Lists for the document over `window`, which comes
  // back to the front afterwards; the list current when that dialog closed
  // into `closingKey`.
  std::function<void(core::DocRecord* document, uint8_t* closingKey, HWND window)> define;
};

class ValueListPopup {
 public:
  explicit ValueListPopup(ValueListDefining defining = {}) : m_defining(std::move(defining)) {}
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
  ValueListDefining m_defining;
  CWnd* m_host = nullptr;
  int16_t m_item = 0;
  core::DocRecord* m_document = nullptr;
  bool m_offerDefine = true;
  bool m_mayDefine = false;
  XMenu* m_menu = nullptr;
};

}  // namespace tabulo::valuelists
