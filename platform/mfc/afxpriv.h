// Framework-internal state and helpers shared by the window classes: the
// thread state (creation hook, message being handled) and the command-UI
// object that only records whether a command is enabled.
#pragma once
#include "afxwin.h"

struct _AFX_THREAD_STATE {
  CWnd* m_pWndInit = nullptr;           // the object waiting for its window
  HHOOK m_hHookOldCbtFilter = nullptr;
  MSG m_lastSentMsg{};                  // the message being handled (for Default)
  CWinThread* m_pCurrentWinThread = nullptr;
};
_AFX_THREAD_STATE* AfxGetThreadState();

class CTestCmdUI : public CCmdUI {
 public:
  CTestCmdUI() { m_bEnabled = TRUE; }
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCTSTR) override {}
  BOOL m_bEnabled;
};
