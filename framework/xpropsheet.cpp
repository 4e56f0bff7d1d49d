// Property pages, sheets and wizards. See xpropsheet.h.
#include "xpropsheet.h"

#include <cstring>
#include <string>

#include "intl/xintl.h"
#include "xdialog.h"

// Connects property pages to the sheet that holds them and through it to one shared model. A page
// finds its sheet through its window's parent, so model, cancel and finish requests depend on the
// page's window existing inside the sheet. Wizard pages add a bold title and set the wizard's
// buttons each time they become active.
IMPLEMENT_DYNAMIC(XPropertyPage, CWXPropertyPage)
IMPLEMENT_DYNAMIC(XPropertySheet, CWXPropertySheet)
IMPLEMENT_DYNAMIC(XWizard, XPropertySheet)
IMPLEMENT_DYNAMIC(XWizardPage, XPropertyPage)
IMPLEMENT_DYNCREATE(CWinWizTitleCtl, CWXLabel)

namespace {

std::string MappedTitle(const unsigned char* title) {
  if (title == nullptr) return std::string();
  // The first byte is the length: bytes 2, 'O', 'K' give "OK".
  std::string text(reinterpret_cast<const char*>(title + 1), title[0]);
  if (!text.empty()) XMapText(reinterpret_cast<unsigned char*>(&text[0]), static_cast<int32_t>(text.size()), kXMapMacToWin, -1);
  return text;
}

}  // namespace

XPropertyPage::XPropertyPage(UINT nIDTemplate) : CWXPropertyPage(nIDTemplate), XWndView(this) {}

XPropertySheet* XPropertyPage::GetPropertySheet() const {
  // The permanent lookup finds only objects already attached to a window and makes no temporary
  // wrapper, so the class test sees the real sheet. Under another kind of parent the result is
  // null, which callers must expect.
  CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
  return parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(XPropertySheet)) ? static_cast<XPropertySheet*>(parent)
                                                                              : nullptr;
}

XModel* XPropertyPage::GetModel() const {
  XPropertySheet* sheet = GetPropertySheet();
  return sheet != nullptr ? sheet->GetModel() : nullptr;
}

BOOL XPropertyPage::OnInitDialog() {
  OnInitWnd();
  return CWXPropertyPage::OnInitDialog();
}

BOOL XPropertyPage::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view's result is not used, so the base class routes the command as well. Window messages
  // differ: in OnWndMsg one handled by the view stops there.
  OnWndCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  return CWXPropertyPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL XPropertyPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (XHandleViewMessage(this, this, GetMessageMap(), message, wParam, lParam, pResult)) return TRUE;
  return CWXPropertyPage::OnWndMsg(message, wParam, lParam, pResult);
}

void XPropertyPage::OnCancel() {
  XPropertySheet* sheet = GetPropertySheet();
  if (sheet != nullptr && sheet->OnCancel()) return;
  CWXPropertyPage::OnCancel();
}

// The converted title is a temporary that lives only until the base constructor returns. The model
// is kept as a plain pointer and is not deleted by the sheet.
XPropertySheet::XPropertySheet(const unsigned char* title, XModel* pModel, CWnd* pParentWnd, UINT iSelectPage, void*)
    : CWXPropertySheet(MappedTitle(title).c_str(), pParentWnd, iSelectPage), m_pModel(pModel) {}

BOOL XPropertySheet::OnInitDialog() {
  // Runs first because the standard buttons must exist before they can be hidden or moved.
  BOOL result = CWXPropertySheet::OnInitDialog();
  if ((m_psh.dwFlags & 0x2020) == 0) {  // not a wizard
    const struct { UINT flag, id; } buttons[] = {
        {kOK, IDOK}, {kCancel, IDCANCEL}, {kApply, kCWXApplyButtonID}, {kHelp, kCWXHelpButtonID}};
    // With the default flags 3, OK and Cancel stay while Apply and Help are hidden. The flags are
    // read only here, so SetStdButtons has to be called before the sheet is initialised.
    for (const auto& button : buttons)
      if ((m_nStdButtons & button.flag) == 0) HideStdButton(button.id);
    MoveStdButtons();
  }
  return result;
}

// Null text empties the control. Without map the bytes are shown unconverted.
void XPropertySheet::SetCtlText(int id, const unsigned char* text, bool map) {
  std::string shown = text != nullptr ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
  if (map && !shown.empty()) XMapText(reinterpret_cast<unsigned char*>(&shown[0]), static_cast<int32_t>(shown.size()), kXMapMacToWin, -1);
  ::SetDlgItemTextA(m_hWnd, id, shown.c_str());
}

void XPropertySheet::ClickButton(int id) {
  HWND button = ::GetDlgItem(m_hWnd, id);
  // Sent, not posted, so the click has been handled when the call returns. A missing button is
  // ignored.
  if (button != nullptr) ::SendMessageA(button, BM_CLICK, 0, 0);
}

XWizard::XWizard(const unsigned char* title, XModel* pModel, CWnd* pParentWnd, UINT iSelectPage)
    : XPropertySheet(title, pModel, pParentWnd, iSelectPage) {
  // Set during construction so that the mode is in place before the window is created and
  // OnInitDialog tests the flags.
  SetWizardMode();
}

XWizardPage::XWizardPage(DWORD wizardFlags, int titleID)
    : XPropertyPage(0), m_wizardFlags(wizardFlags), m_titleID(titleID) {}

XWizardPage::XWizardPage(UINT nIDTemplate, DWORD wizardFlags, int titleID)
    : XPropertyPage(nIDTemplate), m_wizardFlags(wizardFlags), m_titleID(titleID) {}

BOOL XWizardPage::OnInitDialog() {
  // The label class is bound to the id before the base initialisation, and the object is looked up
  // only after it. A title id of -1 means the page has no title control.
  if (m_titleID != -1) AddCtlDynamic(static_cast<UINT>(m_titleID), RUNTIME_CLASS(CWinWizTitleCtl));
  BOOL result = XPropertyPage::OnInitDialog();
  if (m_titleID != -1) {
    CWnd* title = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, m_titleID));
    if (title != nullptr && title->IsKindOf(RUNTIME_CLASS(CWXLabel))) static_cast<CWXLabel*>(title)->SetFontBold(TRUE);
  }
  return result;
}

BOOL XWizardPage::OnSetActive() {
  // A page that refuses activation leaves the wizard's buttons untouched.
  if (!XPropertyPage::OnSetActive()) return FALSE;
  SetCtlWizard(m_wizardFlags);
  return TRUE;
}

DWORD XWizardPage::SystemWizardButtons(DWORD wizardFlags) {
  // Next and Back have swapped bits in the two sets, so the flags cannot be passed through: Next
  // and Finish, 1 + 4 = 5, become 2 + 4 = 6.
  DWORD buttons = 0;
  if (wizardFlags & kNext) buttons |= PSWIZB_NEXT;      // 2
  if (wizardFlags & kBack) buttons |= PSWIZB_BACK;      // 1
  if (wizardFlags & kFinish) buttons |= PSWIZB_FINISH;  // 4
  return buttons;
}

void XWizardPage::SetCtlWizard(DWORD wizardFlags) {
  // Flags of 0 keep whatever buttons the previous page set.
  if (wizardFlags == 0) return;
  HWND sheet = ::GetParent(m_hWnd);
  // Posted, so the sheet changes its buttons only after the current activation has been processed.
  if (sheet != nullptr) ::PostMessageA(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(SystemWizardButtons(wizardFlags)));
}

BOOL XWizardPage::OnWizardFinish() {
  // Field data is transferred and validated first; a failure returns FALSE and keeps the wizard
  // open. After that the wizard decides, and a page in a sheet that is no wizard simply allows the
  // finish.
  if (!UpdateData(TRUE)) return FALSE;
  XPropertySheet* sheet = GetPropertySheet();
  return sheet != nullptr && sheet->IsKindOf(RUNTIME_CLASS(XWizard)) ? static_cast<XWizard*>(sheet)->OnWizardFinish()
                                                                    : TRUE;
}
