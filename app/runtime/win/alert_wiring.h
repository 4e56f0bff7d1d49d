// The alerts and progress windows of the running program: the shared alert
// object shown through the alert dialog on the resource library's templates
// (parameter texts ^0..^3 put in, buttons hidden, the focus item), the
// progress records shown as native dialogs with their bar, number and cancel
// button, and both handed to the storage engine at start (its fatal-error
// callback and its table of progress procedures).
// Made in program/alert_wiring.cpp; declared here, below the features'
// views, which reach it without including the program.
#pragma once
#include <windows.h>

#include <string>

#include "error_alerts.h"
#include "progress.h"

namespace tabulo::app {

// After the core has started: the engine gets its callbacks, the native
// dialog manager is ready for progress windows.
void StartAlertsAndProgress(HWND mainWindow);
void StopAlertsAndProgress();

shell::ErrorAlerts& Alerts();
shell::ScriptErrorState& ScriptErrors();
shell::Progress& ProgressWindows();
shell::AlertHost& AlertDialogs();

void ShowErrorAlert(int16_t code);
void FatalAlert(int16_t code, const std::string& text);
// A database file that could not be opened: the operating system's error of
// the path as the program's code.
void AlertOpenFailure(const std::string& path);

}  // namespace tabulo::app
