// The active field's contextual menu.
#include "field_context_menu.h"

#include <windows.h>

#include <string>

#include "browse_window.h"
#include "context_menu_texts.h"
#include "documents_wiring.h"
#include "event_log.h"
#include "find_commands.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;
constexpr int16_t kSymbolList = 1300, kFindTextList = 3000;
constexpr int kSymbolsLabel = 3;
constexpr UINT kSymbolBase = 0x8500;

// An item's text as the program's menu bar shows it.
std::string MenuBarText(HWND window, UINT command) {
  char text[256] = {};
  HMENU bar = ::GetMenu(::GetAncestor(window, GA_ROOT));
  if (bar == nullptr || ::GetMenuStringA(bar, command, text, sizeof text, MF_BYCOMMAND) <= 0) return std::string();
  std::string item = text;
  size_t tab = item.find('\t');  // without the shortcut
  return tab == std::string::npos ? item : item.substr(0, tab);
}

}  // namespace

bool ShowFieldContextMenu(shell::DocRecord* doc, int h, int v) {
  if (doc == nullptr || doc->window == nullptr || !BrowseActiveFieldContains(doc, h, v)) return false;
  HWND window = static_cast<HWND>(doc->window);
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return false;
  BrowseFacts facts = GatherBrowseFacts(doc);
  struct Item {
    UINT command;
    const char* fallback;
    bool enabled;
  } edits[] = {{shell::kCutCommand, "Cu&t", facts.fieldSelection},
               {shell::kCopyCommand, "&Copy", facts.fieldSelection},
               {shell::kPasteCommand, "&Paste", ::IsClipboardFormatAvailable(CF_TEXT) != FALSE}};
  for (const Item& item : edits) {
    std::string text = MenuBarText(window, item.command);
    ::AppendMenuA(menu, MF_STRING | (item.enabled ? 0 : MF_GRAYED), item.command,
                  (text.empty() ? item.fallback : text).c_str());
  }
  int symbols = 0;
  if (doc->mode == shell::kFindMode) {
    HMENU submenu = ::CreatePopupMenu();
    for (std::string text; submenu != nullptr && !(text = app::ListItem(kSymbolList, int16_t(symbols + 1))).empty();
         ++symbols)
      ::AppendMenuA(submenu, MF_STRING, kSymbolBase + UINT(symbols) + 1, text.c_str());
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_POPUP, UINT_PTR(submenu), app::ListItem(kFindTextList, kSymbolsLabel).c_str());
  }
  POINT at{doc->contentRect.left + h + 2, doc->contentRect.top + v + 2};
  ::ClientToScreen(window, &at);
  LogEvent("browse field menu %d symbols at %ld %ld", symbols, at.x, at.y);
  UINT chosen = UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y,
                                      0, window, nullptr));
  ::DestroyMenu(menu);
  LogEvent("browse field menu chose 0x%X", chosen);
  if (chosen == shell::kCutCommand) BrowseEditCommand(doc, EditCommand::Cut, 0);
  else if (chosen == shell::kCopyCommand) BrowseEditCommand(doc, EditCommand::Copy, 0);
  else if (chosen == shell::kPasteCommand) BrowseEditCommand(doc, EditCommand::Paste, 0);
  else if (chosen > kSymbolBase && chosen <= kSymbolBase + UINT(symbols)) InsertSymbolInField(doc, int(chosen - kSymbolBase));
  return true;
}

}  // namespace tabulo::browse
