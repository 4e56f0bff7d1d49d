// Large values: the direct/chunked boundary, exact chunk sizes, round trips
// from 0 bytes to megabytes through both kinds of memory, reading without the
// length entry, the header entry, and copies of keys and sub-trees.
#include <gtest/gtest.h>

#include <random>

#include "engine_fixture.h"
#include "values/big_values.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;
using testing::PathOf;

// The same count and seed give the same bytes, so a test can call this again for the expected
// value instead of keeping the first result.
std::string RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = char(random());
  return bytes;
}

class BigValues : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner_ = CreateFile("big.tq5", &file_);
  }
  // The cursor is released before the base class takes down what it was opened on, the reverse of
  // SetUp.
  void TearDown() override {
    LocalFreeId(owner_);
    EngineTest::TearDown();
  }

  // Stores the value from behind three lead bytes, with offset telling LocalBigPut where it
  // starts; a store that ignored the offset would shift the value and fail the later comparison. A
  // test that expects a refusal passes the error as answer.
  void PutBig(const std::string& key, const std::string& value, bool forceChunks = false,
              EngineErr answer = kEngineNoErr) {
    std::string path = PathOf({key});
    XHandle handle = _XNewHandle(XSize(value.size() + 3));
    memcpy(*handle + 3, value.data(), value.size());
    BigData data = {};
    data.length = int32_t(value.size());
    data.offset = 3;
    data.key = Bytes(path);
    data.handle = handle;
    data.memKind = kBigMemHandle;
    data.cursor = owner_;
    data.forceChunks = forceChunks;
    EXPECT_EQ(LocalBigPut(&data), answer);
    // The handle still belongs to the caller after the call, whether the value was stored or
    // refused.
    XDisposeHandle(handle);
  }

  // Reads through a handle (or global memory) placing the value after a
  // two-byte lead that must survive.
  std::string GetBig(const std::string& key, bool global, BigData* out = nullptr) {
    std::string path = PathOf({key});
    BigData data = {};
    data.offset = 2;
    data.key = Bytes(path);
    data.memKind = global ? kBigMemGlobal : kBigMemHandle;
    data.cursor = owner_;
    data.tryDirect = 1;
    data.exactSize = 1;
    if (global) {
      // The memory starts with just the two lead bytes, so LocalBigGet has to enlarge it and keep
      // what is in front of the offset.
      data.global = NewGlobalMemory(2);
      memcpy(LockGlobalMemory(data.global), "ab", 2);
      UnlockGlobalMemory(data.global);
    } else {
      data.handle = _XNewHandle(2);
      memcpy(*data.handle, "ab", 2);
    }
    // A failed read gives this text, so that it cannot be taken for an empty value.
    std::string result = "<failed>";
    if (LocalBigGet(&data)) {
      const char* bytes =
          global ? reinterpret_cast<const char*>(LockGlobalMemory(data.global)) : *data.handle;
      EXPECT_EQ(std::string(bytes, 2), "ab");
      result = std::string(bytes + 2, size_t(data.length));
      if (!global) {
        // With exactSize set the handle must end up as the lead plus the value and nothing more.
        // This is checked for handles alone, not for global memory.
        EXPECT_EQ(XGetHandleSize(data.handle), data.length + 2);
      }
      if (global) {
        UnlockGlobalMemory(data.global);
      }
    }
    // The copy still carries the handle or global memory that is disposed of just below, so a
    // caller may use its plain figures, such as length and hadLength, but not its memory.
    if (out) *out = data;
    if (global) DisposeGlobalMemory(data.global);
    else XDisposeHandle(data.handle);
    return result;
  }

  NetFileBlock file_ = {};
  int16_t owner_ = 0;
};

TEST_F(BigValues, ThreeHundredSixtySixBytesAreStoredDirectly) {
  PutBig("v", RandomBytes(366, 1));
  EXPECT_EQ(Get(owner_, {"v"}), RandomBytes(366, 1));
}

TEST_F(BigValues, ThreeHundredSixtySevenBytesBecomeOneChunk) {
  PutBig("v", RandomBytes(367, 2));
  // The key itself now holds a sub-tree marker instead of the value; the bytes are one level down,
  // under counter 1.
  EXPECT_EQ(Get(owner_, {"v"}), "<kind 2>");
  EXPECT_EQ(Get(owner_, {"v", "\x01"}), RandomBytes(367, 2));
  EXPECT_EQ(Get(owner_, {"v", "\x02"}), "<missing>");
  // The length entry sits under FF, after the counters, and ends in 01 6F, which is 256 + 111 =
  // 367.
  EXPECT_EQ(Get(owner_, {"v", "\xFF"}), std::string("\x00\x00\x00\x01\x6F", 5));
  ExpectSound(&file_);
}

TEST_F(BigValues, ChunkSizesFollowTheCounterWidth) {
  // 63 one-byte counters below 64 hold 494 bytes, 64..127 hold one byte less,
  // two-byte counters (from 128 on) one byte less again.
  std::string value = RandomBytes(150 * 494, 3);
  // Of these 74100 bytes, 63 chunks of 494 take 31122 and 64 chunks of 493 take 31552. The
  // remaining 11426 fill 23 chunks of 492 and leave 110 for a last one, so the counters run up to
  // 151.
  PutBig("v", value);
  EXPECT_EQ(Get(owner_, {"v", "\x01"}).size(), 494u);
  EXPECT_EQ(Get(owner_, {"v", "\x3F"}).size(), 494u);
  EXPECT_EQ(Get(owner_, {"v", "\x40"}).size(), 493u);
  EXPECT_EQ(Get(owner_, {"v", "\x7F"}).size(), 493u);
  EXPECT_EQ(Get(owner_, {"v", std::string("\x80\x00", 2)}).size(), 492u);
  std::string joined;
  uint8_t counter[16] = {0};
  // The bound of 160 lies above the 151 chunks expected, so the loop normally ends at the first
  // missing counter. The counter is kept as a path: counter[1] is the length of its segment and
  // the bytes follow from counter + 2.
  for (int i = 0; i < 160; ++i) {
    LocalIncSerNum(counter, 1);
    std::string chunk = Get(owner_, {std::string("v"), std::string(reinterpret_cast<char*>(counter + 2), counter[1])});
    if (chunk == "<missing>") break;
    joined += chunk;
  }
  EXPECT_EQ(joined, value);
  EXPECT_EQ(GetBig("v", false), value);
}

TEST_F(BigValues, LongerKeyPathsLeaveLessRoomPerChunk) {
  // Path [v][w] is 4 bytes long: two bytes less than a one-segment path.
  std::string path = PathOf({"v", "w"});
  std::string value = RandomBytes(1000, 10);
  XHandle handle = _XNewHandle(1000);
  memcpy(*handle, value.data(), 1000);
  BigData data = {};
  data.length = 1000;
  data.key = Bytes(path);
  data.handle = handle;
  data.memKind = kBigMemHandle;
  data.cursor = owner_;
  EXPECT_EQ(LocalBigPut(&data), kEngineNoErr);
  XDisposeHandle(handle);
  EXPECT_EQ(Get(owner_, {"v", "w", "\x01"}), value.substr(0, 492));
  EXPECT_EQ(Get(owner_, {"v", "w", "\x02"}), value.substr(492, 492));
  // Two chunks of 492 cover 984 bytes, which leaves 16 for the third.
  EXPECT_EQ(Get(owner_, {"v", "w", "\x03"}), value.substr(984));
}

TEST_F(BigValues, AThousandBytesGiveChunksOf494And494And12) {
  std::string value = RandomBytes(1000, 4);
  PutBig("v", value);
  EXPECT_EQ(Get(owner_, {"v", "\x01"}), value.substr(0, 494));
  EXPECT_EQ(Get(owner_, {"v", "\x02"}), value.substr(494, 494));
  EXPECT_EQ(Get(owner_, {"v", "\x03"}), value.substr(988));
  // 03 E8 is 3 * 256 + 232 = 1000, the length of the whole value and not the number of chunks.
  EXPECT_EQ(Get(owner_, {"v", "\xFF"}), std::string("\x00\x00\x00\x03\xE8", 5));
}

TEST_F(BigValues, ValuesRoundTripThroughBothKindsOfMemory) {
  // The sizes include both sides of the direct limit, 366 and 367, the empty value, and one of
  // 3145735 bytes that needs thousands of chunks.
  const size_t sizes[] = {0, 1, 366, 367, 494, 495, 988, 989, 20000, 3 * 1024 * 1024 + 7};
  int n = 0;
  for (size_t size : sizes) {
    std::string key = "k" + std::to_string(n++);
    std::string value = RandomBytes(size, uint32_t(size));
    // The one-byte value is forced into chunks although it would fit directly, which is why
    // hadLength is expected to be 1 for it as well.
    PutBig(key, value, size == 1);
    BigData data;
    EXPECT_EQ(GetBig(key, false, &data), value) << size;
    EXPECT_EQ(data.hadLength, size > 366 || size == 1 ? 1 : 0) << size;
    EXPECT_EQ(GetBig(key, true), value) << size;
  }
  ExpectSound(&file_);
}

TEST_F(BigValues, ChunksAreReadWithoutTheLengthEntryAndWithoutTryingDirectly) {
  std::string value = RandomBytes(5000, 5);
  PutBig("v", value);
  std::string lengthPath = PathOf({"v", "\xFF"});
  // Without this entry the reader cannot learn the size beforehand and has to find the end of the
  // value from the chunks themselves.
  ASSERT_TRUE(LocalDelete(owner_, Bytes(lengthPath)));
  std::string path = PathOf({"v"});
  uint8_t kind[4];
  ASSERT_TRUE(LocalGet(owner_, Bytes(path), kind, nullptr));
  ASSERT_EQ(std::string(reinterpret_cast<char*>(kind), 2), std::string("\x00\x02", 2));
  // No handle is passed and tryDirect stays 0. LocalBigGet makes the handle itself, and on success
  // it is the test's to dispose of.
  BigData data = {};
  data.key = Bytes(path);
  data.memKind = kBigMemHandle;
  data.cursor = owner_;
  ASSERT_TRUE(LocalBigGet(&data));
  EXPECT_EQ(data.hadLength, 0);
  EXPECT_EQ(std::string(*data.handle, size_t(data.length)), value);
  XDisposeHandle(data.handle);
}

TEST_F(BigValues, HeaderEntryIsReturnedAndMissingKeysFail) {
  PutBig("v", RandomBytes(900, 6));
  // A segment of one zero byte sorts before counter 1, so the header stands in front of the
  // chunks. It must come back through headerOut, with a length byte, and not as part of the value.
  Put(owner_, {"v", std::string(1, '\0')}, "head");
  std::string path = PathOf({"v"});
  unsigned char header[256];
  BigData data = {};
  data.key = Bytes(path);
  data.memKind = kBigMemHandle;
  data.cursor = owner_;
  data.tryDirect = 1;
  data.headerOut = header;
  ASSERT_TRUE(LocalBigGet(&data));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 5), "\x04head");
  EXPECT_EQ(std::string(*data.handle, size_t(data.length)), RandomBytes(900, 6));
  XDisposeHandle(data.handle);

  std::string missing = PathOf({"nothing"});
  BigData absent = {};
  absent.key = Bytes(missing);
  absent.memKind = kBigMemHandle;
  absent.cursor = owner_;
  absent.tryDirect = 1;
  // A length other than zero is set beforehand, so that the check below proves that the failing
  // read cleared it.
  absent.length = 99;
  EXPECT_FALSE(LocalBigGet(&absent));
  EXPECT_EQ(absent.length, 0);
  EXPECT_EQ(absent.handle, nullptr);  // made here, freed on failure
}

TEST_F(BigValues, SkipDropsTheFrontOfAValueInGlobalMemory) {
  Put(owner_, {"d"}, "0123456789");
  PutBig("c", RandomBytes(2000, 7));
  // The same skip is tried on a value stored directly and on a chunked one; the ten digits lose
  // 0123, and the 2000 bytes come back as 1996.
  for (const auto& [key, expected] : {std::pair<std::string, std::string>{"d", "456789"},
                                      {"c", RandomBytes(2000, 7).substr(4)}}) {
    std::string path = PathOf({key});
    BigData data = {};
    data.key = Bytes(path);
    data.memKind = kBigMemGlobal;
    data.cursor = owner_;
    data.tryDirect = 1;
    data.skip = 4;
    ASSERT_TRUE(LocalBigGet(&data));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(LockGlobalMemory(data.global)), size_t(data.length)), expected);
    UnlockGlobalMemory(data.global);
    DisposeGlobalMemory(data.global);
  }
}

TEST_F(BigValues, AKeyThatCannotHoldASubTreeStoresNothingElsewhere) {
  Put(owner_, {"s", "inner"}, "keep");
  EXPECT_EQ(Get(owner_, {"s", "inner"}), "keep");  // the cursor last reached a sub-tree's entry
  // 63 bytes: too long for a sub-tree key, and refused as such.
  PutBig(std::string(63, 'k'), RandomBytes(1000, 9), false, kErrBadParameter);
  // A second cursor walks [s] to show that no chunk of the refused value landed there: it must
  // still hold its one entry.
  int16_t inside = 0;
  LocalGetNewId(&inside);
  std::string path = PathOf({"s"});
  ASSERT_TRUE(LocalGetPtr(owner_, Bytes(path), inside));
  uint8_t key[80], value[1100];
  int32_t length = 0;
  int entries = 0;
  while (LocalNext(inside, key, value, &length)) ++entries;
  EXPECT_EQ(entries, 1);
  LocalFreeId(inside);
  ExpectSound(&file_);
}

// Adds nothing to the fixture; it gives the copy tests a suite name of their own.
class MakeCopy : public BigValues {};

std::string WalkBelow(int16_t owner, const std::string& key) {
  std::string path = PathOf({key});
  int16_t inside = 0;
  LocalGetNewId(&inside);
  std::string out = LocalGetPtr(owner, Bytes(path), inside) ? testing::NestedWalkText(inside) : "<none>";
  LocalFreeId(inside);
  return out;
}

TEST_F(MakeCopy, SubTreesAreCopiedToAnotherFile) {
  Put(owner_, {"s", "a"}, "1");
  Put(owner_, {"s", "b"}, "");
  Put(owner_, {"s", "c", "d"}, std::string(300, 'x'));
  Put(owner_, {"s", "c", "e"}, "2");
  PutBig("s2", RandomBytes(3000, 8));
  NetFileBlock other = {};
  int16_t second = CreateFile("copy.tq5", &other);
  std::string from = PathOf({"s"}), to = PathOf({"t"});
  // The destination already holds an entry, which must be gone afterwards: a copy replaces the
  // sub-tree and does not merge into it.
  Put(second, {"t", "old"}, "gone");
  EXPECT_TRUE(LocalMakeCopy(owner_, Bytes(from), second, Bytes(to), false, nullptr));
  EXPECT_EQ(WalkBelow(second, "t"), WalkBelow(owner_, "s"));
  EXPECT_EQ(WalkBelow(second, "t"), "[a]=1;[b]=;[c]{[d]=" + std::string(300, 'x') + ";[e]=2;}");
  std::string big = PathOf({"s2"}), bigCopy = PathOf({"u"});
  EXPECT_TRUE(LocalMakeCopy(owner_, Bytes(big), second, Bytes(bigCopy), false, nullptr));
  EXPECT_EQ(WalkBelow(second, "u"), WalkBelow(owner_, "s2"));
  ExpectSound(&other);
  LocalFreeId(second);
}

TEST_F(MakeCopy, MissingSourceDeletesOrLeavesABareKey) {
  Put(owner_, {"dest"}, "value");
  std::string missing = PathOf({"missing"}), dest = PathOf({"dest"});
  // With the fifth argument true, a missing source turns the destination into a bare key without
  // its old value; with false the destination is deleted.
  EXPECT_TRUE(LocalMakeCopy(owner_, Bytes(missing), owner_, Bytes(dest), true, nullptr));
  EXPECT_EQ(Get(owner_, {"dest"}), "<kind 1>");
  EXPECT_TRUE(LocalMakeCopy(owner_, Bytes(missing), owner_, Bytes(dest), false, nullptr));
  EXPECT_EQ(Get(owner_, {"dest"}), "<missing>");
  Put(owner_, {"plain"}, "abc");
  std::string plain = PathOf({"plain"});
  EXPECT_TRUE(LocalMakeCopy(owner_, Bytes(plain), owner_, Bytes(dest), false, nullptr));
  EXPECT_EQ(Get(owner_, {"dest"}), "abc");
}

// Kept outside the test because the callback must convert to a plain function pointer and so
// cannot capture a local.
int gAbortAfter = 0;

TEST_F(MakeCopy, CancellingStopsAndKeepsWhatWasCopied) {
  for (char c = 'a'; c <= 'j'; ++c) Put(owner_, {"s", std::string(1, c)}, "v");
  ProgressProcs procs = {};
  // True means carry on. Starting from 3, the calls see 2, 1 and 0 and let the copy continue; the
  // fourth sees -1 and stops it, after entries a, b and c.
  procs.checkUserAbort = [](ProgressHandle, int32_t) { return --gAbortAfter >= 0; };
  InitAssistsCallbacks(&procs);
  gAbortAfter = 3;
  // Serves as a progress handle that is not null; the callback ignores it.
  int token = 0;
  std::string from = PathOf({"s"}), to = PathOf({"t"});
  EXPECT_FALSE(LocalMakeCopy(owner_, Bytes(from), owner_, Bytes(to), false, &token));
  EXPECT_EQ(WalkBelow(owner_, "t"), "[a]=v;[b]=v;[c]=v;");
  // The engine keeps the pointer it was given, and procs ends with this test, so it must be
  // unregistered here.
  InitAssistsCallbacks(nullptr);
}

}  // namespace
}  // namespace tabulo::engine
