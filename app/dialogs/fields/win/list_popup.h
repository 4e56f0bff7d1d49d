// A pop-up control of the field options pages over the items of a string
// list: the items a field's type does not allow are greyed, and the control
// never lets a greyed item be chosen.
#pragma once
#include <afxwin.h>

#include <cstdint>
#include <functional>
#include <string>

class XMenu;

namespace tabulo::fields_dialog {

class ListPopup {
 public:
  ListPopup() = default;
  ListPopup(const ListPopup&) = delete;
  ListPopup& operator=(const ListPopup&) = delete;
  ~ListPopup();

  // Fills control `item` of the page with items 1 to `count` of string list
  // `list`, greyed where `allowed` refuses them, item `current` current.
  void Fill(CWnd* page, int16_t item, int16_t list, int count, const std::function<bool(int)>& allowed, int current);
  // The item chosen, from 1 (0 when none).
  int Chosen() const;
  // The items as the control shows them: each number, "-" after a greyed one.
  std::string Shown() const;

 private:
  CWnd* m_page = nullptr;
  int16_t m_item = 0;
  int m_count = 0;
  XMenu* m_menu = nullptr;
};

}  // namespace tabulo::fields_dialog
