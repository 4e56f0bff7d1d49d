// The host's callbacks into the engine: one error procedure (told a message
// number and the file concerned; when it returns the engine retries) and a
// table of eight progress procedures for long operations. The engine has no
// user interface of its own; everything the user sees goes through these.
#pragma once
#include <cstdint>

#include "os/engine_errors.h"
#include "os/qvfs.h"

// Message numbers the engine reports through the error procedure.
enum : int16_t {
  kMsgNoFreeCursor = 10023,
  kMsgReadError = 10198,
  kMsgWriteError = 10199,
  kMsgFileFull = 10200,
  kMsgRangeEndLost = 10201,
  kMsgSubTreeLost = 10202,
  kMsgSubTreeMissingAtLeaves = 10204,
  kMsgReplacedKeyLost = 10205,
  kMsgBlockZero = 10207,
  kMsgNoBufferForRead = 10208,
  kMsgNoBufferForNewBlock = 10209,
};

// Progress display titles the engine opens (string list numbers of the host).
enum : int16_t {
  kProgressConversion = 7002,
  kProgressCompaction = 7088,
  kProgressSqueeze = 7089,
  kProgressRebuild = 7090,
};

using ProgressHandle = void*;
using EngineErrorProc = void (*)(int16_t message, const QVFS* file);

struct ProgressProcs {
  void (*beginBusy)(ProgressHandle* progress, bool cancelAllowed);
  void (*newProgress)(ProgressHandle* progress, bool cancelAllowed, int16_t titleStrings,
                      int32_t value, int32_t maximum);
  void (*disposeProgress)(ProgressHandle* progress);
  bool (*checkUserAbort)(ProgressHandle progress, int32_t value);
  void (*setProgressRange)(ProgressHandle progress, int32_t value, int32_t maximum);
  void (*setProgressText)(ProgressHandle progress, int16_t line, int16_t stringList, int16_t item);
  void (*setProgressParams)(ProgressHandle progress, const unsigned char* text0,
                            const unsigned char* text1, const unsigned char* text2,
                            const unsigned char* text3);
  void (*showProgressNow)(ProgressHandle progress);
};

// Exported start-up calls.
void InitAssistsCallbacks(const ProgressProcs* procs);
void OSInitSupport(EngineErrorProc errorProc, void* mainWindow);
void OSStopSupport();
void HB_UnloadSegments();

namespace tabulo::engine {

// Without an error procedure a failing read or write is tried this many times
// in all, then the error is returned to the caller instead of looping forever.
constexpr int kUnattendedAttempts = 3;

const ProgressProcs* EngineProgressProcs();  // null until registered
void* EngineMainWindow();

// Tells the host about a condition by message number. Dropped when no
// procedure is registered or when the procedure is already running (a report
// from inside the host's own alert is not shown twice).
void ReportEngineError(int16_t message, const QVFS* file);

// Runs an operation that may fail with a read or write error; each failure is
// reported with the message and the operation repeated. With a host procedure
// present the repeats go on as long as the procedure returns (the host ends the
// program when the user quits); without one, or when the report is dropped
// because the procedure is running, at most kUnattendedAttempts tries are made
// and the last error is returned.
template <typename Operation>
[[nodiscard]] EngineErr RetryAfterReports(int16_t message, const QVFS* file, Operation operation);

// True when a report of the failed attempt reached the host, meaning the
// operation should be tried again whatever the attempt count.
bool ReportForRetry(int16_t message, const QVFS* file);

template <typename Operation>
EngineErr RetryAfterReports(int16_t message, const QVFS* file, Operation operation) {
  int unattended = 0;
  for (;;) {
    EngineErr error = operation();
    if (error == kEngineNoErr) return kEngineNoErr;
    if (!ReportForRetry(message, file) && ++unattended >= kUnattendedAttempts) return error;
  }
}

}  // namespace tabulo::engine
