// The alerts and progress windows of the running program: the shared alert
// object shown through the alert dialog on the resource library's templates
// (parameter texts ^0..^3 put in, buttons hidden, the focus item), the
// progress records shown as native dialogs with their bar, number and cancel
// button. The program hands both to the storage engine at start-up
// (program/alert_start.h).
#pragma once
#include <windows.h>

#include <string>

#include "error_alerts.h"
#include "progress.h"

namespace tabulo::app {

// What tells that the alerts of a client's call with no one at the screen
// are only written down (the automation server's, set at start-up); every
// alert is shown without it.
void SetAlertsRecordedOnly(bool (*recordedOnly)());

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
