// The main frame as the menu bars' host, and the menu-tree dump.
#include "menu_bar_wiring.h"

#include <afxwin.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_wiring.h"
#include "documents_wiring.h"
#include "frame_commands.h"
#include "layout_mode.h"
#include "layout_tab_order.h"
#include "main_frame_face.h"
#include "menu_bar_mode.h"
#include "ole_objects.h"
#include "scripts/win/script_wiring.h"
#include "subsystem_seams.h"
#include "test_hooks.h"
#include "xmenu.h"
#include "xresource.h"

namespace tabulo::app {

namespace {

constexpr int16_t kScriptsMenu = 8;
// Define Scripts and the separator under it.
constexpr int kScriptsMenuFixedItems = 2;

bool FindCommand(uint16_t command, HMENU* holder, int* position) {
  HWND frame = MainFrameWindow();
  return frame != nullptr && FindCommandIn(::GetMenu(frame), command, holder, position);
}

bool FindSubmenu(int16_t id, HMENU* holder, int* position) {
  HWND frame = MainFrameWindow();
  return frame != nullptr && FindSubmenuIn(::GetMenu(frame), id, holder, position);
}

class FrameMenuBars : public shell::MenuBarHost {
 public:
  bool KioskMode() override { return FrameKioskMode(); }
  bool OleActiveInPlace() override { return OleObjectActiveInPlace(); }
  bool TabOrderEditorOpen() override { return TabOrderEditorUp(); }
  void SetModeMenuBar(uint8_t newMode, uint8_t oldMode) override { SetFrameModeMenuBar(newMode, oldMode); }
  // The bars share the numbered submenus, menu 8 among them, so every bar
  // already holds the application's scripts menu: its items after the fixed
  // ones are the front document's shown scripts.
  void InstallScriptsMenuEverywhere(const shell::DocRecord* doc) override {
    HMENU holder = nullptr;
    int position = 0;
    if (!FindSubmenu(kScriptsMenu, &holder, &position)) return;
    RefreshScriptsMenu(const_cast<shell::DocRecord*>(doc), ::GetSubMenu(holder, position), kScriptsMenuFixedItems);
  }
  void ShowSizePalette(bool show) override { ShowLayoutSizePalette(FrontDocument(), show); }
  void DrawMenuBar() override {
    if (HWND frame = MainFrameWindow()) ::DrawMenuBar(frame);
  }
  bool BarHasCommand(uint16_t command) override {
    HMENU holder = nullptr;
    int position = 0;
    return FindCommand(command, &holder, &position);
  }
  bool BarHasSubmenu(int16_t id) override {
    HMENU holder = nullptr;
    int position = 0;
    return FindSubmenu(id, &holder, &position);
  }
  void MakePrivilegesSubmenu() override {
    HMENU holder = nullptr;
    int position = 0;
    if (!FindCommand(shell::kAccessPrivilegesCommand, &holder, &position)) return;
    XMenu* sub = XMenu::Create(shell::kAccessPrivilegesMenu);
    if (sub == nullptr) return;
    std::string text = MenuListText(shell::kPrivilegesItemList, 12);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_SUBMENU | MIIM_STRING | MIIM_STATE;
    info.hSubMenu = sub->m_hMenu;
    info.dwTypeData = text.data();
    info.fState = MFS_ENABLED;
    if (::SetMenuItemInfoA(holder, UINT(position), TRUE, &info)) sub->OnMenuAdded();
  }
  void MakePrivilegesItem() override {
    HMENU holder = nullptr;
    int position = 0;
    if (!FindSubmenu(shell::kAccessPrivilegesMenu, &holder, &position)) return;
    XMenu* sub = MenuObject(::GetSubMenu(holder, position));
    std::string text = MenuListText(shell::kPrivilegesItemList, 11);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_SUBMENU | MIIM_ID | MIIM_STRING;
    info.hSubMenu = nullptr;
    info.wID = shell::kAccessPrivilegesCommand;
    info.dwTypeData = text.data();
    if (!::SetMenuItemInfoA(holder, UINT(position), TRUE, &info) || sub == nullptr) return;
    sub->OnMenuRemoved();
    sub->Destroy();  // only once no bar holds it
  }
};

}  // namespace

// One line per item: depth, number (or "popup" with the submenu's handle),
// "E" enabled or "G" greyed, the mark ("C" check, "R" radio, "-" none) and
// the text. Items the system adds for a maximised document window are left
// out.
void DumpMenuTree(FILE* out, HWND frame, HMENU menu, int depth, HMENU childSystemMenu, bool withTest) {
  int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text - 1;
    if (!::GetMenuItemInfoA(menu, UINT(i), TRUE, &info)) continue;
    if (info.fType & MFT_BITMAP) continue;
    // An owner-drawn item (a face drawn as its sample) keeps its text in its menu object.
    XMenu* object = (info.fType & MFT_OWNERDRAW) ? MenuObject(menu) : nullptr;
    if (object != nullptr) {
      CString drawn;
      object->GetItemCString(i, drawn, 0, 0);
      std::snprintf(text, sizeof text, "%s", static_cast<const char*>(drawn));
    }
    if (info.hSubMenu != nullptr && info.hSubMenu == childSystemMenu) continue;
    if (info.hSubMenu == nullptr && info.wID >= 0xF000 && info.wID < 0xFF00) continue;
    const char* mark = (info.fState & MFS_CHECKED) ? ((info.fType & MFT_RADIOCHECK) ? "R" : "C") : "-";
    const char* enabled = (info.fState & (MFS_GRAYED | MFS_DISABLED)) ? "G" : "E";
    if (info.fType & MFT_SEPARATOR) {
      std::fprintf(out, "%d separator\n", depth);
    } else if (info.hSubMenu != nullptr) {
      ::SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(info.hSubMenu), MAKELPARAM(i, FALSE));
      std::fprintf(out, "%d popup %p %s %s\n", depth, static_cast<void*>(info.hSubMenu), enabled, text);
      DumpMenuTree(out, frame, info.hSubMenu, depth + 1, childSystemMenu, withTest);
    } else {
      std::string state = enabled;
      if (withTest) state += TestUpdateEnabled(uint16_t(info.wID)) ? "E" : "G";
      std::fprintf(out, "%d %u %s %s %s\n", depth, info.wID, state.c_str(), mark, text);
    }
  }
}

namespace {

constexpr int16_t kRecentFilesMenu = 136;

// The bar's Open Recent submenu (shared by the bars) lists the recent files
// as the File menu does; with none it is greyed rather than opening empty.
void FillRecentFilesItem() {
  HMENU holder = nullptr;
  int position = 0;
  if (!FindSubmenu(kRecentFilesMenu, &holder, &position)) return;
  const int count = FillRecentFilesSubmenu(::GetSubMenu(holder, position));
  ::EnableMenuItem(holder, UINT(position), MF_BYPOSITION | (count > 0 ? MF_ENABLED : MF_GRAYED));
}

shell::MenuBarModes& Modes() {
  static FrameMenuBars host;
  static shell::MenuBarModes modes(host);
  return modes;
}

void RebuildFrameMenuBar(shell::DocRecord* doc, int16_t kind) {
  Modes().RebuildMenuBar(doc, kind, GatherMenuFacts(doc));
  HMENU fileMenu = nullptr;
  int exitAt = 0;
  if (FindCommand(0xE141, &fileMenu, &exitAt)) UpdateRecentFilesMenu(fileMenu);
  FillRecentFilesItem();
  if (TestHooks* hooks = ProgramTestHooks(); kind == 0 && hooks != nullptr) hooks->MenuBarShown(false);
}

}  // namespace

void RefreshScriptsMenuIfOpening(HMENU popup) {
  XMenu* menu = MenuObject(popup);
  if (menu != nullptr && menu->GetID() == kScriptsMenu) RefreshScriptsMenu(FrontDocument(), popup, kScriptsMenuFixedItems);
}

void AddMenuBarAnswers(CommandWiringCalls& calls) {
  calls.rebuildMenuBar = RebuildFrameMenuBar;
  calls.switchMenuBarForMode = [](shell::DocRecord* doc) { return Modes().SwitchMenuBarForMode(doc); };
}

}  // namespace tabulo::app
