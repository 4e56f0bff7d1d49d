// Starting and stopping the storage engine, and the timing state around it:
// the periodic flush of dirty cache blocks, the storage yield that lets the
// cursor timer and the network transport breathe during long runs of storage
// calls, and the serve-block count that keeps guests' requests out while a
// local engine write is in progress.
#pragma once
#include <cstdint>

namespace tabulo::core {

constexpr int16_t kEngineCursorSlots = 320;
constexpr int32_t kDefaultCacheKilobytes = 512;
constexpr uint32_t kYieldTicks = 5;

// The cache setting's place under the application's registry key.
extern const char kCacheSettingSection[];
extern const char kCacheSettingName[];

// 0 when the engine runs, -108 when it could not be set up.
[[nodiscard]] int16_t StartStorageEngine();
// Closes every file and frees the cache; harmless when the engine is not running.
void StopStorageEngine();
bool StorageEngineRunning();

// Writes every changed block; the first failure is answered (the blocks stay
// changed in the cache for a later flush).
[[nodiscard]] int16_t StoreFlushAll();
// StoreFlushAll when a block changed since the last completed flush, so a
// program reading the file beside this one sees the change; else 0.
[[nodiscard]] int16_t StoreFlushChanges();
// The failure of the last StoreFlushAll, 0 when it wrote every block: blocks
// whose writes were taken, and answered as stored, are then still unwritten.
int16_t StoreFlushFailure();
void StoreIdleFlush();
void SetFlushInterval(uint32_t ticks);  // 0 leaves flushing to the engine's idle writing
uint32_t FlushInterval();
void StorageYield();

// Cache buffers for a setting in KB: each buffer holds a 1,024-byte block and
// its 100-byte descriptor. Computed in 64 bits, so no setting overflows; a
// setting below 1 gives 0 (the engine then uses its smallest cache).
int32_t CacheBuffersForSetting(int64_t kilobytes);

// While not 0, the network poll serves no guest requests. 1 before the
// network starts and after it stops.
extern uint16_t ServeBlockCount;
class ServeBlock {
 public:
  ServeBlock() { ++ServeBlockCount; }
  ~ServeBlock() { --ServeBlockCount; }
  ServeBlock(const ServeBlock&) = delete;
  ServeBlock& operator=(const ServeBlock&) = delete;
};

// The network side's hooks: its idle entry (called from the storage yield
// while the network runs), its shut-down (called when the engine stops) and
// its copy of a sub-tree from or to a slot hosted by another copy (the
// engine copies only between its own files); null where there is no network.
struct NetworkHooks {
  void (*networkIdle)();
  void (*unloadTransport)();
  bool (*copyHostedTree)(int16_t source, const uint8_t* sourceKey, int16_t destination,
                         const uint8_t* destinationKey, bool keepMissingAsBareKey);
};
// The network's copy of a sub-tree, when one is installed; false otherwise.
bool CopyHostedTree(int16_t source, const uint8_t* sourceKey, int16_t destination, const uint8_t* destinationKey,
                    bool keepMissingAsBareKey);
void SetNetworkRunning(bool running);
bool NetworkRunning();

}  // namespace tabulo::core
