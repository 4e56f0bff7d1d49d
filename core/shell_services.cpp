// The shell's services in force and their stand-ins for programs without a
// user interface (tools, tests): alerts go to stderr, a read, write or
// file-full error ends the program (nobody can fix the disk and choose to go
// on), the tick count comes from the steady clock.
#include "shell_services.h"
#include "core_service_setters.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "storage_engine.h"
#include "storage_facade.h"

namespace tabulo::core {
namespace {

EngineErrorChoice StandInEngineError(int16_t message, const QVFS* file) {
  std::fprintf(stderr, "storage: engine message %d for %.*s\n", message, file ? file->nameLength : 0,
               file ? reinterpret_cast<const char*>(file->name) : "");
  bool ioFailure = message == kMsgReadError || message == kMsgWriteError || message == kMsgFileFull;
  return ioFailure ? EngineErrorChoice::kQuit : EngineErrorChoice::kContinue;
}

void StandInAlert(int16_t alertId, int32_t number) {
  std::fprintf(stderr, "storage: alert %d (%ld)\n", alertId, long(number));
}

void StandInEndProgram(int exitCode) { std::exit(exitCode); }
void Nothing() {}
void NothingWithKind(int16_t) {}

uint32_t SteadyTicks() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() * 60 / 1000);
}

void NoBusy(ProgressHandle* progress, bool cancelAllowed) { *progress = reinterpret_cast<void*>(intptr_t(cancelAllowed ? -1 : -2)); }
void NoProgress(ProgressHandle* progress, bool, int16_t, int32_t, int32_t) { *progress = nullptr; }
void NoDispose(ProgressHandle* progress) { *progress = nullptr; }
bool NeverAborted(ProgressHandle, int32_t) { return true; }
void NoRange(ProgressHandle, int32_t, int32_t) {}
void NoText(ProgressHandle, int16_t, int16_t, int16_t) {}
void NoParams(ProgressHandle, const unsigned char*, const unsigned char*, const unsigned char*,
              const unsigned char*) {}
void NoShow(ProgressHandle) {}

// The core calls the services through the struct it was given.
const ShellServices* gServices = nullptr;

}  // namespace

ShellServices StandInShellServices() {
  ShellServices services{};
  services.showEngineError = StandInEngineError;
  services.alertWithNumber = StandInAlert;
  services.endProgram = StandInEndProgram;
  services.cursorTick = Nothing;
  services.pushCursor = NothingWithKind;
  services.popCursor = Nothing;
  services.tickCount = SteadyTicks;
  services.progress = {NoBusy, NoProgress, NoDispose, NeverAborted, NoRange, NoText, NoParams, NoShow};
  services.mainWindow = nullptr;
  return services;
}

const ShellServices& Shell() {
  static const ShellServices standIns = StandInShellServices();
  return gServices ? *gServices : standIns;
}

void SetShellServices(const ShellServices* services) { gServices = services; }

void ShowEngineError(int16_t message, const QVFS* file) {
  if (Shell().showEngineError(message, file) == EngineErrorChoice::kQuit) FatalExit();
}

void AlertWithNumber(int16_t alertId, int32_t number) { Shell().alertWithNumber(alertId, number); }

void FatalExit() {
  StopStorageEngine();
  Shell().endProgram(1);
  std::exit(1);
}

bool CheckEngineResult(bool result, int16_t slot) {
  if (result) return true;
  ShowEngineError(0, slot == kNoSlot ? nullptr : StoreFileSpec(slot));
  return false;
}

}  // namespace tabulo::core
