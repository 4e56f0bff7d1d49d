// The index-language pop-up.
#include "language_popup.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "conversion/language_map.h"
#include "conversion/language_menu.h"
#include "qv_pages.h"
#include "xmenu.h"
#include "xresource.h"

namespace tabulo::sort_dialog {
namespace {

// Puts the index-language menu on a dialog's pop-up control and turns rows of that control into
// language numbers and back. Build has to succeed before Show has an effect or Chosen reads the
// control. The menu's places count from 0 while the host's pop-up calls count from 1, so places go
// out with 1 added.
constexpr int16_t kLanguageList = 10046;
constexpr int16_t kLanguageMenuId = 10046;
constexpr int16_t kSeparatorsShown = 0;

// Copies each text by its length, not up to a terminator.
std::vector<std::string> LanguageListEntries() {
  std::vector<std::string> entries;
  XStringListResource list(kLanguageList);
  const int32_t count = list.Count();
  for (int32_t i = 0; i < count; ++i) {
    XString text;
    list.Get(i, text, false);
    entries.emplace_back(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
  }
  return entries;
}

}  // namespace

LanguagePopup::~LanguagePopup() {
  if (m_menu != nullptr) m_menu->Destroy();
}

// The new menu is installed before the old one is destroyed, so the control is never left with a
// destroyed menu. A failure returns before that and keeps the old menu.
bool LanguagePopup::Build(CWnd* host, int16_t item, uint8_t current) {
  m_host = host;
  m_item = item;
  std::unique_ptr<core::LanguageMenu> contents = core::BuildIndexLanguageMenu(LanguageListEntries(), current);
  if (contents == nullptr || contents->entries.empty()) return false;
  XMenu* menu = XMenu::Create(kLanguageMenuId, XString(contents->title.c_str()), nullptr);
  if (menu == nullptr) return false;
  for (const core::LanguageMenuEntry& entry : contents->entries) {
    if (entry.separator)
      menu->AddSeparator();
    else
      menu->AddItem(entry.command, XString(entry.text.c_str()), 0);
  }
  DialogHostRef(host).SetPopupMenu(item, kSeparatorsShown, int16_t(contents->selected + 1), menu, 1, 1, 0);
  if (m_menu != nullptr) m_menu->Destroy();
  m_menu = menu;
  return true;
}

void LanguagePopup::Show(uint8_t language) {
  if (m_host != nullptr && m_menu != nullptr)
    DialogHostRef(m_host).SetPopupItem(m_item, int16_t(core::IndexLanguageMenuPosition(language) + 1));
}

// Combo box rows count from 0, so no 1 is taken off: place 4 is shown as item 5 and read back as
// row 4. No menu or no selection gives -1, which is read as place 0.
uint8_t LanguagePopup::Chosen() const {
  // The list's rows are the menu's places, separators counted.
  const int row = m_host != nullptr && m_menu != nullptr
                      ? int(::SendDlgItemMessageA(m_host->m_hWnd, m_item, CB_GETCURSEL, 0, 0))
                      : -1;
  uint8_t language = 0;
  core::IndexLanguageAtPosition(uint8_t(row > 0 ? row : 0), &language);
  return language;
}

}  // namespace tabulo::sort_dialog
