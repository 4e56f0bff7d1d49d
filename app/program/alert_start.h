// The alerts and progress windows (runtime/win/alert_wiring.h) handed to the
// storage engine and the native dialog manager when the core has started,
// and taken back at exit.
#pragma once
#include <windows.h>

namespace tabulo::app {

// After the core has started: the engine gets its fatal-error callback and
// its progress procedures, the native dialog manager is ready for progress
// windows, and alerts of an unattended client's call are only written down.
void StartAlertsAndProgress(HWND mainWindow);
void StopAlertsAndProgress();

}  // namespace tabulo::app
