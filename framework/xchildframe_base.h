// The base of the document child frames. Their windows are meant to stand on
// the toolbox library's MDI child with its QuickDraw port, whose message map
// looks after the port. Until the toolbox has that class, the framework's MDI
// child stands in and the frames have no port; switching to the toolbox's
// class is this header alone.
#pragma once
#include <afxwin.h>

#define CWinQDMDIChildBaseClass CMDIChildWnd
using CWinQDMDIChildBase = CWinQDMDIChildBaseClass;
