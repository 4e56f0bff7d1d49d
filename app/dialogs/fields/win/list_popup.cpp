// The options pages' pop-ups over string lists, as popup controls filled
// from a menu whose refused items are disabled.
#include "list_popup.h"

#include "field_editor_host.h"
#include "qv_pages.h"
#include "qv_popup_ctl.h"
#include "xmenu.h"

namespace tabulo::fields_dialog {
namespace {

// The menu's items carry commands from the list's number on; its pop-up
// shows no separators.
constexpr int16_t kNoSeparators = 0x7FFF;

}  // namespace

ListPopup::~ListPopup() {
  if (m_menu != nullptr) m_menu->Destroy();
}

void ListPopup::Fill(CWnd* page, int16_t item, int16_t list, int count, const std::function<bool(int)>& allowed,
                     int current) {
  m_page = page;
  m_item = item;
  m_count = count;
  XMenu* old = m_menu;
  m_menu = XMenu::Create(list, XString("x"), nullptr);
  if (m_menu != nullptr) {
    for (int n = 1; n <= count; ++n) {
      const uint16_t command = uint16_t(list * 16 + n);
      m_menu->AddItem(command, XString(ListText(list, n).c_str()), 0);
      if (!allowed(n)) m_menu->EnableItemByCmd(command, 0);
    }
    DialogHostRef(page).SetPopupMenu(item, kNoSeparators, int16_t(current), m_menu, 1, 1, 0);
  }
  // The control no longer shows the old menu.
  if (old != nullptr) old->Destroy();
}

int ListPopup::Chosen() const { return m_page != nullptr ? DialogHostRef(m_page).GetPopupItem(m_item) : 0; }

std::string ListPopup::Shown() const {
  auto* popup = m_page != nullptr && m_page->m_hWnd != nullptr
                    ? dynamic_cast<CQVPopupCtl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_page->m_hWnd, m_item)))
                    : nullptr;
  std::string shown;
  for (int n = 1; popup != nullptr && n <= m_count; ++n)
    shown += " " + std::to_string(n) + (popup->ItemState(n).disabled ? "-" : "");
  return shown;
}

}  // namespace tabulo::fields_dialog
