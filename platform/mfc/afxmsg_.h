// Message-map entry macros. Each casts the handler to the signature its entry
// promises, so a handler of the wrong type does not compile.
#pragma once

// Builds the rows of a class's message map. Each entry macro expands to one braced row with its
// trailing comma: message, notification code, first and last id, a signature tag, and the handler
// cast to a common member-pointer type. The tag records the parameters and result that the cast
// erases, so tag and cast type must be changed together. Handlers are named through ThisClass,
// which must stand for the class that owns the map.
#define AFX_PMSG_CAST(type, fn) AfxPmsgFrom<type>(static_cast<type>(fn))

// Commands and command-UI updates.
#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSig_vv, AFX_PMSG_CAST(void (CCmdTarget::*)(), &ThisClass::memberFxn)},
#define ON_COMMAND_EX(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSig_bw, AFX_PMSG_CAST(BOOL (CCmdTarget::*)(UINT), &ThisClass::memberFxn)},
// One row covers the whole range, and the handler's UINT tells the commands apart: ids 100 to 109
// are stored as the pair 100, 109.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSig_vw, AFX_PMSG_CAST(void (CCmdTarget::*)(UINT), &ThisClass::memberFxn)},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSig_bw, AFX_PMSG_CAST(BOOL (CCmdTarget::*)(UINT), &ThisClass::memberFxn)},
// Shares WM_COMMAND with ON_COMMAND; the code CN_UPDATE_COMMAND_UI keeps the two rows for one id
// apart.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSig_cmdui, AFX_PMSG_CAST(void (CCmdTarget::*)(CCmdUI*), &ThisClass::memberFxn)},
// The handler gets no separate id, so it has to tell the items apart through its CCmdUI.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSig_cmdui, AFX_PMSG_CAST(void (CCmdTarget::*)(CCmdUI*), &ThisClass::memberFxn)},

// Control notifications (WM_COMMAND with a control) and their reflection to
// the control itself.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSig_vv, AFX_PMSG_CAST(void (CCmdTarget::*)(), &ThisClass::memberFxn)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSig_vw, AFX_PMSG_CAST(void (CCmdTarget::*)(UINT), &ThisClass::memberFxn)},
// The added WM_REFLECT_BASE separates a control's own row from a parent's WM_COMMAND row. The ids
// are 0 because the control is handling its own notification.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSig_vv, AFX_PMSG_CAST(void (CCmdTarget::*)(), &ThisClass::memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)

// WM_NOTIFY.
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSig_vNMHDRpl, AFX_PMSG_CAST(void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)},
// Common-control codes are negative numbers, and the casts keep their low 16 bits: NM_CLICK, which
// is -2, is stored as 0xFFFE. A code compared with this field must be cut to a WORD as well.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSig_vwNMHDRpl, AFX_PMSG_CAST(void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
  {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSig_vNMHDRpl, AFX_PMSG_CAST(void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)},
// Differs from ON_NOTIFY_REFLECT in the handler's BOOL result, and so needs its own tag.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
  {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSig_bNMHDRpl, AFX_PMSG_CAST(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)},

// Window messages.
#define ON_MESSAGE(message, memberFxn) \
  {message, 0, 0, 0, AfxSig_lwl, AFX_PMSG_CAST(LRESULT (CWnd::*)(WPARAM, LPARAM), &ThisClass::memberFxn)},
// A registered message gets its number at run time, so the row carries the address of the variable
// in the tag's place, under 0xC000, where the registered range begins. The argument must therefore
// be a UINT variable that lives as long as the map.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  {0xC000, 0, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable), AFX_PMSG_CAST(LRESULT (CWnd::*)(WPARAM, LPARAM), &ThisClass::memberFxn)},
// The ON_WM_ macros take no handler name: the class must declare the function under the fixed
// name, here OnCreate. The result is an int because WM_CREATE answers with one, and -1 stops the
// window's creation.
#define ON_WM_CREATE() \
  {WM_CREATE, 0, 0, 0, AfxSig_is, AFX_PMSG_CAST(int (CWnd::*)(LPCREATESTRUCT), &ThisClass::OnCreate)},
#define ON_WM_DESTROY() \
  {WM_DESTROY, 0, 0, 0, AfxSig_vv, AFX_PMSG_CAST(void (CWnd::*)(), &ThisClass::OnDestroy)},
// Has the same tag as a plain command, but the cast goes through CWnd, as only windows receive
// this message.
#define ON_WM_PAINT() \
  {WM_PAINT, 0, 0, 0, AfxSig_vv, AFX_PMSG_CAST(void (CWnd::*)(), &ThisClass::OnPaint)},
#define ON_WM_CLOSE() \
  {WM_CLOSE, 0, 0, 0, AfxSig_vv, AFX_PMSG_CAST(void (CWnd::*)(), &ThisClass::OnClose)},
#define ON_WM_SIZE() \
  {WM_SIZE, 0, 0, 0, AfxSig_vwii, AFX_PMSG_CAST(void (CWnd::*)(UINT, int, int), &ThisClass::OnSize)},
// The timer id is a UINT_PTR, which keeps its full width in 64-bit builds.
#define ON_WM_TIMER() \
  {WM_TIMER, 0, 0, 0, AfxSig_vUp, AFX_PMSG_CAST(void (CWnd::*)(UINT_PTR), &ThisClass::OnTimer)},
#define ON_WM_INITMENUPOPUP() \
  {WM_INITMENUPOPUP, 0, 0, 0, AfxSig_vMwb, AFX_PMSG_CAST(void (CWnd::*)(CMenu*, UINT, BOOL), &ThisClass::OnInitMenuPopup)},
