// Squeezing, compaction and verification on filled files, with cursors
// standing in moved blocks, and on files damaged in the ways disks and
// programs damage them. Compaction refills the half-empty leaves random
// inserts leave: the compacted file is about as small as the same entries
// put in key order, holds every entry, and carries a cursor along.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>

#include "core/byte_order.h"
#include "engine_fixture.h"
#include "maintenance/maintenance.h"
#include "startup/engine_callbacks.h"
#include "tree_model.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;
using testing::PathOf;

// Padding to five digits makes byte order equal numeric order for 0 to 99999, so stepping on from
// KeyOf(2400) reaches the next higher number still stored.
std::string KeyOf(int n) {
  char text[16];
  snprintf(text, sizeof text, "k%05d", n);
  return text;
}
// Opening for both reading and writing keeps the existing contents; an output-only stream would
// truncate the file and lose the blocks around the patch.
void Overwrite(const std::string& path, std::streamoff offset, const std::string& bytes) {
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(offset);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The length varies with n so that entries do not fill leaves evenly, and the number at the end
// keeps values distinct. For 2400 this gives 33 times 'i' and then "2400", 37 bytes.
std::string ValueOf(int n) { return std::string(30 + n % 17, char('a' + n % 26)) + std::to_string(n); }

class Maintenance : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner_ = CreateFile(name_, &file_);
  }
  // Close sets owner_ to 0, so a test that ends with the file closed does not free the same id
  // twice.
  void TearDown() override {
    if (owner_) LocalFreeId(owner_);
    EngineTest::TearDown();
  }

  void Fill(int count) {
    for (int n = 0; n < count; ++n) Put(owner_, {KeyOf(n)}, ValueOf(n));
  }
  void Delete(int n) {
    std::string path = PathOf({KeyOf(n)});
    ASSERT_TRUE(LocalDelete(owner_, Bytes(path)));
  }
  // Looks up removed keys as well as kept ones, so an entry that comes back fails too. The
  // predicate is a plain function pointer, so lambdas passed here cannot capture.
  void ExpectEntries(int count, bool (*kept)(int)) {
    for (int n = 0; n < count; ++n) {
      EXPECT_EQ(Get(owner_, {KeyOf(n)}), kept(n) ? ValueOf(n) : "<missing>") << n;
    }
  }
  // Block 1 also serves as the file's header: nextBlock holds the block count and prevBlock the
  // head of the free list, 0 when that list is empty.
  int32_t Blocks() { return ReadBlock(&file_, 1)->nextBlock; }
  int32_t FreeHead() { return ReadBlock(&file_, 1)->prevBlock; }
  // This is the size on disk, so the tests flush or close before they take a starting size.
  uintmax_t FileBytes() { return std::filesystem::file_size(folder_.PathOf(name_)); }

  void Close() {
    LocalFreeId(owner_);
    owner_ = 0;
  }
  // Call Close first, because the old id is overwritten here without being freed. Clearing file_
  // keeps state of the earlier opening out of the new one.
  void Reopen(bool readOnly = false) {
    file_ = NetFileBlock{};
    owner_ = OpenFile(name_, &file_, readOnly);
  }
  // Rewrites bytes of the closed file.
  void Patch(std::streamoff offset, const std::string& bytes) { Overwrite(folder_.PathOf(name_), offset, bytes); }

  std::string name_ = "upkeep.tq5";
  NetFileBlock file_ = {};
  int16_t owner_ = 0;
};

TEST_F(Maintenance, SqueezeMergesSparseLeavesAndKeepsEveryEntry) {
  Fill(3000);
  for (int n = 0; n < 3000; ++n)
    if (n % 4 != 0) Delete(n);
  ExpectSound(&file_);
  // A cursor standing on an entry keeps naming it through the merges.
  int16_t reader = 0;
  LocalGetNewId(&reader);
  LocalCopyPtr(owner_, reader);
  std::string path = PathOf({KeyOf(2400)});
  uint8_t value[300];
  ASSERT_TRUE(LocalGet(reader, Bytes(path), value, nullptr));
  int32_t freed = LocalSqueeze(owner_);
  EXPECT_GT(freed, 20);
  ExpectSound(&file_);
  ExpectEntries(3000, [](int n) { return n % 4 == 0; });
  uint8_t key[80];
  // Entries 2401 to 2403 were deleted, so 2404 comes next. Byte 1 of the returned key is the
  // length of its text, which starts at byte 2.
  ASSERT_TRUE(LocalNext(reader, key, value, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key + 2), key[1]), KeyOf(2404));
  // A second pass that frees nothing shows that the first one left no further merges to do.
  EXPECT_EQ(LocalSqueeze(owner_), 0);
  LocalFreeId(reader);
}

TEST_F(Maintenance, DeletingHalfThenCompactingShrinksTheFile) {
  Fill(4000);
  for (int n = 2000; n < 4000; ++n) Delete(n);
  EXPECT_EQ(LocalFlushFile(owner_), kEngineNoErr);
  uintmax_t before = FileBytes();
  ASSERT_NE(FreeHead(), 0);
  ExpectSound(&file_);
  EXPECT_EQ(LocalCompress(owner_), kMaintenanceSound);
  EXPECT_EQ(FreeHead(), 0);
  uintmax_t after = FileBytes();
  EXPECT_LT(after, before * 2 / 3);
  // Block n starts at (n + 1) * 1024, so a file with a block count of 100 must be exactly 102 *
  // 1024 = 104448 bytes long.
  EXPECT_EQ(after, uintmax_t(Blocks() + 2) * 1024);
  ExpectSound(&file_);
  ExpectEntries(4000, [](int n) { return n < 2000; });
  EXPECT_EQ(LocalVerify(owner_), kMaintenanceSound);
  Close();
  Reopen();
  ExpectSound(&file_);
  ExpectEntries(4000, [](int n) { return n < 2000; });
}

TEST_F(Maintenance, CompactingRefillsTheLeavesRandomInsertsLeaveHalfEmpty) {
  constexpr int kCount = 20000;
  std::vector<int> order(kCount);
  for (int n = 0; n < kCount; ++n) order[size_t(n)] = n;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  for (int n : order) Put(owner_, {KeyOf(n)}, ValueOf(n));
  ASSERT_EQ(LocalFlushFile(owner_), kEngineNoErr);
  const uintmax_t random = FileBytes();
  // The same entries in key order, which fills each leaf before the next.
  NetFileBlock orderedFile = {};
  int16_t ordered = CreateFile("ordered.TQ5", &orderedFile);
  for (int n = 0; n < kCount; ++n) Put(ordered, {KeyOf(n)}, ValueOf(n));
  ASSERT_EQ(LocalClose(ordered), kEngineNoErr);
  LocalFreeId(ordered);
  const uintmax_t inOrder = std::filesystem::file_size(folder_.PathOf("ordered.TQ5"));
  // Without this gap the size check after compaction would pass trivially. If the ordered file had
  // 1,000,000 bytes, the random one would need more than 1,250,000 here, and the compacted one may
  // have at most 1,050,000.
  ASSERT_GT(random, inOrder * 5 / 4) << "random inserts left the leaves full: nothing to show";
  // A cursor in the middle of the file, to be carried along.
  int16_t reader = 0;
  LocalGetNewId(&reader);
  LocalCopyPtr(owner_, reader);
  uint8_t value[300];
  ASSERT_TRUE(LocalGet(reader, Bytes(PathOf({KeyOf(12345)})), value, nullptr));
  EXPECT_EQ(LocalCompress(owner_), kMaintenanceSound);
  const uintmax_t compacted = FileBytes();
  EXPECT_LE(compacted, inOrder * 21 / 20) << random << " bytes before, " << inOrder << " in key order";
  ExpectSound(&file_);
  ExpectEntries(kCount, [](int) { return true; });
  uint8_t key[80];
  int32_t length = 0;
  ASSERT_TRUE(LocalNext(reader, key, value, &length));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key + 2), key[1]), KeyOf(12346));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value), size_t(length)), ValueOf(12346));
  LocalFreeId(reader);
  EXPECT_EQ(LocalVerify(owner_), kMaintenanceSound);
  Close();
  Reopen();
  ExpectSound(&file_);
  ExpectEntries(kCount, [](int) { return true; });
}

// Nested sub-trees of random keys, values and depths: the refill moves only
// value entries across leaves, and every leaf's separator follows.
TEST_F(Maintenance, CompactingANestedTreeKeepsEveryEntryInItsPlace) {
  std::mt19937 random(17);
  testing::model::Store(owner_, {}, testing::model::RandomModel(random, 0, 900), testing::model::PutEncoded);
  ASSERT_EQ(LocalFlushFile(owner_), kEngineNoErr);
  auto walk = [&] {
    int16_t walker = 0;
    LocalGetNewId(&walker);
    LocalCopyPtr(owner_, walker);
    static const uint8_t kFirstKey[3] = {2, 1, 0};  // before every key but the file's signature
    uint8_t value[300];
    // The result is dropped because the call only places the cursor: the walk starts from that
    // position whether or not such an entry exists.
    static_cast<void>(LocalGet(walker, kFirstKey, value, nullptr));
    std::string text = testing::NestedWalkText(walker);
    LocalFreeId(walker);
    return text;
  };
  const std::string before = walk();
  // Guards against a nearly empty model, for which the comparison of the two walks would prove
  // little.
  ASSERT_GT(before.size(), 5000u);
  const uintmax_t bytesBefore = FileBytes();
  EXPECT_EQ(LocalCompress(owner_), kMaintenanceSound);
  EXPECT_LT(FileBytes(), bytesBefore);
  ExpectSound(&file_);
  EXPECT_EQ(walk(), before);
}

TEST_F(Maintenance, CursorsInMovedBlocksAreCarriedAlong) {
  Fill(3000);
  // Free the low blocks, keep the high ones: the high leaves will move.
  for (int n = 100; n < 1500; ++n) Delete(n);
  int16_t reader = 0;
  LocalGetNewId(&reader);
  LocalCopyPtr(owner_, reader);
  std::string path = PathOf({KeyOf(2990)});
  uint8_t value[300];
  ASSERT_TRUE(LocalGet(reader, Bytes(path), value, nullptr));
  // The block number is remembered so that the test can prove the cursor's block really moved;
  // otherwise a correct LocalNext would say nothing about carrying cursors along.
  int32_t blockBefore = Slot(reader)->lastBlock;
  ASSERT_EQ(LocalCompress(owner_), kMaintenanceSound);
  EXPECT_NE(Slot(reader)->lastBlock, blockBefore);  // the block it stood in moved
  uint8_t key[80];
  int32_t length = 0;
  ASSERT_TRUE(LocalNext(reader, key, value, &length));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key + 2), key[1]), KeyOf(2991));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value), size_t(length)), ValueOf(2991));
  ExpectSound(&file_);
  LocalFreeId(reader);
}

TEST_F(Maintenance, CompactingWithoutFreeBlocksChangesNothing) {
  Fill(500);
  EXPECT_EQ(LocalFlushFile(owner_), kEngineNoErr);
  ASSERT_EQ(FreeHead(), 0);
  uintmax_t before = FileBytes();
  EXPECT_EQ(LocalCompress(owner_), kMaintenanceSound);
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(Maintenance, LoopingFreeListIsReportedAndLeftAlone) {
  Fill(3000);
  for (int n = 1000; n < 2000; ++n) Delete(n);
  int32_t head = FreeHead();
  ASSERT_NE(head, 0);
  Close();
  // The head's link points back at the head.
  std::string link(4, '\0');
  WriteBig32(link.data(), uint32_t(head));
  // The link is a four-byte big-endian number two bytes into the block. For a head of 40 the block
  // starts at 41 * 1024, so the patch goes to offset 41986.
  Patch((head + 1) * 1024 + 2, link);
  uintmax_t before = FileBytes();
  Reopen();
  EXPECT_EQ(LocalCompress(owner_), kMaintenanceDamaged);
  Close();
  // Compared after closing, so that blocks written on close would count too. Only the length is
  // checked, not the contents.
  EXPECT_EQ(FileBytes(), before);
  Reopen();
  EXPECT_EQ(LocalVerify(owner_), kMaintenanceDamaged);
}

TEST_F(Maintenance, VerificationThatRunsOutOfTimeIsNeverSound) {
  Fill(2000);
  for (int n = 500; n < 1500; ++n) Delete(n);
  // A limit of -1 is used up from the start, so the check cannot finish and must not answer that
  // the file is sound.
  EXPECT_EQ(VerifyFile(&file_, -1), kMaintenanceNotFullyVerified);
  EXPECT_EQ(FreeHead(), 0);  // it still compacted
  // The same file passes with a real limit, so the earlier answer came from the time and not from
  // damage.
  EXPECT_EQ(VerifyFile(&file_, 30), kMaintenanceSound);
}

#ifndef _WIN32
// A file that can no longer grow: its block count is put at the engine's
// limit (the file made that long, sparsely) and its free list emptied.
class FullFile : public Maintenance {
 protected:
  // The eight header bytes are the free list head, left 0, and the block count. A count of
  // kMaxBlockNumber - 2 with a length of kMaxBlockNumber blocks keeps the rule that a file is two
  // blocks longer than its count. The file must be closed while it is patched.
  void MakeFull() {
    Close();
    std::string header(8, '\0');
    WriteBig32(&header[4], uint32_t(kMaxBlockNumber - 2));  // free head 0, block count
    Patch(2048 + 2, header);
    std::filesystem::resize_file(folder_.PathOf(name_), uintmax_t(kMaxBlockNumber) * 1024);
    Reopen();
  }
};

TEST_F(FullFile, AChangeToAFileThatCannotGrowSqueezesItFirst) {
  Fill(3000);
  for (int n = 0; n < 3000; ++n)
    if (n % 4 != 0) Delete(n);
  MakeFull();
  // With no free block to reuse and no room to grow, space for the next Put can only come from
  // merging leaves.
  ASSERT_EQ(FreeHead(), 0);
  Put(owner_, {"new"}, "value");
  EXPECT_NE(FreeHead(), 0);  // merged leaves were freed
  EXPECT_FALSE(file_.flags & kFileSpaceLow);
  EXPECT_EQ(Get(owner_, {"new"}), "value");
  ExpectEntries(3000, [](int n) { return n % 4 == 0; });
}

// Entries put in key order fill their leaves, so squeezing gains little. The flag then warns of
// the shortage, yet the Put itself still succeeds.
TEST_F(FullFile, LittleReclaimedMarksTheFileLowOnSpace) {
  Fill(300);
  MakeFull();
  Put(owner_, {"new"}, "value");
  EXPECT_TRUE(file_.flags & kFileSpaceLow);
  EXPECT_EQ(Get(owner_, {"new"}), "value");
}
#endif

struct ProgressTrace {
  std::vector<std::string> calls;
};
// Global because the progress callbacks are plain function pointers and cannot capture a local
// trace. It outlives a test, so it is cleared before use.
ProgressTrace gTrace;

TEST_F(Maintenance, VerificationShowsOneDisplayThroughItsCompaction) {
  Fill(2000);
  for (int n = 500; n < 1500; ++n) Delete(n);
  ProgressProcs procs = {};
  procs.newProgress = [](ProgressHandle* handle, bool cancel, int16_t title, int32_t, int32_t) {
    // Static, so the address handed out as the handle stays valid after the callback returns.
    static int token;
    *handle = &token;
    gTrace.calls.push_back("begin " + std::to_string(title) + (cancel ? " cancel" : ""));
  };
  procs.disposeProgress = [](ProgressHandle*) { gTrace.calls.push_back("end"); };
  procs.setProgressText = [](ProgressHandle, int16_t line, int16_t list, int16_t item) {
    gTrace.calls.push_back("text " + std::to_string(line) + " " + std::to_string(list) + " " + std::to_string(item));
  };
  InitAssistsCallbacks(&procs);
  gTrace.calls.clear();
  EXPECT_EQ(LocalVerify(owner_), kMaintenanceSound);
  InitAssistsCallbacks(nullptr);
  // One begin and one end around both texts show that the compaction inside the verification
  // reuses the open display instead of starting its own.
  EXPECT_EQ(gTrace.calls, (std::vector<std::string>{"begin 7088", "text 1 7084 8", "text 1 7084 7", "end"}));
}

// One way to damage a closed file. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores; blocks is the count read before closing.
struct Damage {
  const char* name;
  void (*apply)(Maintenance* test, const std::string& path, int32_t blocks);
};

class VerifyDamage : public Maintenance, public ::testing::WithParamInterface<Damage> {};

TEST_P(VerifyDamage, IsFound) {
  Fill(3000);
  // Read while the file is still open, since the count comes from its header block and the damage
  // functions need it to work out lengths.
  int32_t blocks = Blocks();
  Close();
  GetParam().apply(this, folder_.PathOf(name_), blocks);
  Reopen(true);
  EXPECT_EQ(LocalVerify(owner_), kMaintenanceDamaged);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, VerifyDamage,
    ::testing::Values(
        Damage{"ZeroedLeaf",
               [](Maintenance*, const std::string& path, int32_t) { Overwrite(path, 6 * 1024, std::string(1024, '\0')); }},
        Damage{"CutShort",
               [](Maintenance*, const std::string& path, int32_t blocks) {
                 // With 100 blocks a whole file has 104448 bytes; this leaves 101 * 1024 + 100 =
                 // 103524, so the last block keeps only its first 100 bytes.
                 std::filesystem::resize_file(path, uintmax_t(blocks + 1) * 1024 + 100);
               }},
        Damage{"OneByteLonger",
               [](Maintenance*, const std::string& path, int32_t blocks) {
                 // Even a single byte past the expected length must count as damage.
                 std::filesystem::resize_file(path, uintmax_t(blocks + 2) * 1024 + 1);
               }},
        Damage{"FlippedIndexBytes",
               [](Maintenance*, const std::string& path, int32_t) {
                 // The root's entries: flip a child number.
                 Overwrite(path, 2 * 1024 + 14 + 3, std::string("\x7F\x13", 2));
               }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tabulo::engine
