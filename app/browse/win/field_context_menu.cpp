// The active field's contextual menu.
#include "field_context_menu.h"

#include <afxwin.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "browse_window.h"
#include "command_wiring.h"
#include "container_values.h"
#include "context_menu_texts.h"
#include "context_menus.h"
#include "resource_texts.h"
#include "event_log.h"
#include "field_menu_items.h"
#include "field_text.h"
#include "find_commands.h"
#include "menu_bar_wiring.h"
#include "url_finding.h"
#include "core/xcore.h"
#include "xmenu.h"
#include "xsysenv.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;
constexpr int16_t kFieldMenu = 39, kSymbolsMenu = 135, kInsertsCopy = 138;
constexpr int16_t kSymbolList = 1300, kMenuTexts = 1071, kSymbolsTitle = 35;
constexpr UINT kSymbolBase = 0x8500;
// The bar's Insert menu, found by its first date command: what a field's
// menu offers of it is what may be done now.
constexpr uint16_t kInsertMenuCommand = 49243;
constexpr uint8_t kNoField = 0, kContainer = 5;

bool IsFormatMenu(int16_t id) {
  for (int16_t format : shell::kFormatSubmenus)
    if (id == (format == shell::kStyleSubmenu ? shell::kStyleSubmenuCopy : format)) return true;
  return false;
}

XString Text(const std::string& text) {
  XString out;
  out.DoStrCopy(text.data(), int32_t(text.size()));
  return out;
}

// A separator, unless it would stand first or follow another one.
void AddSeparator(XMenu* menu) {
  int count = int(menu->GetMenuItemCount());
  if (count > 0 && !menu->IsItemSeparator(count - 1)) menu->AddSeparator();
}

void AddItem(XMenu* menu, UINT command, const std::string& text, bool enabled) {
  menu->AddItem(command, Text(text), 0);
  if (!enabled) menu->EnableItemByPosition(int(menu->GetMenuItemCount()) - 1, FALSE);
}

// The Edit commands as the menu bar names them, enabled as the field allows.
void AddEditCommands(shell::DocRecord* doc, XMenu* menu) {
  BrowseFacts facts = GatherBrowseFacts(doc);
  bool selection = facts.fieldSelection || (facts.containerSelected && facts.containerHasValue);
  struct Item {
    uint16_t command;
    const char* fallback;
    bool enabled;
  } edits[] = {{shell::kCutCommand, "Cu&t", facts.fieldSelection},
               {shell::kCopyCommand, "&Copy", selection},
               {shell::kPasteCommand, "&Paste", ::IsClipboardFormatAvailable(CF_TEXT) != FALSE ||
                                                    (facts.containerSelected && app::TestUpdateEnabled(shell::kPasteCommand))}};
  HMENU bar = app::GetCommandMenuBar() != nullptr ? app::GetCommandMenuBar()->m_hMenu : nullptr;
  for (const Item& item : edits) {
    HMENU holder = nullptr;
    int position = 0;
    char text[256] = {};
    if (app::FindCommandIn(bar, item.command, &holder, &position))
      ::GetMenuStringA(holder, UINT(position), text, sizeof text, MF_BYPOSITION);
    std::string shown = text;
    shown = shown.empty() ? item.fallback : shown.substr(0, shown.find('\t'));  // without the shortcut
    AddItem(menu, item.command, shown, item.enabled);
  }
}

int AddSymbols(XMenu* menu) {
  XMenu* symbols = XMenu::Create(kSymbolsMenu, Text(app::MenuListText(kMenuTexts, kSymbolsTitle)), nullptr);
  if (symbols == nullptr) return 0;
  int count = 0;
  for (std::string text; !(text = app::ListItem(kSymbolList, int16_t(count + 1))).empty(); ++count)
    symbols->AddItem(kSymbolBase + UINT(count) + 1, Text(text), 0);
  app::AppendSubMenuByName(menu, symbols);
  return count;
}

// The text at the selection that a link item opens, when it holds one.
std::optional<std::string> LinkAtSelection() {
  XHandle handle = _XNewHandle(0);
  std::optional<std::string> link;
  if (handle != nullptr && QTEGetURLText(fieldtext::EditingRecord(), handle))
    link = std::string(reinterpret_cast<const char*>(*handle), XGetHandleSize(handle));
  XDisposeHandle(handle);
  return link;
}

// The format submenus' items are enabled and marked as the menu bar's are
// when it opens (the menu is tracked without asking the frame).
void TakeBarStates(XMenu* menu) {
  CWnd* main = AfxGetMainWnd();
  int count = int(menu->GetMenuItemCount());
  for (int i = 0; i < count && main != nullptr; ++i) {
    XMenu* sub = app::MenuObject(::GetSubMenu(menu->m_hMenu, i));
    if (sub == nullptr || !IsFormatMenu(sub->GetID())) continue;
    CCmdUI state;
    state.m_pMenu = sub;
    state.m_nIndexMax = sub->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
      state.m_nID = sub->GetMenuItemID(int(state.m_nIndex));
      if (state.m_nID == 0 || state.m_nID == UINT(-1)) continue;
      state.DoUpdate(main, FALSE);
    }
  }
}

void AddTextItems(shell::DocRecord* doc, XMenu* menu) {
  app::AppendFormatSubMenus(menu);
  TakeBarStates(menu);
  if (std::optional<std::string> link = LinkAtSelection()) {
    AddSeparator(menu);
    app::AppendLinkItem(menu, true, link);
  }
  if (XMenu* inserts = app::EnabledBarMenuCopy(kInsertMenuCommand, kInsertsCopy)) {
    AddSeparator(menu);
    app::AppendSubMenuByName(menu, inserts);
  }
}

void AddContainerContextItems(shell::DocRecord* doc, XMenu* menu) {
  ContainerTarget target;
  std::vector<uint32_t> tags;
  bool read = false;
  uint8_t id[8] = {};
  if (BrowseContainerTarget(doc, &target) && ContainerValueId(target.set, target.object, target.repetition, id)) {
    std::vector<ContainerItemInfo> items;
    read = ReadContainerItemInfo(target.set->document, id, &items);
    for (const ContainerItemInfo& item : items) tags.push_back(item.tag);
  }
  ContainerMenu items = ContainerContextItems(read ? &tags : nullptr, XGetSysEnv().HasQuickTime(),
                                              app::TestUpdateEnabled(kRecordSoundCommand));
  int defaultAt = -1;
  for (size_t n = 0; n < items.items.size(); ++n) {
    const ContainerMenuItem& item = items.items[n];
    if (item.objectVerbs) app::AppendObjectVerbs(doc, menu);
    else if (item.command == 0) AddSeparator(menu);
    else AddItem(menu, item.command, app::MenuListText(kMenuTexts, item.textIndex), item.enabled);
    if (int(n) == items.defaultItem) defaultAt = int(menu->GetMenuItemCount()) - 1;
  }
  if (defaultAt >= 0) menu->SetMenuDefaultItem(UINT(defaultAt), TRUE);
}

// A format submenu's number, its item count and its first items' commands,
// with their marks and states (a font or colour item's text is the class's
// own drawing; the trace's lines are short).
void LogFormatItems(XMenu* menu) {
  constexpr int kMostLogged = 24;
  std::string line;
  char item[32];
  int count = int(menu->GetMenuItemCount());
  for (int i = 0; i < count && i < kMostLogged; ++i) {
    UINT id = menu->GetMenuItemID(i);
    if (id == 0) continue;
    UINT state = ::GetMenuState(menu->m_hMenu, UINT(i), MF_BYPOSITION);
    std::snprintf(item, sizeof item, " 0x%X%s%s", id, (state & MF_CHECKED) ? "+" : "",
                  (state & (MF_GRAYED | MF_DISABLED)) ? "-" : "");
    line += item;
  }
  LogEvent("browse field menu format %d items %d%s", int(menu->GetID()), count, line.c_str());
}

// Each item of the menu as shown, and those of the Insert menu's copy, for the trace.
void LogItems(HMENU menu, const char* kind) {
  int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    ::GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    UINT state = ::GetMenuState(menu, UINT(i), MF_BYPOSITION);
    HMENU sub = ::GetSubMenu(menu, i);
    if (sub != nullptr) {
      LogEvent("browse field menu %s submenu %d [%s]", kind, ::GetMenuItemCount(sub), text);
      XMenu* object = app::MenuObject(sub);
      if (object != nullptr && object->GetID() == kInsertsCopy) LogItems(sub, "subitem");
      else if (object != nullptr && IsFormatMenu(object->GetID())) LogFormatItems(object);
    } else if (state & MF_SEPARATOR) {
      LogEvent("browse field menu %s -", kind);
    } else {
      LogEvent("browse field menu %s 0x%X [%s]%s%s", kind, ::GetMenuItemID(menu, i), text,
               (state & (MF_GRAYED | MF_DISABLED)) ? " disabled" : "",
               ::GetMenuDefaultItem(menu, TRUE, 0) == UINT(i) ? " default" : "");
    }
  }
}

}  // namespace

bool ShowFieldContextMenu(shell::DocRecord* doc, int h, int v) {
  if (doc == nullptr || doc->window == nullptr) return false;
  bool container = BrowseSelectedContainerContains(doc, h, v) && !BrowseHasActiveField(doc);
  if (!container && !BrowseActiveFieldContains(doc, h, v)) return false;
  HWND window = static_cast<HWND>(doc->window);
  CWnd* main = AfxGetMainWnd();
  XMenu* menu = XMenu::Create(kFieldMenu, Text("x"), nullptr);
  if (menu == nullptr || main == nullptr) return false;
  AddEditCommands(doc, menu);
  menu->AddSeparator();
  layout::LayoutObjectRecord object{};
  int16_t index = -1;
  int repetition = 0;
  uint8_t type = container ? kContainer
                 : BrowseActiveField(doc, &object, &index, &repetition) ? object.kind.field.dataType
                                                                         : kNoField;
  int symbols = 0;
  if (type == kContainer) {
    AddContainerContextItems(doc, menu);
  } else if (type != kNoField && doc->mode == shell::kFindMode) {
    // Records held in place: the find symbols are not offered (the
    // separator after the Edit commands goes below).
    if ((doc->docFlags & 0x4000000) == 0 || (doc->docFlags & 0x80) != 0) symbols = AddSymbols(menu);
  } else if (type != kNoField) {
    AddTextItems(doc, menu);
  }
  // Nothing followed the Edit commands: their separator goes too.
  int last = int(menu->GetMenuItemCount()) - 1;
  if (last >= 0 && menu->IsItemSeparator(last)) menu->DeleteItemByPosition(last);
  POINT at{doc->contentRect.left + h + 2, doc->contentRect.top + v + 2};
  ::ClientToScreen(window, &at);
  LogEvent("browse field menu %d symbols at %ld %ld", symbols, at.x, at.y);
  LogItems(menu->m_hMenu, "item");
  UINT chosen = UINT(::TrackPopupMenu(menu->m_hMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD |
                                                         TPM_NONOTIFY,
                                      at.x, at.y, 0, main->m_hWnd, nullptr));
  menu->Destroy();
  LogEvent("browse field menu chose 0x%X", chosen);
  // The find symbols go into the field; every other command is the
  // application's, dispatched as a choice from the menu bar.
  if (chosen > kSymbolBase && chosen <= kSymbolBase + UINT(symbols)) InsertSymbolInField(doc, int(chosen - kSymbolBase));
  else if (chosen != 0) main->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return true;
}

}  // namespace tabulo::browse
