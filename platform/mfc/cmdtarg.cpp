// Command targets: the message-map search, command dispatch by handler
// signature, and command-UI updates of menu items and controls.
#include "afxwin.h"

// Routes commands, control notifications and update requests to handlers by walking a target's
// message maps from derived class to base. OnCmdMsg takes the first matching entry and either
// reports it through pHandlerInfo or has DispatchCmdMsg call it by signature. CCmdUI::DoUpdate
// sends itself along the same path as pExtra, and the handler answers by calling methods such as
// Enable or SetCheck on it. Those act on a menu item if m_pMenu is set, otherwise on the control
// in m_pOther.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The AfxSig_end entry stops AfxFindMessageEntry, and the null base pointer in messageMap ends
  // the class walk in OnCmdMsg.
  static const AFX_MSGMAP_ENTRY _messageEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP messageMap = {nullptr, &_messageEntries[0]};
  return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Both ends of the ID range count: nID 100 with nLastID 105 takes 100 to 105. The first match
// wins, so an entry for a single ID must stand before a range that covers it.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID) {
  for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
    if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
      return lpEntry;
  }
  return nullptr;
}

namespace {

// Casts pfn back to the member type that nSig names, so the signature in the map must agree with
// the handler's real parameters. Plain void handlers count as having handled the command; BOOL
// handlers decide for themselves.
BOOL DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig) {
  switch (nSig) {
    case AfxSig_vv:
      (pTarget->*pfn)();
      return TRUE;
    case AfxSig_bv:
      return (pTarget->*AfxPmsgTo<BOOL (CCmdTarget::*)()>(pfn))();
    case AfxSig_vw:
      (pTarget->*AfxPmsgTo<void (CCmdTarget::*)(UINT)>(pfn))(nID);
      return TRUE;
    case AfxSig_bw:
      return (pTarget->*AfxPmsgTo<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
    case AfxSig_cmdui: {
      // A handler may pass the update on with ContinueRouting.
      CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
      // Cleared before the call so that only this handler's wish counts, and again afterwards so
      // that the next target starts fresh.
      pCmdUI->m_bContinueRouting = FALSE;
      (pTarget->*AfxPmsgTo<void (CCmdTarget::*)(CCmdUI*)>(pfn))(pCmdUI);
      BOOL bResult = !pCmdUI->m_bContinueRouting;
      pCmdUI->m_bContinueRouting = FALSE;
      return bResult;
    }
    case AfxSig_vNMHDRpl: {
      AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
      (pTarget->*AfxPmsgTo<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR, pNotify->pResult);
      return TRUE;
    }
    case AfxSig_bNMHDRpl: {
      AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
      return (pTarget->*AfxPmsgTo<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR,
                                                                                        pNotify->pResult);
    }
    case AfxSig_vwNMHDRpl: {
      AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
      (pTarget->*AfxPmsgTo<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, pNotify->pNMHDR,
                                                                                      pNotify->pResult);
      return TRUE;
    }
    default:
      return FALSE;  // not a command signature
  }
}

}  // namespace

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Notifications carry their message in the high word of the code.
  UINT nMsg = 0;
  // An update code stays whole; others are split, so 0x004EFFFE becomes message 0x004E (WM_NOTIFY)
  // and code 0xFFFE. A zero high word means a plain command.
  if (static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI) {
    nMsg = HIWORD(nCode);
    nCode = LOWORD(nCode);
  }
  if (nMsg == 0) nMsg = WM_COMMAND;

  for (const AFX_MSGMAP* pMessageMap = GetMessageMap(); pMessageMap != nullptr;
       pMessageMap = pMessageMap->pfnGetBaseMap ? pMessageMap->pfnGetBaseMap() : nullptr) {
    const AFX_MSGMAP_ENTRY* lpEntry =
        AfxFindMessageEntry(pMessageMap->lpEntries, nMsg, static_cast<UINT>(nCode), nID);
    if (lpEntry == nullptr) continue;
    // With pHandlerInfo the caller only asks who would handle the command; nothing is run.
    if (pHandlerInfo != nullptr) {
      pHandlerInfo->pTarget = this;
      pHandlerInfo->pmf = lpEntry->pfn;
      return TRUE;
    }
    // A handler that returns FALSE still ends the search of this target: its base-class maps are
    // not tried.
    return DispatchCmdMsg(this, nID, nCode, lpEntry->pfn, pExtra, lpEntry->nSig);
  }
  return FALSE;
}

// ---------------------------------------------------------------------------
// CCmdUI.

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu != nullptr) return;  // a pop-up item is not enabled by command
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther != nullptr) {
    // A control losing the enabling must not keep the focus.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      HWND hWndParent = ::GetParent(m_pOther->m_hWnd);
      if (hWndParent != nullptr) ::SendMessage(hWndParent, WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  // Tells DoUpdate that the state has been decided, so its default must not override it.
  m_bEnableChanged = TRUE;
}

// A menu item shows any nonzero nCheck as checked, while a button gets the value itself, so 2 sets
// the third state of a three-state box.
void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu != nullptr) return;
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther != nullptr && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
    m_pOther->SendMessage(BM_SETCHECK, nCheck);
  }
}

void CCmdUI::SetRadio(BOOL bOn) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu != nullptr) return;
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    if (!::GetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &info)) return;
    info.fType = bOn ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
    info.fState = bOn ? (info.fState | MFS_CHECKED) : (info.fState & ~MFS_CHECKED);
    ::SetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
  } else {
    SetCheck(bOn ? 1 : 0);
  }
}

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu != nullptr) return;
    // Keep the item's state; only its text changes.
    UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
  } else if (m_pOther != nullptr) {
    m_pOther->SetWindowText(lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  m_bEnableChanged = FALSE;
  BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
  // If no handler called Enable, the item is enabled exactly when a CN_COMMAND handler is found.
  // The probe leaves bResult alone.
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{};
    BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    Enable(bHandler);
  }
  return bResult;
}
