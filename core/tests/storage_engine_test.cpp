// Engine start, stop and idle: the cache sized from the registry setting,
// idle flushing on an interval, the storage yield, and the registry readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "cache/block_cache.h"
#include "storage_fixture.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tabulo::core {
namespace {

using testing::gShellRecord;

// Holds the engine's start-up to the cache table and the registry setting, then drives its idle
// work with a clock the tests move by hand. StorageTest has the engine running before a fixture
// test begins, so a setting put into registry_ afterwards reaches the cache through Restart. Idle
// flushing and the storage yield go by gShellRecord.ticks, and their effects are counted from
// recorded cursor calls and a network hook. The closing tests read settings back or end a child
// process.
TEST(CacheSetting, BuffersForEverySettingInTheTable) {
  std::ifstream table(TABULO_TEST_DATA_DIR "/cache_table.txt");
  ASSERT_TRUE(table);
  long long kilobytes = 0, buffers = 0;
  int lines = 0;
  while (table >> kilobytes >> buffers) {
    ++lines;
    EXPECT_EQ(CacheBuffersForSetting(kilobytes), buffers) << kilobytes << " KB";
  }
  EXPECT_GT(lines, 0);
}

class EngineStart : public testing::StorageTest {
 protected:
  // Stops the engine alone, so the core keeps its services and the new start reads the same
  // registry_. A failed ASSERT here leaves this helper but not the calling test.
  void Restart() {
    StopStorageEngine();
    ASSERT_EQ(StoreStartEngine(), 0);
  }
};

TEST_F(EngineStart, TheDefaultSettingGivesTheDefaultCache) {
  EXPECT_EQ(engine::GetCacheFigures().capacity, CacheBuffersForSetting(512));
  EXPECT_EQ(CacheBuffersForSetting(512), 466);
  EXPECT_EQ(ServeBlockCount, 1) << "no guest requests are served before the network starts";
  EXPECT_EQ(kSubTreeMarkerKey[0], 1);
  EXPECT_EQ(kSubTreeMarkerKey[1], 0);
}

TEST_F(EngineStart, TheRegistrySettingSizesTheCache) {
  registry_.values[std::string(kCacheSettingSection) + "/" + kCacheSettingName] = 2048;
  Restart();
  EXPECT_EQ(engine::GetCacheFigures().capacity, CacheBuffersForSetting(2048));
}

TEST_F(EngineStart, AHugeSettingDoesNotWrapIntoATinyCache) {
  registry_.values[std::string(kCacheSettingSection) + "/" + kCacheSettingName] = 70000;  // past 16 bits
  Restart();
  EXPECT_GE(engine::GetCacheFigures().capacity, CacheBuffersForSetting(512));
}

TEST_F(EngineStart, StartClearsTheSlotTableAndStopIsSafeTwice) {
  int16_t slot = 0;
  // Two slots in use put the mark above zero, so the zero after the restart shows a cleared table.
  StoreNewCursor(&slot);
  StoreNewCursor(&slot);
  Restart();
  EXPECT_EQ(SlotHighWater(), 0);
  EXPECT_EQ(InspectSlot(1).kind, kSlotFree);
  StopStorageEngine();
  StopStorageEngine();
  EXPECT_FALSE(StorageEngineRunning());
  ASSERT_EQ(StoreStartEngine(), 0);
}

TEST_F(EngineStart, IdleFlushRunsAtMostOncePerInterval) {
  SetFlushInterval(36000);
  auto flushes = [] {
    int count = 0;
    // Kind 6 is the cursor counted as one flush. The count runs from SetUp, which empties the
    // record.
    for (int16_t kind : gShellRecord.pushedCursors) count += kind == 6;
    return count;
  };
  gShellRecord.ticks += 100;
  StoreIdleFlush();
  EXPECT_EQ(flushes(), 0);
  gShellRecord.ticks += 36000;
  StoreIdleFlush();
  EXPECT_EQ(flushes(), 1);
  // This refused call must not restart the interval: 35999 and 2 more ticks make 36001 since the
  // last flush, and the next call flushes.
  gShellRecord.ticks += 35999;
  StoreIdleFlush();
  EXPECT_EQ(flushes(), 1) << "less than ten minutes since the last flush";
  gShellRecord.ticks += 2;
  StoreIdleFlush();
  EXPECT_EQ(flushes(), 2);
  SetFlushInterval(0);
  gShellRecord.ticks += 1000000;
  StoreIdleFlush();
  EXPECT_EQ(flushes(), 2) << "interval 0 leaves flushing to the engine";
}

int gNetworkIdles = 0;

TEST_F(EngineStart, StorageCallsLessThanSixTicksApartDoNotYield) {
  NetworkHooks hooks = {[] { ++gNetworkIdles; }, nullptr, nullptr};
  CoreServices services = TestCoreServices();
  services.network = &hooks;
  RestartCore(services);
  SetNetworkRunning(true);
  gNetworkIdles = 0;
  StorageYield();
  EXPECT_EQ(gNetworkIdles, 0);
  gShellRecord.ticks += 6;
  StorageYield();
  EXPECT_EQ(gNetworkIdles, 1);
  EXPECT_EQ(gShellRecord.cursorTicks, 1);
  // Calls at 1 to 5 ticks after the yield are refused and must leave the time of that yield as it
  // was; otherwise the sixth would see a gap of 1 tick.
  for (int i = 0; i < 5; ++i) {
    gShellRecord.ticks += 1;
    StorageYield();
  }
  EXPECT_EQ(gNetworkIdles, 1);
  gShellRecord.ticks += 1;  // six ticks since the last yield: a steady run of calls still yields
  StorageYield();
  EXPECT_EQ(gNetworkIdles, 2);
  SetNetworkRunning(false);
  gShellRecord.ticks += 100;
  StorageYield();
  EXPECT_EQ(gNetworkIdles, 2) << "no network, no idle call";
}

using SettingsFile = EngineStart;

TEST_F(SettingsFile, ReadsIntegersBySectionAndKeepsDefaults) {
  std::string path = ::testing::TempDir() + "tabulo_settings_test.ini";
  {
    // The block closes the stream, so the text is written out before the registry reads the path.
    std::ofstream file(path);
    // The same name stands under [Other] first, so 4096 shows that sections are told apart and
    // blanks around name and value are dropped. 12x counts as no integer, not as 12.
    file << "; cache\n[Other]\nCacheSizeKB=1\n[Settings]\n CacheSizeKB = 4096 \nBroken=12x\n";
  }
  SettingsFileRegistry registry(path);
  int64_t value = -7;
  ASSERT_TRUE(registry.ReadInteger("Settings", "CacheSizeKB", &value));
  EXPECT_EQ(value, 4096);
  EXPECT_FALSE(registry.ReadInteger("Settings", "Broken", &value));
  EXPECT_FALSE(registry.ReadInteger("Settings", "Missing", &value));
  EXPECT_EQ(value, 4096);
  RestartCore(testing::TestServicesWith(&services_, &registry));
  EXPECT_EQ(RegistryReadInt("Other", "CacheSizeKB", 512), 1);
  EXPECT_EQ(RegistryReadInt("Nowhere", "CacheSizeKB", 512), 512);
  std::remove(path.c_str());
  SettingsFileRegistry missing(path);
  EXPECT_FALSE(missing.ReadInteger("Settings", "CacheSizeKB", &value));
}

#ifdef _WIN32
TEST(WindowsRegistry, ReadsTheApplicationKeyUnderTheCurrentUser) {
  const std::string section = "CoreTestSection";
  std::string path = std::string(kAppRegistryKey) + "\\" + section;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD number = 3000;
  RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), sizeof number);
  // The 5 bytes are the four digits and the closing null, which a REG_SZ length includes.
  RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("1500"), 5);
  RegCloseKey(key);
  int64_t value = 0;
  EXPECT_TRUE(PlatformAppRegistry().ReadInteger(section, "Number", &value));
  EXPECT_EQ(value, 3000);
  EXPECT_TRUE(PlatformAppRegistry().ReadInteger(section, "Text", &value));
  EXPECT_EQ(value, 1500);
  EXPECT_FALSE(PlatformAppRegistry().ReadInteger(section, "Missing", &value));
  RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}
#else
TEST(FatalExit, EndsTheProcessWithExitCodeOne) {
  EXPECT_EXIT(
      {
        static const ShellServices standIn = StandInShellServices();
        StartCore(testing::TestServicesWith(&standIn, &PlatformAppRegistry()), CoreParts::kStorage);
        FatalExit();
      },
      ::testing::ExitedWithCode(1), "");
}
#endif

}  // namespace
}  // namespace tabulo::core
