// Storage engine start, stop and idle.
//
// Start-up hands the engine the shell's progress routines and error alert,
// sets up the cursor table and the cache sized from the registry setting, and
// clears the storage slot table. Idle flushing either leaves dirty blocks to
// the engine's own write-behind or forces a flush every FlushInterval ticks.
#include "storage_engine.h"
#include "core_service_setters.h"

#include <cstdint>

#include "app_registry.h"
#include "cache/block_cache.h"
#include "file/cursor_table.h"
#include "shell_services.h"
#include "startup/engine_callbacks.h"
#include "store_cursor.h"
#include "store_key.h"

namespace tabulo::core {

const char kCacheSettingSection[] = "Settings";
const char kCacheSettingName[] = "CacheSizeKB";

uint16_t ServeBlockCount = 1;

namespace {

constexpr int64_t kBufferBytes = 1124;
constexpr int16_t kFlushCursorKind = 6;

bool gRunning = false;
uint32_t gFlushInterval = 0;
uint32_t gLastFlushTick = 0;
uint32_t gLastYieldTick = 0;
ProgressProcs gProgressProcs;
NetworkHooks gNetwork = {nullptr, nullptr, nullptr};
bool gNetworkRunning = false;
int16_t gFlushFailure = kEngineNoErr;  // of the last flush of every file, or of an idle write since

uint32_t Now() { return Shell().tickCount(); }

}  // namespace

int32_t CacheBuffersForSetting(int64_t kilobytes) {
  if (kilobytes < 1) return 0;
  if (kilobytes > INT64_MAX / 1024) return INT32_MAX;
  int64_t buffers = kilobytes * 1024 / kBufferBytes;
  return buffers > INT32_MAX ? INT32_MAX : int32_t(buffers);
}

int16_t StartStorageEngine() {
  StopStorageEngine();  // a second start begins afresh instead of leaking the first
  BuildSerialLeadBytes();
  ClearSlotTable();
  gFlushInterval = 0;
  gLastFlushTick = gLastYieldTick = Now();
  gProgressProcs = Shell().progress;
  InitAssistsCallbacks(&gProgressProcs);
  OSInitSupport(ShowEngineError, Shell().mainWindow);
  if (!InitCachePart1() || !InitDEVO(kEngineCursorSlots)) return kErrMemFull;
  gRunning = true;
  int64_t setting = RegistryReadInt(kCacheSettingSection, kCacheSettingName, kDefaultCacheKilobytes);
  if (!InitCachePart2(CacheBuffersForSetting(setting))) return kErrMemFull;
  return kEngineNoErr;
}

void StopStorageEngine() {
  if (!gRunning) return;
  gRunning = false;
  DisposeDEVO();
  DisposeCache();
  if (gNetwork.unloadTransport) gNetwork.unloadTransport();
  gNetworkRunning = false;
  ServeBlockCount = 1;
  OSStopSupport();
}

bool StorageEngineRunning() { return gRunning; }

int16_t StoreFlushAll() {
  Shell().pushCursor(kFlushCursorKind);
  int16_t error = LocalFlushBuffers();
  Shell().popCursor();
  gFlushFailure = error;
  return error;
}

int16_t StoreFlushChanges() { return LocalHasUnflushedChanges() ? StoreFlushAll() : int16_t(kEngineNoErr); }

int16_t StoreFlushFailure() { return gFlushFailure; }

void StoreIdleFlush() {
  if (gFlushInterval == 0) {
    if (int16_t error = LocalIdleFlush()) gFlushFailure = error;
    return;
  }
  uint32_t now = Now();
  if (now - gLastFlushTick > gFlushInterval) {
    // A failed flush leaves its blocks changed in the cache: the next idle
    // call tries again rather than waiting a whole interval.
    if (StoreFlushAll() != kEngineNoErr) return;
    gLastFlushTick = now;
  }
}

void SetFlushInterval(uint32_t ticks) { gFlushInterval = ticks; }
uint32_t FlushInterval() { return gFlushInterval; }

// The time is noted only when the yield ran: noting it on every call would
// keep a steady run of storage calls from ever yielding.
void StorageYield() {
  uint32_t now = Now();
  if (now - gLastYieldTick <= kYieldTicks) return;
  Shell().cursorTick();
  if (gNetworkRunning && gNetwork.networkIdle) gNetwork.networkIdle();
  gLastYieldTick = now;
}

void SetNetworkHooks(const NetworkHooks* hooks) {
  gNetwork = hooks ? *hooks : NetworkHooks{nullptr, nullptr, nullptr};
}

bool CopyHostedTree(int16_t source, const uint8_t* sourceKey, int16_t destination, const uint8_t* destinationKey,
                    bool keepMissingAsBareKey) {
  return gNetwork.copyHostedTree != nullptr &&
         gNetwork.copyHostedTree(source, sourceKey, destination, destinationKey, keepMissingAsBareKey);
}
void SetNetworkRunning(bool running) { gNetworkRunning = running; }
bool NetworkRunning() { return gNetworkRunning; }

}  // namespace tabulo::core
