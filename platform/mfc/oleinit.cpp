// OLE start-up and the user-control flag.
#include "afxdisp.h"
#include "afxwin.h"

#include <ole2.h>

namespace {
bool gOleStarted = false;
BOOL gUserCtrl = TRUE;  // false while started by automation, until the user takes over
bool gControlContainer = false;
LONG gAppLocks = 0;
}  // namespace

BOOL AfxOleInit() {
  if (gOleStarted) return TRUE;
  if (FAILED(::OleInitialize(nullptr))) return FALSE;
  gOleStarted = true;
  return TRUE;
}

void AfxOleTerm() {
  if (!gOleStarted) return;
  ::OleUninitialize();
  gOleStarted = false;
}

void AfxEnableControlContainer() { gControlContainer = true; }
BOOL AfxOleGetUserCtrl() { return gUserCtrl; }
void AfxOleSetUserCtrl(BOOL bUserCtrl) { gUserCtrl = bUserCtrl; }

void AfxOleLockApp() { ::InterlockedIncrement(&gAppLocks); }

void AfxOleUnlockApp() {
  if (::InterlockedDecrement(&gAppLocks) != 0 || gUserCtrl) return;
  // Posted: the last release may come from within a client's call.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
}

LONG AfxOleLockCount() { return gAppLocks; }
