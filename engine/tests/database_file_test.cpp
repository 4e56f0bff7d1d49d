// Database files: the exact bytes of a new file, recognition, opening modes,
// the check through the old-format view, and the cache's sizing rules.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine_fixture.h"
#include "cache/block_cache.h"
#include "cache/rollback_journal.h"
#include "os/os_file_layer.h"
#include "startup/engine_callbacks.h"

namespace tabulo::engine {
namespace {

using testing::EngineTest;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

class DatabaseFile : public EngineTest {
 protected:
  // A new file with one entry waiting in the cache, and a second handle to it
  // that can only read (writes through it fail).
  int16_t CreateWithPendingWrite(const std::string& name, NetFileBlock* file, OSHandle* readOnly) {
    int16_t id = CreateFile(name, file);
    EXPECT_EQ(LocalFlushFile(id), kEngineNoErr);
    Put(id, {"key"}, "value");
    QVFS spec = folder_.Spec(name);
    EXPECT_EQ(OSSpecialOpen(&spec, readOnly), kEngineNoErr);
    return id;
  }
  void ExpectStoredAfterReopen(const std::string& name) {
    NetFileBlock reopened = {};
    int16_t again = OpenFile(name, &reopened, true);
    EXPECT_EQ(Get(again, {"key"}), "value");
    LocalFreeId(again);
  }
};

TEST_F(DatabaseFile, NewFileHasTheExactHeaderAndFirstBlocks) {
  NetFileBlock file = {};
  int16_t id = CreateFile("new.TQ5", &file);
  LocalFreeId(id);
  std::string bytes = ReadWhole(folder_.PathOf("new.TQ5"));
  ASSERT_EQ(bytes.size(), 4u * 1024);  // (2 blocks + 2) x 1,024
  EXPECT_EQ(Hex(bytes.substr(0, 15)), "000100000002000100050002" "0002C0");
  EXPECT_EQ(bytes.substr(474, 37), "Tabulo database file - do not modify.");
  EXPECT_EQ(Hex(bytes.substr(512, 39)),
            "00000000000000010" "01D" "000E00" + Hex("DEVO2016AUG95") + "C1024807" + Hex("Pro 5.0") + "C0C0");
  // Every other header byte is zero, the host's record at 1,024 included.
  for (size_t i = 0; i < 2048; ++i) {
    bool listed = i < 15 || (i >= 474 && i < 511) || (i >= 512 && i < 551);
    if (!listed) {
      ASSERT_EQ(bytes[i], 0) << "header byte " << i;
    }
  }
  std::string root = bytes.substr(2048, 1024);
  EXPECT_EQ(Hex(root.substr(0, 14 + 7)), "0001" "00000000" "00000002" "0001" "0007" "00040000" "0002C0");
  EXPECT_EQ(root.substr(21), std::string(1024 - 21, '\0'));
  std::string leaf = bytes.substr(3072, 1024);
  EXPECT_EQ(Hex(leaf.substr(0, 14 + 17)),
            "0000" "00000000" "00000000" "0001" "0011" "000E00" + Hex("DEVO3016AUG95") + "C0");
  EXPECT_EQ(leaf.substr(31), std::string(1024 - 31, '\0'));
}

TEST_F(DatabaseFile, CheckReadsTheVersionThroughTheOldView) {
  NetFileBlock file = {};
  LocalFreeId(CreateFile("check.TQ5", &file));
  QVFS spec = folder_.Spec("check.TQ5");
  unsigned char version[256];
  EXPECT_EQ(LocalHBCheck(&spec, version), kEngineNoErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(version + 1), version[0]), "Pro 5.0");
}

TEST_F(DatabaseFile, OpenModesAndRecognition) {
  NetFileBlock file = {};
  LocalFreeId(CreateFile("open.TQ5", &file));
  NetFileBlock writable = {}, second = {}, reader = {};
  int16_t owner = OpenFile("open.TQ5", &writable, false);
  EXPECT_EQ(LocalGetFilePtr(owner), &writable);
  OpenFile("open.TQ5", &second, false, kErrFileBusy);
  EXPECT_TRUE(second.flags & kFileReadOnly);
  unsigned char version[256];
  LocalGetVersion(owner, version);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(version + 1), version[0]), "?.??");
  LocalFreeId(owner);
  int16_t readOnly = OpenFile("open.TQ5", &reader, true);
  EXPECT_TRUE(reader.flags & kFileReadOnly);
  ExpectSound(&reader);
  LocalFreeId(readOnly);
}

// A program reading a file another keeps open for writing (a command-line
// reader beside a serving host): a plain read-only opening is refused busy;
// one beside the writer reads what the writer flushed last, is refused busy
// while the writer's blocks of an unfinished flush lie in the file (its
// journal hot), and after the writer's next completed flush reads the new
// state.
TEST_F(DatabaseFile, AReaderBesideAWriterSeesItsLastCompletedFlush) {
  NetFileBlock made = {};
  LocalFreeId(CreateFile("served.TQ5", &made));
  NetFileBlock writing = {};
  const int16_t writer = OpenFile("served.TQ5", &writing, false);
  Put(writer, {"first"}, "one");
  EXPECT_EQ(LocalFlushFile(writer), kEngineNoErr);
  QVFS spec = folder_.Spec("served.TQ5");
  NetFileBlock plain = {};
  LocalFreeId(OpenFile("served.TQ5", &plain, true, kErrFileBusy));

  auto readBeside = [&](EngineErr expected, const std::string& key) {
    NetFileBlock file = {};
    int16_t id = 0;
    LocalGetNewId(&id);
    EXPECT_EQ(LocalOpenBesideWriter(id, &spec, &file), expected);
    std::string value = expected == kEngineNoErr ? Get(id, {key}) : std::string("<refused>");
    if (expected == kEngineNoErr) {
      EXPECT_TRUE(file.flags & kFileReadOnly);
      EXPECT_EQ(LocalClose(id), kEngineNoErr);
    }
    LocalFreeId(id);
    return value;
  };
  EXPECT_EQ(readBeside(kEngineNoErr, "first"), "one");
  // Changes still in the writer's cache are not seen.
  Put(writer, {"second"}, "two");
  EXPECT_EQ(readBeside(kEngineNoErr, "second"), "<missing>");
  // Its blocks written, the flush not completed: refused, not shown half done.
  for (int n = 0; n < 200; ++n) Put(writer, {"more" + std::to_string(n)}, std::string(300, 'm'));
  EXPECT_EQ(FlushFile(&writing), kEngineNoErr);
  EXPECT_TRUE(HotJournalExists(&spec));
  EXPECT_EQ(readBeside(kErrFileBusy, "second"), "<refused>");
  EXPECT_EQ(LocalFlushFile(writer), kEngineNoErr);
  EXPECT_EQ(readBeside(kEngineNoErr, "second"), "two");
  EXPECT_EQ(readBeside(kEngineNoErr, "more199"), std::string(300, 'm'));
  // The writer goes on writing after the readers.
  Put(writer, {"third"}, "three");
  EXPECT_EQ(LocalFlushFile(writer), kEngineNoErr);
  EXPECT_EQ(readBeside(kEngineNoErr, "third"), "three");
  LocalFreeId(writer);
}

// The rollback journal of a file written to is held by the file's own block:
// none before the first change, one per block from the first change through
// its flushes, and none left once the file closes; a file open to read never
// holds one.
TEST_F(DatabaseFile, EachWrittenFileHoldsItsOwnJournalUntilItCloses) {
  for (const char* name : {"first.TQ5", "second.TQ5"}) {
    NetFileBlock made = {};
    LocalFreeId(CreateFile(name, &made));
    EXPECT_EQ(made.journal, nullptr) << name;
  }
  NetFileBlock first = {}, second = {}, reading = {};
  const int16_t one = OpenFile("first.TQ5", &first, false);
  const int16_t two = OpenFile("second.TQ5", &second, false);
  EXPECT_EQ(first.journal, nullptr);
  Put(one, {"key"}, "one");
  EXPECT_EQ(LocalFlushFile(one), kEngineNoErr);
  ASSERT_NE(first.journal, nullptr);
  EXPECT_EQ(second.journal, nullptr);  // nothing of the other file's
  Put(two, {"key"}, "two");
  EXPECT_EQ(LocalFlushFile(two), kEngineNoErr);
  ASSERT_NE(second.journal, nullptr);
  EXPECT_NE(second.journal, first.journal);
  // Changes after a flush need the flushed images again: the same record goes on.
  FileJournal* const held = first.journal;
  Put(one, {"later"}, "again");
  EXPECT_EQ(FlushFile(&first), kEngineNoErr);
  EXPECT_EQ(first.journal, held);
  EXPECT_TRUE(HotJournalExists(first.spec));
  EXPECT_EQ(LocalClose(one), kEngineNoErr);
  EXPECT_EQ(first.journal, nullptr);
  EXPECT_FALSE(HotJournalExists(first.spec));
  EXPECT_NE(second.journal, nullptr);  // the other file is still open
  LocalFreeId(one);
  LocalFreeId(two);
  EXPECT_EQ(second.journal, nullptr);
  // A file open to read grows in its cache without a journal record, which
  // its close would not free.
  const int16_t read = OpenFile("first.TQ5", &reading, true);
  EXPECT_EQ(Get(read, {"later"}), "again");
  for (int n = 0; n < 200; ++n) {
    const std::string path = testing::PathOf({"more" + std::to_string(n)}), value(300, 'm');
    int32_t length = int32_t(value.size());
    // Whether the cache takes it or refuses it, no journal is made.
    static_cast<void>(LocalPut(read, testing::Bytes(path), testing::Bytes(value), &length));
  }
  EXPECT_EQ(reading.journal, nullptr);
  LocalFreeId(read);
}

TEST_F(DatabaseFile, ShortAndForeignFilesAreRefused) {
  {
    std::ofstream shortFile(folder_.PathOf("short.TQ5"), std::ios::binary);
    shortFile << std::string(3000, 'x');
  }
  NetFileBlock file = {};
  OpenFile("short.TQ5", &file, false, kErrNotDatabase);
  OpenFile("short.TQ5", &file, true, kErrNotDatabase);
  // A signature digit of 4 names an unknown format.
  NetFileBlock made = {};
  LocalFreeId(CreateFile("four.TQ5", &made));
  {
    std::fstream patch(folder_.PathOf("four.TQ5"), std::ios::binary | std::ios::in | std::ios::out);
    patch.seekp(3072 + 14 + 7);
    patch.put('4');
  }
  OpenFile("four.TQ5", &file, false, kErrUnknownFormat);
}

TEST_F(DatabaseFile, CacheSizing) {
  EXPECT_TRUE(InitCachePart2(0));
  EXPECT_EQ(HB_GetCacheSize(), 523784);
  EXPECT_TRUE(InitCachePart2(40000));
  EXPECT_EQ(HB_GetCacheSize(), 32767 * 1124);
  EXPECT_TRUE(InitCachePart2(20));
  EXPECT_EQ(HB_GetCacheSize(), 20 * 1124);
  HB_RegrowCache();  // already at capacity
  EXPECT_EQ(HB_GetCacheSize(), 20 * 1124);
}

TEST_F(DatabaseFile, FreedBlocksAreReusedLastFreedFirst) {
  NetFileBlock file = {};
  int16_t id = CreateFile("free.TQ5", &file);
  std::vector<int32_t> made;
  for (int i = 0; i < 8; ++i) made.push_back(AllocateBlock(&file)->blockNumber);
  EXPECT_EQ(made.front(), 3);
  EXPECT_EQ(made.back(), 10);
  EXPECT_EQ(FreeBlock(&file, 5), kEngineNoErr);
  EXPECT_EQ(FreeBlock(&file, 9), kEngineNoErr);
  EXPECT_EQ(AllocateBlock(&file)->blockNumber, 9);
  EXPECT_EQ(AllocateBlock(&file)->blockNumber, 5);
  EXPECT_EQ(AllocateBlock(&file)->blockNumber, 11);
  LocalFreeId(id);
}

TEST_F(DatabaseFile, WriteBehindAndIdleWriting) {
  NetFileBlock file = {};
  int16_t id = CreateFile("idle.TQ5", &file);
  for (int i = 0; i < 3000; ++i) Put(id, {"key" + std::to_string(i * 7919 % 3000)}, std::string(40, 'v'));
  CacheFigures before = GetCacheFigures();
  ASSERT_GE(before.dirty, 64);  // enough dirty buffers for idle writing to start at once
  EXPECT_TRUE(file.flags & kFileHasUnflushedWrites);
  EXPECT_EQ(LocalIdleFlush(), kEngineNoErr);
  CacheFigures after = GetCacheFigures();
  EXPECT_EQ(after.dirty, before.dirty - 1);  // one block per call
  EXPECT_EQ(after.writes, before.writes + 1);
  EXPECT_EQ(LocalFlushFile(id), kEngineNoErr);
  EXPECT_EQ(GetCacheFigures().dirty, 0);
  EXPECT_FALSE(file.flags & kFileHasUnflushedWrites);
  // What reached the disk is the whole tree.
  uint32_t length = 0;
  ASSERT_EQ(OSGetEOF(file.osHandle, &length), kEngineNoErr);
  EXPECT_EQ(length, uint32_t(ReadBlock(&file, 1)->nextBlock + 2) * 1024);
  LocalFreeId(id);
  NetFileBlock reopened = {};
  int16_t again = OpenFile("idle.TQ5", &reopened, true);
  ExpectSound(&reopened);
  EXPECT_EQ(Get(again, {"key2999"}), std::string(40, 'v'));
  LocalFreeId(again);
}

// A write that fails is reported with message 10199 and repeated after the
// host's procedure returns; here the "disk" becomes writable in the procedure.
struct WriteFailure {
  static NetFileBlock* file;
  static OSHandle writable;
  static std::vector<int16_t> reports;
  static void Proc(int16_t message, const QVFS* spec) {
    reports.push_back(message);
    EXPECT_EQ(spec, file->spec);
    if (reports.size() == 2) file->osHandle = writable;
  }
};
NetFileBlock* WriteFailure::file = nullptr;
OSHandle WriteFailure::writable = nullptr;
std::vector<int16_t> WriteFailure::reports;

TEST_F(DatabaseFile, AWriteErrorIsRetriedUntilTheDiskIsWritable) {
  NetFileBlock file = {};
  OSHandle readOnly = nullptr;
  int16_t id = CreateWithPendingWrite("retry.TQ5", &file, &readOnly);
  // Writes now go through the handle that can only read.
  WriteFailure::file = &file;
  WriteFailure::writable = file.osHandle;
  WriteFailure::reports.clear();
  file.osHandle = readOnly;
  OSInitSupport(WriteFailure::Proc, nullptr);
  EXPECT_EQ(LocalFlushFile(id), kEngineNoErr);
  OSInitSupport(nullptr, nullptr);
  EXPECT_EQ(WriteFailure::reports, (std::vector<int16_t>{10199, 10199}));
  EXPECT_EQ(GetCacheFigures().dirty, 0);
  EXPECT_EQ(OSClose(readOnly), kEngineNoErr);
  LocalFreeId(id);
  ExpectStoredAfterReopen("retry.TQ5");
}

TEST_F(DatabaseFile, WithoutAnErrorProcedureAFailedWriteKeepsItsData) {
  NetFileBlock file = {};
  OSHandle readOnly = nullptr;
  int16_t id = CreateWithPendingWrite("kept.TQ5", &file, &readOnly);
  OSHandle writable = file.osHandle;
  file.osHandle = readOnly;
  EXPECT_NE(LocalFlushFile(id), kEngineNoErr);  // bounded tries, no endless loop
  EXPECT_GT(GetCacheFigures().dirty, 0);  // still queued, not dropped
  EXPECT_TRUE(file.flags & kFileHasUnflushedWrites);
  file.osHandle = writable;
  EXPECT_EQ(LocalFlushFile(id), kEngineNoErr);
  EXPECT_EQ(GetCacheFigures().dirty, 0);
  EXPECT_EQ(OSClose(readOnly), kEngineNoErr);
  LocalFreeId(id);
  ExpectStoredAfterReopen("kept.TQ5");
}

}  // namespace
}  // namespace tabulo::engine
