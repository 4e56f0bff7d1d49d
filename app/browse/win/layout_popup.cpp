// The layouts pop-up menu over the window's layout list.
#include "layout_popup.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "browse_window.h"
#include "event_log.h"
#include "doc_preferences.h"
#include "intl/xintl.h"
#include "layout_list.h"
#include "layout_requests.h"
#include "stored_values.h"
#include "xresource.h"

namespace tabulo::browse {
// The text comes by value, so the mapping rewrites this copy in place and the caller's string
// keeps its stored characters. Empty text skips the call, having nothing to map.
std::string LayoutNameForScreen(std::string text) {
  if (!text.empty()) XMapText(reinterpret_cast<unsigned char*>(&text[0]), int32_t(text.size()), kXMapMacToWin, -1);
  return text;
}

// The name is returned unmapped, like the stored names it joins in the layout list; the callers
// map the list's names for the screen later, so mapping it here would convert it twice.
std::string DefaultLayoutName() {
  XString text;
  XGetIndString(text, 1004, 2, false);  // item 3 (the default layout name), counted from 0 here
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// True comes only from BrowseGoToLayout; a menu closed without a choice, or the current layout
// chosen again, gives false.
bool ShowLayoutPopup(shell::DocRecord* doc, int screenH, int screenV) {
  if (doc == nullptr || doc->window == nullptr) return false;
  const layout::LayoutNameList* list = BrowseLayoutList(doc, DefaultLayoutName());
  if (list == nullptr) return false;
  int current = BrowseCurrentLayoutIndex(doc);
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return false;
  // Each item returns its layout's own list index (plus one), so that every
  // layout can be chosen, also past the 256 numbers the menu commands have.
  std::vector<layout::LayoutMenuItem> items = layout::LayoutMenuItems(*list, false, true);
  for (const layout::LayoutMenuItem& item : items) {
    if (item.separator) {
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (item.listIndex == current ? MF_CHECKED : 0);
    ::AppendMenuA(menu, flags, UINT_PTR(item.listIndex + 1), LayoutNameForScreen(item.text).c_str());
  }
  app::LogEvent("browse layout menu %d items current %d", int(items.size()), current + 1);
  HWND window = static_cast<HWND>(doc->window);
  // TPM_RETURNCMD makes the call return the chosen item's number, with 0 for no choice. That is
  // why the items are numbered from 1: list index 0 returns 1 and cannot be taken for a closed
  // menu.
  UINT chosen = UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, screenH,
                                      screenV, 0, window, nullptr));
  ::DestroyMenu(menu);
  // With current 2, choosing item 3 gives index 2 again, so no layout change is started.
  if (chosen == 0 || int(chosen) - 1 == current) {
    app::LogEvent("browse layout menu closed");
    return false;
  }
  return BrowseGoToLayout(doc, int(chosen) - 1);
}

bool ShowLayoutPopupAtContent(shell::DocRecord* doc) {
  if (doc == nullptr || doc->window == nullptr) return false;
  POINT corner{doc->contentRect.left, doc->contentRect.top};
  ::ClientToScreen(static_cast<HWND>(doc->window), &corner);
  return ShowLayoutPopup(doc, int(corner.x), int(corner.y));
}

// Names and keys come from two separate passes over the same file slot and are paired by position,
// so both passes must visit the layouts in the same order.
std::vector<shell::DocPreferenceChoice> LayoutChoicesOf(const shell::DocRecord* doc) {
  layout::LayoutNameList names;
  int16_t current = 0;
  layout::RebuildLayoutList(&names, doc->fileSlot, {}, DefaultLayoutName(), &current);
  std::vector<shell::DocPreferenceChoice> choices;
  size_t index = 0;
  layout::ForEachLayoutKey(doc->fileSlot, [&](const uint8_t* key) {
    shell::DocPreferenceChoice choice;
    choice.name = index < names.items.size() ? LayoutNameForScreen(names.items[index].name) : std::string();
    // The key's first byte is its length, copied along with the bytes after it, up to 6 in all: a
    // length of 3 copies 4 bytes, a length of 9 copies 6.
    std::memcpy(choice.reference.data(), key, size_t(key[0]) + 1 <= 6 ? size_t(key[0]) + 1 : 6);
    choices.push_back(choice);
    ++index;
    return true;
  });
  return choices;
}

// The caller's `key` needs room for 6 bytes, and may have been written even when the answer is
// false, as the layout lookup comes after the copy.
bool OpeningLayoutKey(const shell::DocRecord* doc, uint8_t* key) {
  shell::DocSettingsRecord record;
  // The document's own keys: a guest's copy of them is in its scratch file.
  if (!shell::GetStoredSettingsRecord(doc->ownSlot, shell::kDocSettingsKey, &record)) return false;
  shell::PlainStoredPassword passwords;
  shell::DocGeneralChoices choices = shell::LoadDocGeneralChoices(record, passwords);
  // Length 0 means no layout is named; above 5, the length byte and key would overrun the 6 bytes
  // copied below.
  if (!choices.switchLayout || choices.openLayout[0] == 0 || choices.openLayout[0] > 5) return false;
  std::memcpy(key, choices.openLayout, 6);
  // A layout deleted since gives way to the nearest one.
  return layout::GetLayoutNumberByKey(doc->ownSlot, key) > 0;
}

}  // namespace tabulo::browse
