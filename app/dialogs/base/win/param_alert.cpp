// Alerts with parameter texts and their runner. See param_alert.h.
#include "param_alert.h"

#include "dialog_state.h"
#include "intl/xintl.h"

namespace {
// The id Cancel's button answers through while Escape answers another item:
// Escape, the close box and that button all send IDCANCEL otherwise.
constexpr int kRenumberedCancelButton = 0x7FF2;

void RecordSuppressed(int16_t templateID) {
  DialogModalHost& host = DialogModalHostSeams();
  if (host.recordSuppressedAlert) host.recordSuppressedAlert(templateID);
}
}  // namespace

CParamAlertDialog::CParamAlertDialog(UINT nIDTemplate, UINT nKind, int32_t initialFocus, int16_t focusID)
    : ParamTextHolder<XAlertDialog>(nIDTemplate, nullptr, nullptr, nKind),
      m_nTemplateID(nIDTemplate),
      m_initialFocus(initialFocus),
      m_focusID(focusID) {}

void CParamAlertDialog::SetStoredParamTexts(const ParamTexts texts[4]) {
  for (int i = 0; i < 4; ++i) {
    m_texts[i] = texts[i];
    XMapText(m_texts[i].text + 1, m_texts[i].text[0], kXMapMacToWin, -1);
  }
  m_substitute = 1;
}

INT_PTR CParamAlertDialog::DoModal() {
  if (AlertsSuppressed()) {
    RecordSuppressed(static_cast<int16_t>(m_nTemplateID));
    return IDCANCEL;
  }
  return RunUnderModalDiscipline(this, ModalRunKind::kAlert, m_countsInModalCounter != 0);
}

BOOL CParamAlertDialog::OnInitDialog() {
  const BOOL base = XAlertDialog::OnInitDialog();
  // The item's own text first, so that its markers are put in too.
  if (m_extras.textItem != 0) {
    std::string text = m_extras.itemText;
    if (!text.empty()) XMapText(reinterpret_cast<unsigned char*>(text.data()), int32_t(text.size()), kXMapMacToWin, 0);
    ::SetDlgItemTextA(m_hWnd, m_extras.textItem, text.c_str());
  }
  const BOOL answer = StartParamTextWindow(this, *this, base);
  if (m_extras.shownText) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if ((::SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0) continue;
      char text[256] = {};
      ::GetWindowTextA(child, text, sizeof text);
      m_extras.shownText(text);
    }
  }
  for (int16_t item : m_extras.hiddenItems)
    if (item != 0) ::ShowWindow(::GetDlgItem(m_hWnd, item), SW_HIDE);
  HWND control = m_initialFocus ? ::GetDlgItem(m_hWnd, m_focusID) : nullptr;
  HWND defaultButton = SetDefaultAndCancelItems();
  // A default button of the run's own starts with the focus, so that neither
  // Return nor Space presses the first button instead.
  if (!m_initialFocus && defaultButton != nullptr) control = defaultButton;
  if (control == nullptr) return m_initialFocus ? FALSE : answer;
  ::SetFocus(control);
  return FALSE;
}

HWND CParamAlertDialog::SetDefaultAndCancelItems() {
  const int cancelItem = m_extras.cancelItem, defaultItem = m_extras.defaultItem;
  HWND cancelButton = ::GetDlgItem(m_hWnd, IDCANCEL);
  const bool renumber = cancelItem != 0 && cancelItem != IDCANCEL && cancelButton != nullptr;
  if (renumber) ::SetWindowLongPtrA(cancelButton, GWLP_ID, kRenumberedCancelButton);
  if (cancelItem != 0) SetCancelID(UINT(cancelItem));
  if (defaultItem == 0) return nullptr;
  const int defaultID = renumber && defaultItem == IDCANCEL ? kRenumberedCancelButton : defaultItem;
  MakeDefaultButton(m_hWnd, int16_t(defaultID));
  return ::GetDlgItem(m_hWnd, defaultID);
}

BOOL CParamAlertDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nID == 3 && nCode == CN_COMMAND && pHandlerInfo == nullptr) {
    EndDialog(3);
    return TRUE;
  }
  return ParamTextHolder<XAlertDialog>::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CParamAlertDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Revert, Continue and the like answer the alert as OK and Cancel do,
  // rather than going as commands nobody answers.
  const UINT item = LOWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  if (item == kRenumberedCancelButton && HIWORD(wParam) == BN_CLICKED) {
    EndDialog(IDCANCEL);  // the button keeps its item number as the answer
    return TRUE;
  }
  char className[16] = {};
  if (control != nullptr) ::GetClassNameA(control, className, sizeof className);
  if (m_extras.everyButtonAnswers && HIWORD(wParam) == BN_CLICKED && _stricmp(className, "Button") == 0 &&
      item != IDOK && item != IDCANCEL && ::GetParent(control) == m_hWnd) {
    EndDialog(int(item));
    return TRUE;
  }
  return ParamTextHolder<XAlertDialog>::OnCommand(wParam, lParam);
}

int32_t AlertRunner::SetParamTexts(const unsigned char* text0, const unsigned char* text1,
                                   const unsigned char* text2, const unsigned char* text3) {
  const unsigned char* given[4] = {text0, text1, text2, text3};
  for (int i = 0; i < 4; ++i) CopyParamText(m_texts[i], given[i]);
  return 0;
}

void AlertRunner::SetInitialFocus(int32_t on, int16_t controlID) {
  m_initialFocus = on;
  m_focusID = controlID;
}

int16_t AlertRunner::Run(int16_t templateID, int16_t kind) {
  int16_t answer = IDCANCEL;
  if (AlertsSuppressed()) {
    RecordSuppressed(templateID);
  } else {
    CParamAlertDialog alert(static_cast<UINT>(templateID), static_cast<UINT>(kind), m_initialFocus, m_focusID);
    alert.SetStoredParamTexts(m_texts);
    alert.SetExtras(m_extras);
    answer = static_cast<int16_t>(alert.DoModal());
  }
  for (ParamTexts& text : m_texts) text.text[0] = 0;
  m_extras = AlertExtras();
  return answer;
}
