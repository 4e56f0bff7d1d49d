// Killing a writer at random moments. A child process opens one database file
// and puts batches of entries in scattered key order (values of many lengths,
// so leaves and index blocks split), flushing after each batch and telling the
// parent through a pipe which batch the flush acknowledged. The parent kills
// it with SIGKILL after a random pause, reopens the file, first read-only
// (which must roll it back as a writable opening does) and then for
// writing, and demands of both: the
// file passes the structural check; every batch acknowledged by a flush is
// there in full; the batch being flushed when the kill came is there in full
// or not at all (its flush may have finished unreported); nothing later is
// there; and the entries of all earlier trials are still there. Before the
// writer, a rebuild of a file the kill left with its journal holds exactly
// what the reader saw. A journal whose last entry was cut short (by as
// little as one byte or all but one) is read up to it, by a reader as by a
// writer. POSIX only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "cache/rollback_journal.h"
#include "engine_fixture.h"
#include "os/os_file_layer.h"
#include "rebuild/rebuild.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;
using testing::PathOf;

// A handful of kills in every run; TABULO_KILL_TRIALS sets another number
// (100 or more by hand).
int Trials() {
  const char* text = std::getenv("TABULO_KILL_TRIALS");
  int trials = text ? std::atoi(text) : 0;
  return trials > 0 ? trials : 25;
}
constexpr int kBatches = 30;
constexpr int kEntriesPerBatch = 8;
constexpr int kLongestPauseMicroseconds = 30000;

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  return x ^ (x >> 16);
}

// Keys scatter over the whole key space, so every batch touches many leaves.
std::string EntryKey(int trial, int batch, int entry) {
  uint32_t spread = Mix(uint32_t(trial * 100003 + batch * 101 + entry));
  char key[32];
  std::snprintf(key, sizeof key, "%08x-%d-%d-%d", spread, trial, batch, entry);
  return key;
}

std::string EntryValue(int trial, int batch, int entry) {
  uint32_t seed = Mix(uint32_t(trial * 7919 + batch * 31 + entry + 1));
  size_t length = 10 + seed % 380;
  std::string value(length, '\0');
  for (size_t i = 0; i < length; ++i) value[i] = char('A' + (seed + i * 13) % 26);
  return value;
}

// A kill, unlike a power cut, loses nothing the process handed to the
// system, so forcing data to the disk only slows the test down: both sides
// skip it, and the writer gets through more batches (and more kill points)
// per trial.
bool NoForcing(OSHandle) { return true; }
const OSFileTransfers kUnforcedTransfers = {NativeReadAt, NativeWriteAt, NoForcing, NativeSetLength};

class KillTest : public EngineTest {
 protected:
  // The child: puts and flushes batch after batch, reporting each flushed one.
  [[noreturn]] void Write(int trial, int report) {
    // A small cache writes blocks between flushes: a kill then leaves the
    // file's own blocks newer than its last flush.
    if (!InitCachePart2(20)) _exit(5);
    NetFileBlock file = {};
    int16_t owner = OpenFile("killed.TQ5", &file, false);
    int ready = -1;
    if (write(report, &ready, sizeof ready) != sizeof ready) _exit(4);
    for (int batch = 0; batch < kBatches; ++batch) {
      for (int entry = 0; entry < kEntriesPerBatch; ++entry) {
        std::string path = PathOf({EntryKey(trial, batch, entry)});
        std::string value = EntryValue(trial, batch, entry);
        int32_t length = int32_t(value.size());
        if (LocalPut(owner, Bytes(path), Bytes(value), &length) != kEngineNoErr) _exit(2);
      }
      if (LocalFlushFile(owner) != kEngineNoErr) _exit(3);
      if (write(report, &batch, sizeof batch) != sizeof batch) _exit(4);
    }
    _exit(0);
  }

  // How many entries of a batch the file holds with their values.
  int EntriesOf(int16_t owner, int trial, int batch) {
    int count = 0;
    for (int entry = 0; entry < kEntriesPerBatch; ++entry)
      count += Get(owner, {EntryKey(trial, batch, entry)}) == EntryValue(trial, batch, entry);
    return count;
  }

  int64_t CountEntries(int16_t owner) {
    uint8_t first[3] = {2, 1, 0};
    uint8_t key[80], value[1100];
    int32_t length = 0;
    int64_t count = 0;
    LocalGet(owner, first, value, &length);  // the signature entry
    while (LocalNext(owner, key, value, &length)) ++count;
    return count;
  }
};

TEST_F(KillTest, NoFlushedEntryIsEverLost) {
  const OSFileTransfers* native = SwapFileTransfers(&kUnforcedTransfers);
  NetFileBlock made = {};
  ASSERT_EQ(LocalClose(CreateFile("killed.TQ5", &made)), kEngineNoErr);
  QVFS spec = folder_.Spec("killed.TQ5");
  std::mt19937 random(20261214);
  int64_t expected = 0;
  int rolledBack = 0, mostFlushed = 0, rebuilds = 0;
  const int trials = Trials();
  for (int trial = 0; trial < trials; ++trial) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      Write(trial, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    int flushed = -1, batch = 0;
    // The pause runs from the moment the writer has the file open.
    ASSERT_EQ(read(pipeEnds[0], &batch, sizeof batch), ssize_t(sizeof batch));
    usleep(useconds_t(random() % kLongestPauseMicroseconds));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "trial " << trial;
    while (read(pipeEnds[0], &batch, sizeof batch) == sizeof batch) flushed = batch;
    close(pipeEnds[0]);
    mostFlushed = std::max(mostFlushed, flushed + 1);

    const bool hot = HotJournalExists(&spec);
    rolledBack += hot;
    // A reader first, then a writer: each must see exactly the state of the
    // last flush; the reader writes nothing (the journal stays for the
    // writer), the writer rolls the file back.
    int unreported = 0;
    for (bool readOnly : {true, false}) {
      SCOPED_TRACE(readOnly ? "read-only open" : "writable open");
      if (!readOnly && hot) {
        // Before the writer rolls it back, a rebuild of the file reads it
        // as the reader did, and leaves the journal for the writer.
        QVFS rebuilt = folder_.Spec("rebuilt.TQ5");
        RecoverInfo info;
        ASSERT_EQ(HB_RebuildFile(nullptr, &spec, &rebuilt, &info), 0) << "trial " << trial;
        ASSERT_TRUE(HotJournalExists(&spec)) << "trial " << trial << ": the rebuild took the journal";
        NetFileBlock copy = {};
        int16_t made = OpenFile("rebuilt.TQ5", &copy, true);
        for (int b = 0; b <= flushed; ++b)
          ASSERT_EQ(EntriesOf(made, trial, b), kEntriesPerBatch) << "trial " << trial << " batch " << b << " rebuilt";
        EXPECT_EQ(flushed + 1 < kBatches ? EntriesOf(made, trial, flushed + 1) : 0, unreported)
            << "trial " << trial << ": the rebuild and the reader disagree";
        EXPECT_EQ(CountEntries(made), expected + int64_t(flushed + 1) * kEntriesPerBatch + unreported)
            << "trial " << trial << ": the rebuilt file's entries";
        ASSERT_EQ(LocalClose(made), kEngineNoErr);
        LocalFreeId(made);
        ++rebuilds;
      }
      NetFileBlock file = {};
      int16_t owner = OpenFile("killed.TQ5", &file, readOnly);
      ASSERT_EQ(HotJournalExists(&spec), readOnly && hot) << "trial " << trial << ": the journal after the open";
      ASSERT_EQ(CheckTree(&file), "") << "trial " << trial;
      for (int b = 0; b <= flushed; ++b)
        ASSERT_EQ(EntriesOf(owner, trial, b), kEntriesPerBatch) << "trial " << trial << " batch " << b << " was flushed";
      int seen = flushed + 1 < kBatches ? EntriesOf(owner, trial, flushed + 1) : 0;
      EXPECT_TRUE(seen == 0 || seen == kEntriesPerBatch) << "trial " << trial << ": half a batch";
      if (readOnly) unreported = seen;
      EXPECT_EQ(seen, unreported) << "trial " << trial << ": the reader and the writer disagree";
      for (int b = flushed + 2; b < kBatches; ++b)
        EXPECT_EQ(EntriesOf(owner, trial, b), 0) << "trial " << trial << " batch " << b << " was never flushed";
      // Nothing of the earlier trials went missing either.
      ASSERT_EQ(CountEntries(owner), expected + int64_t(flushed + 1) * kEntriesPerBatch + unreported)
          << "trial " << trial;
      ASSERT_EQ(LocalClose(owner), kEngineNoErr);
      LocalFreeId(owner);
    }
    expected += int64_t(flushed + 1) * kEntriesPerBatch + unreported;
  }
  std::printf("%d trials, %d rolled back at the next open (each rebuilt first), up to %d batches flushed in one, "
              "%lld entries kept\n", trials, rolledBack, mostFlushed, static_cast<long long>(expected));
  EXPECT_EQ(rebuilds, rolledBack);
  EXPECT_GT(rolledBack, 0) << "no kill came between two flushes";
  SwapFileTransfers(native);
}

// A writer that dies between flushes leaves its journal. A reader that finds
// it while another program holds the file open (which might be writing it
// under the reader) is refused with "in use" rather than shown the
// half-written file; once that program lets go, a reader sees exactly the
// flushed entry without writing (the journal stays), and the next writer
// rolls the file back to the same.
TEST_F(KillTest, AReaderThatCannotRollBackIsToldTheFileIsInUse) {
  NetFileBlock made = {};
  int16_t owner = CreateFile("held.TQ5", &made);
  Put(owner, {"flushed"}, "kept");
  ASSERT_EQ(LocalClose(owner), kEngineNoErr);
  LocalFreeId(owner);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NetFileBlock file = {};
    int16_t writer = OpenFile("held.TQ5", &file, false);
    for (int n = 0; n < 200; ++n) Put(writer, {"unflushed" + std::to_string(n)}, std::string(300, 'u'));
    // The blocks reach the file, the journal holds what they replaced, and
    // the writer dies before the flush that would have emptied it.
    _exit(FlushFile(&file) == kEngineNoErr ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  QVFS spec = folder_.Spec("held.TQ5");
  ASSERT_TRUE(HotJournalExists(&spec));

  OSHandle other = nullptr;
  ASSERT_EQ(OSOpen(&spec, &other, 1), kEngineNoErr);  // another program reads the file
  NetFileBlock refused = {};
  int16_t reader = OpenFile("held.TQ5", &refused, true, kErrFileBusy);
  LocalFreeId(reader);
  EXPECT_TRUE(HotJournalExists(&spec));
  ASSERT_EQ(OSClose(other), kEngineNoErr);

  for (bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only open" : "writable open");
    NetFileBlock file = {};
    reader = OpenFile("held.TQ5", &file, readOnly);
    EXPECT_EQ(HotJournalExists(&spec), readOnly);
    EXPECT_EQ(CheckTree(&file), "");
    EXPECT_EQ(Get(reader, {"flushed"}), "kept");
    EXPECT_EQ(Get(reader, {"unflushed0"}), "<missing>");
    EXPECT_EQ(Get(reader, {"unflushed199"}), "<missing>");
    ASSERT_EQ(LocalClose(reader), kEngineNoErr);
    LocalFreeId(reader);
  }
}

TEST_F(KillTest, AJournalCutShortInItsLastEntryIsReadUpToIt) {
  NetFileBlock made = {};
  int16_t owner = CreateFile("torn.TQ5", &made);
  for (int n = 0; n < 400; ++n) Put(owner, {EntryKey(0, n, 0)}, EntryValue(0, n, 0));
  ASSERT_EQ(LocalClose(owner), kEngineNoErr);
  LocalFreeId(owner);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A small cache writes the changed blocks, their flushed images journaled first.
    if (!InitCachePart2(20)) _exit(5);
    NetFileBlock file = {};
    int16_t writer = OpenFile("torn.TQ5", &file, false);
    for (int n = 0; n < 400; ++n) Put(writer, {EntryKey(0, n, 0)}, EntryValue(1, n, 0));
    _exit(0);  // no flush, no close: the journal stays
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string path = folder_.PathOf("torn.TQ5"), journal = path + "-journal";
  ASSERT_GT(std::filesystem::file_size(journal), 32u + 8 * 1032u) << "too few blocks were journaled";
  std::filesystem::copy_file(path, path + ".kept");
  std::filesystem::copy_file(journal, journal + ".kept");
  QVFS spec = folder_.Spec("torn.TQ5");
  for (size_t torn : {size_t(1), size_t(4), size_t(600), size_t(1031)}) {
    SCOPED_TRACE("last entry cut to " + std::to_string(torn) + " bytes");
    std::filesystem::copy_file(path + ".kept", path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(journal + ".kept", journal, std::filesystem::copy_options::overwrite_existing);
    {
      // The start of one more entry: a block number, then what a cut write left.
      std::ofstream out(journal, std::ios::binary | std::ios::app);
      const std::string entry = std::string("\0\0\0\x02", 4) + std::string(1028, 'x');
      out.write(entry.data(), std::streamsize(torn));
    }
    for (bool readOnly : {true, false}) {
      SCOPED_TRACE(readOnly ? "read-only open" : "writable open");
      NetFileBlock file = {};
      int16_t reader = OpenFile("torn.TQ5", &file, readOnly);
      EXPECT_EQ(HotJournalExists(&spec), readOnly);
      EXPECT_EQ(CheckTree(&file), "");
      int flushed = 0;
      for (int n = 0; n < 400; ++n) flushed += Get(reader, {EntryKey(0, n, 0)}) == EntryValue(0, n, 0);
      EXPECT_EQ(flushed, 400);
      ASSERT_EQ(LocalClose(reader), kEngineNoErr);
      LocalFreeId(reader);
    }
  }
}

}  // namespace
}  // namespace tabulo::engine
