// The value-list pop-up of the dialogs that choose a value list.
#include "value_list_popup.h"

#include <cstring>
#include <string>
#include <vector>

#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "value_list_menu.h"
#include "xmenu.h"

namespace tabulo::valuelists {
namespace {

constexpr int16_t kSeparatorsShown = 0;

XMenu* MenuOfItems(const std::vector<ValueListMenuItem>& items) {
  XMenu* menu = XMenu::Create(int16_t(kValueListMenuId), XString("x"), nullptr);
  if (menu == nullptr) return nullptr;
  for (const ValueListMenuItem& entry : items) {
    if (entry.separator) {
      menu->AddSeparator();
      continue;
    }
    menu->AddItem(entry.command, XString(entry.text.c_str()), 0);
    if (!entry.enabled) menu->EnableItemByCmd(entry.command, 0);
  }
  return menu;
}

}  // namespace

ValueListPopup::~ValueListPopup() {
  if (m_menu != nullptr) m_menu->Destroy();
}

void ValueListPopup::Build(CWnd* host, int16_t item, core::DocRecord* document, const uint8_t* selected,
                           bool offerDefine) {
  m_host = host;
  m_item = item;
  m_document = document;
  m_offerDefine = offerDefine;
  m_mayDefine = offerDefine && document != nullptr && m_defining.mayDefine && m_defining.mayDefine(document);
  XMenu* old = m_menu;
  m_menu = document != nullptr ? MenuOfItems(ValueListMenuItems(document, m_mayDefine)) : nullptr;
  const int current = document != nullptr ? ValueListMenuItemOf(document, selected, m_mayDefine) : 0;
  if (m_menu != nullptr)
    DialogHostRef(host).SetPopupMenu(item, kSeparatorsShown, int16_t(current), m_menu, 1, 1, 0);
  if (current <= 0 && m_host->m_hWnd != nullptr) ::SendDlgItemMessageA(m_host->m_hWnd, item, CB_SETCURSEL, WPARAM(-1), 0);
  // The control no longer shows the old menu.
  if (old != nullptr) old->Destroy();
}

bool ValueListPopup::TakeChoice(uint8_t* key) {
  if (m_host == nullptr || m_document == nullptr) return false;
  const int chosen = int(::SendDlgItemMessageA(m_host->m_hWnd, m_item, CB_GETCURSEL, 0, 0)) + 1;
  uint8_t listed[16] = {};
  switch (ValueListMenuChoice(m_document, chosen, listed)) {
    case ValueListChoice::kList:
      std::memset(key, 0, 6);
      std::memcpy(key, listed, size_t(listed[0] <= 5 ? listed[0] : 5) + 1);
      return true;
    case ValueListChoice::kDefine: {
      // The list current when that dialog closed becomes the choice. The
      // window the pop-up lies in comes back to the front: a page's sheet,
      // or the dialog itself (whose parent is the main window, which must
      // not take the keys).
      uint8_t closing[16] = {};
      if (m_defining.define) m_defining.define(m_document, closing, ::GetAncestor(m_host->m_hWnd, GA_ROOT));
      Build(m_host, m_item, m_document, closing, m_offerDefine);
      const int now = int(::SendDlgItemMessageA(m_host->m_hWnd, m_item, CB_GETCURSEL, 0, 0)) + 1;
      return ValueListMenuChoice(m_document, now, key) == ValueListChoice::kList;
    }
    case ValueListChoice::kNothing: break;
  }
  key[0] = 0;
  return false;
}

}  // namespace tabulo::valuelists
