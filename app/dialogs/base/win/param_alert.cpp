// Alerts with parameter texts and their runner. See param_alert.h.
#include "param_alert.h"

#include "intl/xintl.h"

namespace {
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
  const BOOL answer = StartParamTextWindow(this, *this, XAlertDialog::OnInitDialog());
  if (!m_initialFocus) return answer;
  HWND control = ::GetDlgItem(m_hWnd, m_focusID);
  if (control != nullptr) ::SetFocus(control);
  return FALSE;
}

BOOL CParamAlertDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nID == 3 && nCode == CN_COMMAND && pHandlerInfo == nullptr) {
    EndDialog(3);
    return TRUE;
  }
  return ParamTextHolder<XAlertDialog>::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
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
    answer = static_cast<int16_t>(alert.DoModal());
  }
  for (ParamTexts& text : m_texts) text.text[0] = 0;
  return answer;
}
