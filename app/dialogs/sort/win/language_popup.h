// The index-language pop-up of a dialog: the language menu (string list
// 10046 in the order and with the numbers of the language map) on the
// dialog's pop-up control. Choosing an item gives the language number the
// map puts at that place; a stored number shows at its place, or at the
// default language's when the map does not offer it.
#pragma once
#include <cstdint>

class CWnd;
class XMenu;

namespace tabulo::sort_dialog {

class LanguagePopup {
 public:
  LanguagePopup() = default;
  LanguagePopup(const LanguagePopup&) = delete;
  LanguagePopup& operator=(const LanguagePopup&) = delete;
  ~LanguagePopup();

  // Makes item `item` of `host` the pop-up with `current` shown; false when
  // the menu cannot be made.
  bool Build(CWnd* host, int16_t item, uint8_t current);
  void Show(uint8_t language);
  uint8_t Chosen() const;

 private:
  CWnd* m_host = nullptr;
  int16_t m_item = 0;
  XMenu* m_menu = nullptr;
};

}  // namespace tabulo::sort_dialog
