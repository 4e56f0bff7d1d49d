// The popup control of the program's dialogs (Windows build): an owner-drawn
// drop-down list whose items come from a menu or from a list of the list
// manager. Items whose text is "-" are separators when asked for; they and
// greyed items are never chosen: the arrow keys jump over them and a mouse
// choice of one is put back. Return on a dropped list that closes on the
// item it opened on still tells the dialog the selection changed. The font
// menu (id 8900) shows each face's type icon and shortens long names in the
// middle; a colour menu draws its own items on displays with more than 8
// colour classes.
#pragma once
#include <cstdint>
#include <vector>

#include "list_record.h"
#include "popup_rules.h"
#include "xdroplist.h"

class XMenu;

class CQVPopupCtl : public XDropListCtl {
  DECLARE_DYNCREATE(CQVPopupCtl)
 public:
  CQVPopupCtl() = default;

  // Fills the control from the source (an XMenu when sourceIsMenu, else an
  // LMList). separatorArgument 0x7FFF turns separators off.
  void SetMenu(int16_t itemID, int16_t separatorArgument, int16_t currentItem, void* source, int32_t unused,
               int32_t plainFont, int32_t sourceIsMenu, int32_t strings);
  int16_t GetCurrentItem() const { return m_currentItem; }
  void SetCurrentItem(int16_t item);

  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // Item n (1-based) as drawing and the keys see it.
  PopupItemState ItemState(int item) const;

 private:
  XMenu* Menu() const { return m_sourceIsMenu ? static_cast<XMenu*>(m_source) : nullptr; }
  LMList List() const { return m_sourceIsMenu ? nullptr : static_cast<LMList>(m_source); }
  int ItemCount() const;
  std::vector<PopupItemState> States() const;
  HFONT DialogFont() const;
  bool IsColorMenu() const;
  bool OnArrowKey(int direction);
  void NotifySelectionChange();
  void DrawFontItem(HDC dc, const RECT& rect, const std::string& text, int item, bool highlighted);

  void* m_source = nullptr;
  int32_t m_sourceIsMenu = 0;
  int16_t m_currentItem = 0;
  int16_t m_itemHeight = -1;
  int32_t m_plainFont = 0;
  int32_t m_separators = 0;
  int32_t m_noPrefix = 0;
  int32_t m_strings = 0;
  int32_t m_quietWhileDropped = 1;
  int32_t m_returnPressed = 0;
  int32_t m_dropSelection = 0;
};
