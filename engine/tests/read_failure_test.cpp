// A read the disk refuses is an error, never a value: LocalGet of an entry
// whose blocks cannot be read answers false with the damaged-file error,
// while a missing entry on a working disk answers false with no error, and
// the same entry reads back whole once the disk works again. A walk that
// meets a block the disk refuses stops with the damaged-file error, not as
// if the entries had ended; on a working disk its end has no error. A
// descent through a block the disk refuses is that error too, not an
// absent path.
#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "failing_disk.h"
#include "startup/engine_callbacks.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::DiskCall;
using testing::EngineTest;
using testing::FailingDisk;
using testing::PathOf;

class ReadFailure : public EngineTest {
 protected:
  // A file of 300 entries, enough for several blocks (a search reads more
  // than the root), and when named a sub-tree holding one entry, written,
  // closed and opened again with nothing cached; 0 when it could not be made.
  int16_t Reopened(const char* name, NetFileBlock* reopened, const char* node = nullptr) {
    NetFileBlock file = {};
    int16_t id = CreateFile(name, &file);
    for (int i = 0; i < 300; ++i) Put(id, {"k" + std::to_string(1000 + i)}, std::string(60, char('a' + i % 26)));
    if (node) {
      int16_t inside = 0;
      LocalGetNewId(&inside);
      const bool made = LocalPutPtr(id, Bytes(PathOf({node})), inside) == kEngineNoErr;
      if (made) Put(inside, {"x"}, "inside");
      LocalFreeId(inside);
      if (!made) return 0;
    }
    if (LocalFlushBuffers() != kEngineNoErr || LocalClose(id) != kEngineNoErr) return 0;
    LocalFreeId(id);
    return OpenFile(name, reopened, true);
  }
};

TEST_F(ReadFailure, AnUnreadableBlockIsTheDamagedFileErrorNotAValue) {
  NetFileBlock reopened = {};
  const int16_t id = Reopened("reads.TQ5", &reopened);
  ASSERT_NE(id, 0);
  const std::string wanted = PathOf({"k1250"});
  uint8_t value[1100];
  int32_t length = 0;
  EngineErr error = kErrBadParameter;
  {
    FailingDisk disk;
    ::OSInitSupport(nullptr, nullptr);  // no one to ask for another try
    disk.FailFrom(DiskCall::Read, 1);
    EXPECT_FALSE(LocalGet(id, Bytes(wanted), value, &length, &error));
    EXPECT_EQ(error, kErrDamagedPath);
    EXPECT_GT(disk.Refused(), 0);
  }
  EXPECT_FALSE(LocalGet(id, Bytes(PathOf({"missing"})), value, &length, &error));
  EXPECT_EQ(error, kEngineNoErr);
  ASSERT_TRUE(LocalGet(id, Bytes(wanted), value, &length, &error));
  EXPECT_EQ(error, kEngineNoErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value), size_t(length)), std::string(60, char('a' + 250 % 26)));
  EXPECT_EQ(LocalClose(id), kEngineNoErr);
  LocalFreeId(id);
}

// A descent into a sub-tree whose blocks cannot be read is the damaged-file
// error, not a path that is absent (which a caller would make anew beside
// the damaged one); a missing path has no error; the sub-tree is reached
// once the disk works again.
TEST_F(ReadFailure, ADescentThroughAnUnreadableBlockIsNoAbsentPath) {
  NetFileBlock reopened = {};
  const int16_t id = Reopened("descent.TQ5", &reopened, "k1250n");
  ASSERT_NE(id, 0);
  int16_t inside = 0;
  LocalGetNewId(&inside);
  const std::string node = PathOf({"k1250n"});
  EngineErr error = kErrBadParameter;
  {
    FailingDisk disk;
    ::OSInitSupport(nullptr, nullptr);  // no one to ask for another try
    disk.FailFrom(DiskCall::Read, 1);
    EXPECT_FALSE(LocalGetPtr(id, Bytes(node), inside, &error));
    EXPECT_EQ(error, kErrDamagedPath);
    EXPECT_GT(disk.Refused(), 0);
  }
  EXPECT_FALSE(LocalGetPtr(id, Bytes(PathOf({"k1250m"})), inside, &error));
  EXPECT_EQ(error, kEngineNoErr);
  ASSERT_TRUE(LocalGetPtr(id, Bytes(node), inside, &error));
  EXPECT_EQ(error, kEngineNoErr);
  uint8_t value[1100];
  int32_t length = 0;
  ASSERT_TRUE(LocalGet(inside, Bytes(PathOf({"x"})), value, &length, &error));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value), size_t(length)), "inside");
  LocalFreeId(inside);
  EXPECT_EQ(LocalClose(id), kEngineNoErr);
  LocalFreeId(id);
}

TEST_F(ReadFailure, AWalkThatMeetsAnUnreadableBlockIsNoEndOfTheEntries) {
  NetFileBlock reopened = {};
  const int16_t id = Reopened("walk.TQ5", &reopened);
  ASSERT_NE(id, 0);
  uint8_t key[80], value[1100];
  int32_t length = 0;
  EngineErr error = kErrBadParameter;
  int walked = 0;
  {
    FailingDisk disk;
    ::OSInitSupport(nullptr, nullptr);  // no one to ask for another try
    disk.FailFrom(DiskCall::Read, 1);
    while (LocalNext(id, key, value, &length, &error)) ++walked;
    EXPECT_EQ(error, kErrDamagedPath);
    EXPECT_LT(walked, 300);
    EXPECT_GT(disk.Refused(), 0);
  }
  // From the start again on a working disk: every entry, and an end without error.
  EXPECT_FALSE(LocalGet(id, Bytes(PathOf({"k0999"})), value, &length, &error));
  walked = 0;
  while (LocalNext(id, key, value, &length, &error)) ++walked;
  EXPECT_EQ(error, kEngineNoErr);
  EXPECT_EQ(walked, 300);
  EXPECT_EQ(LocalClose(id), kEngineNoErr);
  LocalFreeId(id);
}

}  // namespace
}  // namespace tabulo::engine
