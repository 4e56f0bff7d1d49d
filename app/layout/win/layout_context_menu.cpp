// Layout mode's context menu (layout_mode.h): the menu the model gives for
// the window's selection, made of the bar's commands with their enabling
// now, the palettes' menus marked from the selection's formats and the
// Arrange menu's copy; a choice goes to the main window as a command of
// the bar, the Other Colour items to the palettes' colour dialog.
#include <afxwin.h>

#include <vector>

#include "command_wiring.h"
#include "context_menus.h"
#include "event_log.h"
#include "field_menu_items.h"
#include "layout_context_menu.h"
#include "layout_mode.h"
#include "layout_rulers.h"
#include "layout_mode_window.h"
#include "xmenu.h"
#include "xpalettes.h"

namespace tabulo::app {
namespace {

using layout::LayoutMenuEntry;
constexpr int16_t kContextMenu = 39;
constexpr uint16_t kArrangeGroupCommand = 51176;  // the bar's Arrange menu, found by its first item
constexpr UINT kOtherPenColour = 54282, kOtherFillColour = 54283;
// The effects menu's items in order: none, embossed, engraved, drop shadow.
constexpr uint8_t kEffects[4] = {0, 1, 2, 4};

layout::PaletteMarks MarksOf(const layout_mode::PaletteFormats& formats) {
  layout::PaletteMarks marks;
  for (int i = 0; i < 4; ++i)
    if (formats.fill.width == kEffects[i]) marks.effect = i;
  if (formats.mixed.Has(44)) marks.effect = -1;
  if (!formats.mixed.Has(8)) marks.fillPattern = formats.fill.pattern - 1;
  if (!formats.mixed.Has(6)) marks.penPattern = formats.pen.pattern - 1;
  if (!formats.mixed.Has(5)) marks.lineWidth = XLineWidthsPalette::LineWidthToCmdIndex(formats.pen.width);
  return marks;
}

// A palette menu, every item unmarked but the selection's own.
XMenu* PaletteMenu(const LayoutMenuEntry& entry) {
  XMenu* sub = XMenu::Create(entry.submenu);
  if (sub == nullptr) return nullptr;
  sub->MarkAllItems(kXNoMark);
  if (entry.checked >= 0) {
    const UINT first = sub->GetMenuItemCount() > 0 ? sub->GetMenuItemID(0) : 0;
    sub->MarkIndexedItem(first & 0xFF00u, entry.checked, 1);
  }
  return sub;
}

// The entries the bar enables, with the separators that then stand
// between two items.
std::vector<LayoutMenuEntry> KeptEntries(const std::vector<LayoutMenuEntry>& entries) {
  std::vector<browse::MenuEntry> kinds;
  for (const LayoutMenuEntry& e : entries) {
    const bool separator = e.kind == LayoutMenuEntry::Kind::kSeparator;
    // Submenus stay, greyed when they must.
    kinds.push_back({uint16_t(separator ? 0 : e.kind == LayoutMenuEntry::Kind::kSubmenu ? 0xFFFF : e.command),
                     !separator && (e.enabled || e.kind == LayoutMenuEntry::Kind::kSubmenu)});
  }
  std::vector<LayoutMenuEntry> kept;
  for (int i : browse::KeptMenuEntries(kinds)) kept.push_back(entries[size_t(i)]);
  return kept;
}

void AddEntry(XMenu* menu, const LayoutMenuEntry& entry) {
  const int before = int(menu->GetMenuItemCount());
  switch (entry.kind) {
    case LayoutMenuEntry::Kind::kSeparator: menu->AddSeparator(); return;
    case LayoutMenuEntry::Kind::kCommand: AppendBarCommand(menu, entry.command, entry.enabled); break;
    case LayoutMenuEntry::Kind::kSubmenu: {
      if (entry.submenu == layout::kTextFormatMenus) {
        AppendFormatSubMenus(menu);
        return;
      }
      XMenu* sub = entry.submenu == layout::kArrangeMenuCopy
                      ? EnabledBarMenuCopy(kArrangeGroupCommand, layout::kArrangeMenuCopy)
                      : PaletteMenu(entry);
      if (sub != nullptr && !AppendSubMenuByName(menu, sub)) sub->Destroy();
      if (int(menu->GetMenuItemCount()) > before && !entry.enabled) menu->EnableItemByPosition(before, FALSE);
      break;
    }
  }
  if (entry.isDefault && int(menu->GetMenuItemCount()) > before) menu->SetMenuDefaultItem(UINT(before), TRUE);
}

}  // namespace

void ShowLayoutContextMenu(shell::DocRecord* doc, int x, int y) {
  CWnd* main = AfxGetMainWnd();
  if (doc == nullptr || doc->window == nullptr || main == nullptr || doc->mode != shell::kLayoutMode) return;
  // On the rulers: their units.
  if (ShowRulerUnitsMenu(doc, x - doc->contentRect.left + doc->scrollOrigin.h,
                         y - doc->contentRect.top + doc->scrollOrigin.v))
    return;
  const LayoutSelectionSummary summary = SummarizeLayoutSelection(doc);
  layout::LayoutMenuSituation situation;
  situation.selectedCount = summary.count;
  situation.selectedTypes = summary.objectTypes;
  situation.partSelected = LayoutPartSelected(doc);
  if (const layout_mode::LayoutModeWindow* window = layout_mode::FindWindowState(doc))
    situation.textEditing = window->editingText >= 0;
  const layout::LayoutMenuKind kind = layout::ChooseLayoutMenu(situation);
  LogEvent("layout context menu kind %d selected %d types 0x%X", int(kind), int(summary.count),
           unsigned(summary.objectTypes));
  if (kind == layout::LayoutMenuKind::kNone) return;
  const std::vector<LayoutMenuEntry> entries =
      KeptEntries(layout::LayoutMenuEntries(kind, situation, MarksOf(layout_mode::SelectionFormats(doc)),
                                            MayEditWindowLayout(doc, false), TestUpdateEnabled));
  XString title;
  title.DoStrCopy("x", 1);
  XMenu* menu = XMenu::Create(kContextMenu, title, nullptr);
  if (menu == nullptr) return;
  for (const LayoutMenuEntry& entry : entries) AddEntry(menu, entry);
  // A menu that made nothing (the Arrange copy with no command enabled)
  // leaves no separator last.
  const int last = int(menu->GetMenuItemCount()) - 1;
  if (last >= 0 && ::GetSubMenu(menu->m_hMenu, last) == nullptr && menu->IsItemSeparator(last)) menu->DeleteItemByPosition(last);
  POINT at{x + 2, y + 2};
  ::ClientToScreen(static_cast<HWND>(doc->window), &at);
  LogEvent("context menu layout at %ld %ld", at.x, at.y);
  LogContextMenuItems(menu->m_hMenu, "layout");
  const UINT chosen = UINT(::TrackPopupMenu(
      menu->m_hMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0,
      main->m_hWnd, nullptr));
  menu->Destroy();
  LogEvent("context menu layout chose 0x%X", chosen);
  // The Other Colour items are the palettes' own (the bar's numbers for
  // them name other items); every other choice is the bar's command.
  if (chosen == kOtherPenColour || chosen == kOtherFillColour) ApplyPaletteMenuCommand(doc, uint16_t(chosen));
  else if (chosen != 0) main->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
}

}  // namespace tabulo::app
