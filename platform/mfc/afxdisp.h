// OLE start-up of the framework: AfxOleInit starts the OLE libraries for the
// application's thread (ended again when the application exits), and the
// control-container switch that lets dialogs host controls.
#pragma once
#include "afxwin.h"

BOOL AfxOleInit();
void AfxOleTerm();
void AfxEnableControlContainer();
BOOL AfxOleGetUserCtrl();
void AfxOleSetUserCtrl(BOOL bUserCtrl);
// Objects that keep the application running for automation clients. When
// the last one goes and no user controls the program, its main window is
// asked to close.
void AfxOleLockApp();
void AfxOleUnlockApp();
LONG AfxOleLockCount();
