// What the storage core needs of the application shell: the engine error
// alert, numbered alerts, the fatal exit, the progress routines handed to the
// engine, the cursor timer and the 60-per-second tick count.
//
// The shell installs its own procedures at start-up; until then plain
// stand-ins write to stderr. Tests install recording procedures.
#pragma once
#include <cstdint>

#include "os/qvfs.h"
#include "startup/engine_callbacks.h"

namespace tabulo::core {

// Alert and message numbers the core shows.
enum : int16_t {
  kAlertStorage = 3952,       // with kMsgNoFreeSlot or a transport error number
  kAlertEngineError = 1008,
  kMsgNoFreeSlot = 10010,
};

// The engine error procedure answers whether the user chose to go on (the
// engine then retries) or to quit (the program ends through the fatal exit).
enum class EngineErrorChoice { kContinue, kQuit };

struct ShellServices {
  EngineErrorChoice (*showEngineError)(int16_t message, const QVFS* file);
  void (*alertWithNumber)(int16_t alertId, int32_t number);
  // Ends the program. The shell destroys its main window and frees its
  // libraries; the core has already stopped the storage engine. Must not
  // return (a procedure that does is followed by the process exit).
  void (*endProgram)(int exitCode);
  void (*cursorTick)();
  void (*pushCursor)(int16_t kind);
  void (*popCursor)();
  uint32_t (*tickCount)();  // 60 per second
  ProgressProcs progress;
  void* mainWindow;
};

// The services in force (the stand-ins when the core installed none).
const ShellServices& Shell();
ShellServices StandInShellServices();

// The engine error alert as the engine's error procedure sees it.
void ShowEngineError(int16_t message, const QVFS* file);
void AlertWithNumber(int16_t alertId, int32_t number);
// Stops the storage engine and ends the process with exit code 1.
[[noreturn]] void FatalExit();
// Returns the flag when true; otherwise shows the engine error alert with
// message 0 naming the slot's file and answers false.
bool CheckEngineResult(bool result, int16_t slot);

}  // namespace tabulo::core
