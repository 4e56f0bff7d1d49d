// The cache's idle writing under a steady stream of changes, timed by a clock
// the test moves itself (through the file layer's swappable set). Checked:
// while changes keep coming every step, idle writing completes no flush until
// the longest wait (15 s) since the first change after the last flush has
// passed, and then completes one at that very step; each completed flush
// leaves the file on the disk holding every change made up to it (a copy of
// the file, opened on its own, reads them), and the next one again comes 15 s
// after the first change that followed (the engine counts whole seconds).
// Two streams: one change a step, and ten changes a step over many leaves,
// where the dirty count passes the idle writing's threshold of 64 and a
// block is written every step, yet the dirty list never runs empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "os/os_file_layer.h"

namespace tabulo::engine {
namespace {

using testing::EngineTest;

// The native transfers with a clock that stands still until moved.
class MovedClock {
 public:
  explicit MovedClock(uint32_t startMs) {
    now_ = startMs;
    const OSFileTransfers& native = NativeFileTransfers();
    transfers_ = {native.readAt, native.writeAt, native.flush, native.setLength, native.lengthOf, Now};
    previous_ = SwapFileTransfers(&transfers_);
  }
  ~MovedClock() { SwapFileTransfers(previous_); }
  MovedClock(const MovedClock&) = delete;
  MovedClock& operator=(const MovedClock&) = delete;

  void Advance(uint32_t ms) { now_ += ms; }
  uint32_t Ms() const { return now_; }

 private:
  static uint32_t Now() { return now_; }
  static inline uint32_t now_ = 0;
  OSFileTransfers transfers_ = {};
  const OSFileTransfers* previous_ = nullptr;
};

struct Stream {
  const char* name;
  int changesPerStep;
};

class IdleFlushClock : public EngineTest, public ::testing::WithParamInterface<Stream> {
 protected:
  // The keys the n-th change writes: spread over the tree's leaves.
  static std::string KeyOf(int n) { return "k" + std::to_string(n * 7919 % 4000 + 10000); }
  static std::string ValueOf(int n) { return std::string(60 - std::to_string(n).size(), 'v') + std::to_string(n); }

  // Opens a copy of the file as it now is on the disk and checks the first
  // `changes` changes (the latest value of each key) are in it.
  void ExpectOnDisk(int changes) {
    {
      // By the bytes: the library's copy with overwriting refuses an existing copy on Windows.
      std::ifstream from(folder_.PathOf("steady.TQ5"), std::ios::binary);
      std::ofstream to(folder_.PathOf("copy.TQ5"), std::ios::binary | std::ios::trunc);
      to << from.rdbuf();
      ASSERT_TRUE(from && to) << "the file was not copied";
    }
    NetFileBlock copy = {};
    int16_t id = OpenFile("copy.TQ5", &copy, true);
    ExpectSound(&copy);
    std::vector<int> latest(4000, -1);
    for (int n = 0; n < changes; ++n) latest[size_t(n * 7919 % 4000)] = n;
    int missing = 0;
    for (int n : latest)
      if (n >= 0 && Get(id, {KeyOf(n)}) != ValueOf(n)) ++missing;
    EXPECT_EQ(missing, 0) << "of " << changes << " changes";
    LocalFreeId(id);
  }
};

TEST_P(IdleFlushClock, ASteadyStreamIsFlushedWholeAfterTheLongestWait) {
  const int perStep = GetParam().changesPerStep;
  MovedClock clock(1000000);  // a whole second, so the engine's seconds start with the stream
  NetFileBlock file = {};
  int16_t id = CreateFile("steady.TQ5", &file);
  // A tree of many leaves, flushed, for the changes to spread over.
  for (int k = 0; k < 4000; ++k) Put(id, {"k" + std::to_string(k + 10000)}, std::string(60, 'f'));
  ASSERT_EQ(LocalFlushBuffers(), kEngineNoErr);
  std::vector<int> flushedAt;
  int changes = 0;
  int64_t flushes = GetCacheFigures().completedFlushes;
  uint32_t firstUnflushed = clock.Ms() / 1000;
  int32_t mostDirty = 0;
  for (int step = 0; step <= 320; ++step) {
    for (int c = 0; c < perStep; ++c, ++changes) Put(id, {KeyOf(changes)}, ValueOf(changes));
    mostDirty = std::max(mostDirty, GetCacheFigures().dirty);
    ASSERT_EQ(LocalIdleFlush(), kEngineNoErr) << "step " << step;
    const int64_t now = GetCacheFigures().completedFlushes;
    if (now != flushes) {
      EXPECT_EQ(now, flushes + 1) << "step " << step;
      flushes = now;
      flushedAt.push_back(step);
      // The whole stream so far is on the disk, and nothing is left to write.
      EXPECT_EQ(GetCacheFigures().dirty, 0);
      EXPECT_FALSE(file.flags & kFileHasUnflushedWrites);
      EXPECT_GE(clock.Ms() / 1000 - firstUnflushed, 15u);
      ExpectOnDisk(changes);
      firstUnflushed = (clock.Ms() + 100) / 1000;  // the next step's change is the first unflushed one
    } else {
      EXPECT_LT(clock.Ms() / 1000 - firstUnflushed, 15u) << "no flush at step " << step;
    }
    clock.Advance(100);
  }
  // 100 ms a step: the first flush 15 s after the stream began, the next
  // 15 s after the change that followed it.
  EXPECT_EQ(flushedAt, (std::vector<int>{150, 300}));
  if (perStep > 1) {
    EXPECT_GE(mostDirty, 64);
  }
  LocalFreeId(id);
}

INSTANTIATE_TEST_SUITE_P(Streams, IdleFlushClock,
                         ::testing::Values(Stream{"OneChangeAStep", 1}, Stream{"TenChangesAStep", 10}),
                         [](const ::testing::TestParamInfo<Stream>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tabulo::engine
