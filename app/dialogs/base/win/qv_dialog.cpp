// The dialog base classes and their modal discipline. See qv_dialog.h.
#include "qv_dialog.h"

#include <cstring>

#include "native_dialogs.h"
#include "xeditctl.h"
#include "xevt.h"
#include "intl/xintl.h"
#include "xresource.h"

namespace {
DialogModalHost gHost;
int32_t gModalDialogCount = 0;
int32_t gModalAlertCount = 0;

// The text of a window as a length-prefixed string (at most 254 characters).
void ReadWindowText(HWND window, unsigned char* text) {
  // With 255 bytes, one of them for the terminator, the length is at most 254 and fits the length
  // byte.
  char buffer[255] = {};
  const int length = ::GetWindowTextA(window, buffer, sizeof buffer);
  text[0] = static_cast<unsigned char>(length < 0 ? 0 : length);
  std::memcpy(text + 1, buffer, text[0]);
}

void WriteWindowText(HWND window, const unsigned char* text) {
  char buffer[256];
  std::memcpy(buffer, text + 1, text[0]);
  // A full text of 255 characters puts the terminator in the last byte, index 255.
  buffer[text[0]] = 0;
  ::SetWindowTextA(window, buffer);
}

bool Substitute(unsigned char* text, const ParamTextState& texts) {
  return SubstituteMarkerTexts(text, texts.m_texts[0].text, texts.m_texts[1].text, texts.m_texts[2].text,
                               texts.m_texts[3].text);
}
}  // namespace

DialogModalHost& DialogModalHostSeams() { return gHost; }
int32_t GetModalDialogCount() { return gModalDialogCount; }
int32_t GetModalAlertCount() { return gModalAlertCount; }
bool AlertsSuppressed() { return gHost.alertsSuppressed != nullptr && gHost.alertsSuppressed(); }

HWND GetModalDialogOwner() {
  HWND palette = gHost.floatingPalette ? gHost.floatingPalette() : nullptr;
  if (palette == nullptr) return nullptr;
  // The framework's choice for a window without parent: the last active
  // popup of the main window's top-level window.
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr || main->m_hWnd == nullptr) return nullptr;
  HWND top = ::GetAncestor(main->m_hWnd, GA_ROOT);
  HWND chosen = ::GetLastActivePopup(top != nullptr ? top : main->m_hWnd);
  return chosen == palette ? main->m_hWnd : nullptr;
}

ModalOwnerLock::ModalOwnerLock() {
  m_palette = gHost.floatingPalette ? gHost.floatingPalette() : nullptr;
  if (m_palette == nullptr) return;
  // A nested run finds the palette already disabled and records FALSE, so its end does not enable
  // the palette while the outer run still goes on.
  m_wasEnabled = ::IsWindowEnabled(m_palette);
  if (m_wasEnabled) ::EnableWindow(m_palette, FALSE);
}

ModalOwnerLock::~ModalOwnerLock() {
  // The palette may have been destroyed during the run, hence the IsWindow test.
  if (m_palette != nullptr && m_wasEnabled && ::IsWindow(m_palette)) ::EnableWindow(m_palette, TRUE);
}

ModalDepthReset::ModalDepthReset() : m_saved(GetModalDepth()) { SetModalDepth(0); }
ModalDepthReset::~ModalDepthReset() { SetModalDepth(m_saved); }

ModalPortScope::ModalPortScope() {
  if (NativeDialogHostSeams().pushPortStack) NativeDialogHostSeams().pushPortStack();
}
ModalPortScope::~ModalPortScope() {
  if (NativeDialogHostSeams().popPortStack) NativeDialogHostSeams().popPortStack();
}

INT_PTR RunUnderModalDiscipline(CDialog* dialog, ModalRunKind kind, bool raiseModalCounter) {
  // Windows and the toolbox each keep a capture of their own. Both are given up, or mouse input
  // would keep going to the old holder instead of the dialog.
  if (XEvt::HasCapture()) {
    ::ReleaseCapture();
    XEvt::SetCapture(0);
  }
  XEvt::FixCursor();
  ModalOwnerLock lock;
  // The reference fixes the choice of count once, so the same one is raised here and lowered in
  // the destructor.
  int32_t& count = kind == ModalRunKind::kDialog ? gModalDialogCount : gModalAlertCount;
  // Lowers what was raised however the run is left.
  struct Counts {
    int32_t& count;
    bool counter;
    ~Counts() {
      --count;
      LeaveModalDepth();
      if (counter) LowerModalCounter();
    }
  };
  ++count;
  if (gHost.arrowCursor) gHost.arrowCursor();
  if (raiseModalCounter) RaiseModalCounter();
  EnterModalDepth();
  // Declared after the raises it undoes. Locals unwind in reverse order: the port stack is popped,
  // then the counts and the depth are lowered, and the palette is enabled last.
  Counts counts{count, raiseModalCounter};
  // Replaces the parent given to the dialog's constructor. A null handle gives a null CWnd, which
  // leaves the choice of owner to MFC.
  dialog->m_pParentWnd = CWnd::FromHandle(GetModalDialogOwner());
  if (NativeDialogHostSeams().givePutOffPaints) NativeDialogHostSeams().givePutOffPaints();
  ModalPortScope ports;
  // The qualified call bypasses the virtual DoModal. CQVDialog::DoModal leads here, so a virtual
  // call would recurse without end.
  return dialog->CDialog::DoModal();
}

void ParamTextState::SetParamTexts(const unsigned char* text0, const unsigned char* text1,
                                   const unsigned char* text2, const unsigned char* text3) {
  const unsigned char* given[4] = {text0, text1, text2, text3};
  for (int i = 0; i < 4; ++i) CopyParamText(m_texts[i], given[i]);
}

BOOL StartParamTextWindow(CWnd* window, const ParamTextState& texts, BOOL answer) {
  unsigned char title[256];
  ReadWindowText(window->m_hWnd, title);
  // Remembered before the default is written, because title is overwritten below and only a title
  // of the window's own goes through substitution.
  const bool hadTitle = title[0] != 0;
  if (!hadTitle) {
    XGetIndString(title, 13002, 2);
    // Converts in place behind the length byte, since SetWindowTextA needs Windows characters.
    XMapText(title + 1, title[0], kXMapMacToWin, -1);
    WriteWindowText(window->m_hWnd, title);
  }
  // Tested after the title step, so a window without a title gets the default one even with the
  // switch off.
  if (texts.m_substitute == 0) return answer;
  if (hadTitle && Substitute(title, texts)) WriteWindowText(window->m_hWnd, title);
  for (HWND child = ::GetWindow(window->m_hWnd, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Only controls that report themselves as static are touched; what an edit control or a list
    // holds is left alone. The walk covers direct children only.
    if ((::SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0) continue;
    unsigned char text[256];
    ReadWindowText(child, text);
    // Writing back only on a replacement leaves the other texts as they are, including those
    // longer than the 254 characters read.
    if (Substitute(text, texts)) WriteWindowText(child, text);
  }
  return answer;
}

void ExchangeValidatingFocus(CWnd* dialog, CDataExchange* pDX) {
  // Loading values into the controls must not be held up by the focused one.
  if (!pDX->m_bSaveAndValidate) return;
  HWND focus = ::GetFocus();
  if (focus == nullptr) return;
  // The permanent map knows only windows with a lasting MFC object, so a plain Windows control
  // gives null and passes unchecked.
  CWnd* focused = CWnd::FromHandlePermanent(focus);
  XEditCtl* edit = focused != nullptr && focused->IsKindOf(RUNTIME_CLASS(XEditCtl)) ? static_cast<XEditCtl*>(focused)
                                                                                   : nullptr;
  if (edit == nullptr || edit->Validate()) return;
  // Names the control that Fail returns the focus to. Fail then throws, UpdateData answers FALSE
  // and the dialog stays open.
  pDX->PrepareEditCtrl(::GetDlgCtrlID(focus));
  pDX->Fail();
}

IMPLEMENT_DYNAMIC(CQVDialog, XDialog)

CQVDialog::CQVDialog(UINT nIDTemplate, XModel* pModel, CWnd* pParentWnd, int32_t countsInModalCounter)
    : ParamTextHolder<XDialog>(nIDTemplate, pModel, pParentWnd), m_countsInModalCounter(countsInModalCounter) {}

INT_PTR CQVDialog::DoModal() {
  return RunUnderModalDiscipline(this, ModalRunKind::kDialog, m_countsInModalCounter != 0);
}

// The framework's start runs first, as the argument, so the texts are substituted in a finished
// window. Its answer about the focus is passed through.
BOOL CQVDialog::OnInitDialog() { return StartParamTextWindow(this, *this, XDialog::OnInitDialog()); }

CTimedDialog::CTimedDialog(UINT nIDTemplate, int32_t intervalTicks, int32_t endOnClick, int32_t presetResult,
                           XModel* pModel, CWnd* pParentWnd, int32_t countsInModalCounter)
    : CQVDialog(nIDTemplate, pModel, pParentWnd, countsInModalCounter),
      m_interval(intervalTicks),
      m_endOnClick(endOnClick),
      m_presetResult(presetResult) {}

void CTimedDialog::SetInterval(int32_t ticks) {
  m_timer.Stop();
  m_interval = ticks;
  // Before the window exists the interval is only stored, and OnInitDialog starts the timer with
  // it.
  if (m_hWnd != nullptr) m_timer.Start(this, 1, static_cast<UINT>(m_interval));
}

BOOL CTimedDialog::OnInitDialog() {
  const BOOL answer = CQVDialog::OnInitDialog();
  m_timer.Start(this, 1, static_cast<UINT>(m_interval));
  return answer;
}

BOOL CTimedDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_TIMER:
      // Ticks of other timers fall through to the base class.
      if (m_timer.Ticking() && wParam == m_timer.GetID()) {
        m_timer.Stop();
        EndDialog(m_presetResult);
        *pResult = 0;
        return TRUE;
      }
      break;
    // These arrive for clicks on the dialog itself, not on its buttons or edit controls, which get
    // their own messages.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (m_endOnClick) {
        EndDialog(m_presetResult);
        *pResult = 0;
        return TRUE;
      }
      break;
    case WM_DESTROY:
      m_timer.Stop();
      // The timer needs the window, so it stops here, and the base class still gets the message.
      break;
  }
  return CQVDialog::OnWndMsg(message, wParam, lParam, pResult);
}

void SetDialogDefaultAndCancel(XDialog* dialog, int defaultID, int cancelID) {
  if (defaultID > 0) ::SendMessageA(dialog->m_hWnd, DM_SETDEFID, defaultID, 0);
  if (cancelID > 0) dialog->SetCancelID(static_cast<UINT>(cancelID));
}

void AddMenuItemsToCombo(HWND dialog, int combo, UINT menuId) {
  HMENU menu = ::LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCE(menuId), RT_MENU), MAKEINTRESOURCE(menuId));
  // When the menu is missing, items stays null and the loop makes no pass.
  HMENU items = menu != nullptr ? ::GetSubMenu(menu, 0) : nullptr;
  for (int i = 0; items != nullptr && i < ::GetMenuItemCount(items); ++i) {
    char text[128] = {};
    ::GetMenuStringA(items, UINT(i), text, sizeof text, MF_BYPOSITION);
    ::SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0, LPARAM(text));
  }
  // Destroying the menu destroys its pop-up too, so items needs no call of its own.
  if (menu != nullptr) ::DestroyMenu(menu);
}
