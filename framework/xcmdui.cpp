// Command-update wrappers for owner-drawn menus and indexed commands, and
// command requests checked against their update handlers.
#include "xcmdui.h"

#include <wfc.h>

namespace {

// Adapts MFC command updating to items that share a base id: 0x1203 is index 3 of base 0x1200. The
// XIndexedCmdUI constructor decides whether the update concerns a group, and the later calls then
// work on the menu's items or fall back to the plain update. The wrappers borrow the CCmdUI, so
// they must not outlive the handler call. XCmdRequest sends an update query through OnCmdMsg
// before it sends the command itself.
constexpr UINT kIndexMask = 0xFF;

// Gives null for a plain CMenu too, so callers must test the result.
XMenu* AsXMenu(CMenu* menu) {
  return menu != nullptr && menu->IsKindOf(RUNTIME_CLASS(XMenu)) ? static_cast<XMenu*>(menu) : nullptr;
}

}  // namespace

void XCmdUIEx::SetText(const XString& text) {
  CString value(reinterpret_cast<const char*>(text.Text()), text.Length());
  CMenu* menu = fCmdUI->m_pMenu;
  // m_pSubMenu is null when the update is for an item and set when it is for a pop-up; only items
  // keep their own text here.
  if (menu != nullptr && fCmdUI->m_pSubMenu == nullptr && menu->IsKindOf(RUNTIME_CLASS(CWinSubMenu))) {
    static_cast<CWinSubMenu*>(menu)->SetItemString(static_cast<int>(fCmdUI->m_nIndex), value, 1);
    return;
  }
  fCmdUI->SetText(value);
}

XIndexedCmdUI::XIndexedCmdUI(CCmdUI* cmdUI) : fBaseID(cmdUI->m_nID & ~kIndexMask), fCmdUI(cmdUI) {
  if (cmdUI->m_pMenu != nullptr) {
    fGrouped = TRUE;
    XMenu* menu = Menu();
    // Counted before m_nIndex is moved below, since the count starts from that position.
    if (menu != nullptr) fCount = menu->GetIndexedCmdCountInMenu(fBaseID, static_cast<int>(cmdUI->m_nIndex));
    if (cmdUI->m_pSubMenu == nullptr && fCount > 0) {
      UINT last = cmdUI->m_nIndexMax > 0 ? cmdUI->m_nIndexMax - 1 : 0;
      // Stops on the range's last item, as MFC's loop adds one itself: index 4 with 3 items gives
      // 6, and the loop goes on at 7. The limit keeps the index inside the menu.
      UINT advanced = cmdUI->m_nIndex + static_cast<UINT>(fCount) - 1;
      cmdUI->m_nIndex = advanced < last ? advanced : last;
      cmdUI->m_bEnableChanged = TRUE;
    }
  } else if (cmdUI->m_pOther != nullptr) {
    fGrouped = TRUE;
  }
}

XMenu* XIndexedCmdUI::Menu() const {
  return AsXMenu(fCmdUI->m_pSubMenu != nullptr ? fCmdUI->m_pSubMenu : fCmdUI->m_pMenu);
}

// Outside a group the index is ignored and the whole command is switched. In a group without an
// XMenu only the changed flag is set.
void XIndexedCmdUI::EnableIndexed(int index, BOOL enable) {
  if (!fGrouped) {
    fCmdUI->Enable(enable);
    return;
  }
  if (XMenu* menu = Menu()) menu->EnableIndexedItem(fBaseID, index, enable);
  fCmdUI->m_bEnableChanged = TRUE;
}

// Marks and texts have no plain fallback: outside a group these calls do nothing.
void XIndexedCmdUI::SetCheckIndexed(int index, XMarkType mark) {
  if (!fGrouped) return;
  if (XMenu* menu = Menu()) menu->MarkIndexedItem(fBaseID, index, mark);
}

void XIndexedCmdUI::SetRadioIndexed(int index, BOOL on) {
  if (!fGrouped) return;
  if (XMenu* menu = Menu()) menu->MarkIndexedItem(fBaseID, index, on ? kXRadioMark : kXNoMark);
}

void XIndexedCmdUI::SetTextIndexed(int index, const XString& text) {
  if (!fGrouped) return;
  if (XMenu* menu = Menu()) menu->SetIndexedItemString(fBaseID, index, text, 0);
}

void XIndexedCmdUI::Enable(BOOL enable) {
  if (!fGrouped) {
    fCmdUI->Enable(enable);
    return;
  }
  fCmdUI->m_bEnableChanged = TRUE;
  XMenu* menu = Menu();
  if (menu == nullptr) return;
  for (int pos = static_cast<int>(menu->GetMenuItemCount()) - 1; pos >= 0; --pos) {
    UINT id = menu->GetMenuItemID(pos);
    // GetMenuItemID answers -1 for a pop-up, which is skipped. Masking the low byte matches every
    // index of the base, wherever it stands in the menu.
    if (id != static_cast<UINT>(-1) && (id & ~kIndexMask) == fBaseID) menu->EnableItemByPosition(pos, enable);
  }
}

void XIndexedCmdUI::SetCheck(BOOL on) {
  if (!fGrouped) return;
  MarkRange(on);
}

// Puts the same mark on every item of the base; SetCheckIndexed marks a single one.
void XIndexedCmdUI::MarkRange(BOOL on) {
  XMenu* menu = Menu();
  if (menu == nullptr) return;
  for (int pos = static_cast<int>(menu->GetMenuItemCount()) - 1; pos >= 0; --pos) {
    UINT id = menu->GetMenuItemID(pos);
    if (id != static_cast<UINT>(-1) && (id & ~kIndexMask) == fBaseID)
      menu->MarkItemByPosition(pos, on ? 1 : kXNoMark);
  }
}

BOOL XCmdRequest::IsEnabled(CCmdTarget* target) const {
  CWinTestCmdUI state;
  state.m_nID = fID;
  if (!target->OnCmdMsg(fID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr)) return TRUE;
  // m_bEnabled counts only if the handler called Enable; a handler that set something else leaves
  // the command enabled.
  return state.m_bEnableChanged ? state.m_bEnabled : TRUE;
}

// FALSE means either that the command was disabled or that no handler took it; the caller cannot
// tell which.
BOOL XCmdRequest::DoCmd(CCmdTarget* target) {
  if (!IsEnabled(target)) return FALSE;
  return target->OnCmdMsg(fID, CN_COMMAND, this, nullptr);
}
