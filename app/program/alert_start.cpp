// The alerts and progress windows put in service at start-up (alert_start.h).
#include "alert_start.h"

#include <string>

#include "alert_wiring.h"
#include "automation_server.h"
#include "deferred_window_updates.h"
#include "modal_dialog_wiring.h"
#include "native_dialogs.h"
#include "progress.h"
#include "startup/engine_callbacks.h"

namespace tabulo::app {
namespace {

ProgressProcs& Procs() {
  // The engine keeps the table for the whole run.
  static ProgressProcs procs{};
  return procs;
}

void EngineFatal(int16_t message, const QVFS*) { FatalAlert(message, std::string()); }

}  // namespace

void StartAlertsAndProgress(HWND mainWindow) {
  SetAlertsRecordedOnly(automation::AlertsRecordedOnly);
  shell::FillProgressOps(Procs());
  shell::InstallEngineProgress(&ProgressWindows());
  InitAssistsCallbacks(&Procs());
  OSInitSupport(&EngineFatal, mainWindow);
  NativeDialogHostSeams().mainWindow = mainWindow;
  NativeDialogHostSeams().givePutOffPaints = [] { RestoreWindowUpdates(nullptr); };
  InitNativeDialogs();
  StartModalDialogDiscipline();
}

void StopAlertsAndProgress() {
  StopModalDialogDiscipline();
  InitAssistsCallbacks(nullptr);
  shell::InstallEngineProgress(nullptr);
  DisposeNativeDialogs();
}

}  // namespace tabulo::app
