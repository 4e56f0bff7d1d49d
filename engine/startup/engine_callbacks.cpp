// Keeps the host's error procedure, progress table and main window, and
// delivers error reports with the guard against nested reports.
#include "startup/engine_callbacks.h"

namespace {

const ProgressProcs* gProgressProcs = nullptr;
EngineErrorProc gErrorProc = nullptr;
void* gMainWindow = nullptr;
bool gInsideErrorProc = false;

}  // namespace

void InitAssistsCallbacks(const ProgressProcs* procs) { gProgressProcs = procs; }

void OSInitSupport(EngineErrorProc errorProc, void* mainWindow) {
  gErrorProc = errorProc;
  gMainWindow = mainWindow;
}

void OSStopSupport() {}

void HB_UnloadSegments() {}

namespace tabulo::engine {

const ProgressProcs* EngineProgressProcs() { return gProgressProcs; }

void* EngineMainWindow() { return gMainWindow; }

bool ReportForRetry(int16_t message, const QVFS* file) {
  if (!gErrorProc || gInsideErrorProc) return false;
  gInsideErrorProc = true;
  gErrorProc(message, file);
  gInsideErrorProc = false;
  return true;
}

void ReportEngineError(int16_t message, const QVFS* file) { ReportForRetry(message, file); }

}  // namespace tabulo::engine
