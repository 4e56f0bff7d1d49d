// OLE start-up and the user-control flag.
#include "afxdisp.h"

#include <ole2.h>

namespace {
bool gOleStarted = false;
BOOL gUserCtrl = TRUE;  // false while started by automation, until the user takes over
bool gControlContainer = false;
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
