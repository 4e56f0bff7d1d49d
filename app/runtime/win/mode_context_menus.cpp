// The record and preview context menus, built from the bar's commands.
#include "mode_context_menus.h"

#include <afxwin.h>

#include "command_wiring.h"
#include "context_menus.h"
#include "event_log.h"
#include "xmenu.h"

namespace tabulo::app {
namespace {

constexpr int16_t kContextMenu = 39;

}  // namespace

// Builds the menu item by item, shows it and waits for the choice, then sends the chosen command
// to the main window. True says that the menu was shown, even if the user dismissed it.
bool ShowModeContextMenu(shell::DocRecord* doc, shell::ContextMenuKind kind, POINT point) {
  const bool preview = kind == shell::ContextMenuKind::kPreview;
  if (doc == nullptr || doc->window == nullptr || (!preview && kind != shell::ContextMenuKind::kRecord)) return false;
  CWnd* main = AfxGetMainWnd();
  XString title;
  title.DoStrCopy("Context", 7);
  XMenu* menu = XMenu::Create(kContextMenu, title, nullptr);
  if (menu == nullptr || main == nullptr) return false;
  for (const shell::ContextMenuItem& item :
       preview ? shell::PreviewContextMenuItems() : shell::RecordContextMenuItems(doc->mode)) {
    if (item.command == 0) {
      menu->AddSeparator();
      continue;
    }
    // The enabled state is asked once, while the menu is built, and stays fixed while it is open.
    const bool enabled = TestUpdateEnabled(item.command);
    // A text index of 0 or more takes the wording from the string list; a negative one takes the
    // bar's own item for the command.
    if (item.text >= 0) {
      InsertMenuItemFromList(menu, shell::kContextMenuTextList, item.text, item.command, enabled);
      continue;
    }
    AppendBarCommand(menu, item.command, enabled);  // not in the bar: left out
  }
  const char* kind_name = preview ? "preview" : "record";
  // A click at client (100, 50) becomes (102, 52); with the client area's origin at screen (300,
  // 200) the menu opens at (402, 252).
  POINT at{point.x + 2, point.y + 2};
  ::ClientToScreen(static_cast<HWND>(doc->window), &at);
  LogEvent("context menu %s at %ld %ld", kind_name, at.x, at.y);
  LogContextMenuItems(menu->m_hMenu, kind_name);
  // TPM_RETURNCMD makes the call return the chosen command, or 0 for none, and TPM_NONOTIFY keeps
  // notifications from the owner, so the command has to be sent below.
  UINT chosen = UINT(::TrackPopupMenu(menu->m_hMenu,
                                      TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                      at.x, at.y, 0, main->m_hWnd, nullptr));
  menu->Destroy();
  LogEvent("context menu %s chose 0x%X", kind_name, chosen);
  if (chosen != 0) main->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return true;
}

}  // namespace tabulo::app
