// The engine on a failing disk. For each operation that changes a file (a
// put, a large-value put, a put that splits a leaf, compaction, and the commit
// that writes a batch of puts to the disk) and each kind of disk call (read,
// write, flush, extension), the call fails at each point the operation
// reaches it, and every later call of that kind fails too. The calls include
// those of the rollback journal. The operation must answer an error.
// Afterwards the program closes the file either once the disk has recovered
// or with the disk still failing (what had not been written is lost, as after
// a crash). Then the file must pass the structural check as it is, and hold
// every record of the last flush. After a crash it must hold exactly the state
// of the last flush: nothing the failed step added or rewrote, since the
// journal takes the file back. With the disk recovered, the step's changes
// may be there as well (a failed write leaves them in the cache for the close
// to write) or not (a step stopped half-way by a refused read or extension is
// given up).
// The test prints the table of what it tried and what it found.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/xcore.h"
#include "engine_fixture.h"
#include "failing_disk.h"
#include "maintenance/maintenance.h"
#include "rebuild/rebuild.h"
#include "values/big_values.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::DiskCall;
using testing::EngineTest;
using testing::FailingDisk;
using testing::PathOf;

constexpr int kRecords = 150;
constexpr int kLargeValueBytes = 3000;
constexpr int kSplittingValueBytes = 700;

enum class Step { Put, LargeValuePut, Split, Compaction, Commit };
enum class Afterwards { DiskStillFailing, DiskRecovered };

const char* StepName(Step step) {
  static const char* const kNames[] = {"put", "large-value put", "split", "compaction", "commit"};
  return kNames[int(step)];
}

const char* CallName(DiskCall kind) {
  static const char* const kNames[] = {"read", "write", "flush", "extend"};
  return kNames[int(kind)];
}

std::string RecordKey(int record) {
  char key[8];
  std::snprintf(key, sizeof key, "r%03d", record);
  return key;
}

std::string RecordValue(int record, int length) {
  std::string value(size_t(length), '\0');
  for (int i = 0; i < length; ++i) value[size_t(i)] = char('a' + (record * 7 + i) % 26);
  return value;
}

// What a case found: the operation's answer and the file's state afterwards.
struct Outcome {
  EngineErr error = kEngineNoErr;
  std::array<int64_t, testing::kDiskCallKinds> calls = {};  // made by the step itself
  bool sound = false;    // passed the check as it was
  bool rebuilt = false;  // needed a rebuild, which succeeded
  std::string lost;      // committed records missing or changed ("" when none)
};

struct TableRow {
  Step step;
  DiskCall kind;
  int64_t calls = 0;
  int cases = 0, errors = 0, sound = 0, rebuilt = 0, kept = 0;
};

class FaultInjection : public EngineTest {
 protected:
  // The records of the base file that are committed in it.
  std::vector<int> committed_;
  // The paths the steps add; none may be there after a crash.
  std::vector<std::string> added_;
  // Records the commit step rewrites (they may hold either value afterwards).
  std::set<int> rewritten_;

  void PutRecord(int16_t id, int record, int length) {
    std::string path = PathOf({RecordKey(record)});
    std::string value = RecordValue(record, length);
    int32_t size = int32_t(value.size());
    ASSERT_EQ(LocalPut(id, Bytes(path), Bytes(value), &size), kEngineNoErr);
  }

  // The base file of a step: kRecords records written and flushed; for
  // compaction most of them deleted again so that free blocks are left.
  void MakeBase(Step step) {
    std::filesystem::remove(folder_.PathOf("base.TQ5"));
    QVFS spec = folder_.Spec("base.TQ5");
    NetFileBlock file = {};
    int16_t owner = 0;
    LocalGetNewId(&owner);
    ASSERT_EQ(LocalCreate(owner, &spec, &file), kEngineNoErr);
    committed_.clear();
    for (int record = 0; record < kRecords; ++record) PutRecord(owner, record, 40);
    for (int record = 0; record < kRecords; ++record) {
      bool deleted = step == Step::Compaction && record >= 10 && record < 130;
      if (deleted) {
        std::string path = PathOf({RecordKey(record)});
        EngineErr error = kEngineNoErr;
        ASSERT_TRUE(LocalDelete(owner, Bytes(path), &error));
        ASSERT_EQ(error, kEngineNoErr);
      } else {
        committed_.push_back(record);
      }
    }
    ASSERT_EQ(LocalClose(owner), kEngineNoErr);
    LocalFreeId(owner);
  }

  EngineErr RunStep(Step step, int16_t owner) {
    EngineErr error = kEngineNoErr;
    switch (step) {
      case Step::Put:
      case Step::Split: {
        std::string path = PathOf({"r075m"});
        std::string value = RecordValue(75, step == Step::Put ? 40 : kSplittingValueBytes);
        int32_t length = int32_t(value.size());
        error = LocalPut(owner, Bytes(path), Bytes(value), &length);
        break;
      }
      case Step::LargeValuePut: {
        std::string path = PathOf({"big"});
        std::string value = RecordValue(1, kLargeValueBytes);
        XHandle handle = _XNewHandle(XSize(value.size()));
        memcpy(*handle, value.data(), value.size());
        BigData data = {};
        data.length = int32_t(value.size());
        data.key = Bytes(path);
        data.handle = handle;
        data.memKind = kBigMemHandle;
        data.cursor = owner;
        error = LocalBigPut(&data);
        XDisposeHandle(handle);
        break;
      }
      case Step::Compaction:
        error = LocalCompress(owner);
        break;
      case Step::Commit:
        break;  // the puts were made before the disk began to fail
    }
    EngineErr flushed = LocalFlushFile(owner);
    return error != kEngineNoErr ? error : flushed;
  }

  // The commit step's batch: every fifth record rewritten with a longer value
  // (removed and inserted again), and new records between the old ones.
  void PutBatch(int16_t owner) {
    rewritten_.clear();
    for (int record = 0; record < kRecords; record += 5) {
      PutRecord(owner, record, 90);
      rewritten_.insert(record);
      std::string path = PathOf({RecordKey(record) + "n"});
      added_.push_back(path);
      std::string value = RecordValue(record + 1000, 60);
      int32_t length = int32_t(value.size());
      ASSERT_EQ(LocalPut(owner, Bytes(path), Bytes(value), &length), kEngineNoErr);
    }
  }

  // The committed records missing or changed in an open file, by key.
  std::string LostRecords(int16_t owner, Afterwards afterwards) {
    // After a crash the file holds the state before the step or, when the
    // failing call came after the flush's commit point (forcing the emptied
    // journal to the disk), the state after it: all of the step or none.
    bool exact = afterwards == Afterwards::DiskStillFailing;
    std::set<std::string> added(added_.begin(), added_.end());
    size_t present = 0;
    for (const std::string& path : added) {
      uint8_t value[1100];
      int32_t length = 0;
      present += LocalGet(owner, Bytes(path), value, &length);
    }
    bool stepKept = !added.empty() && present == added.size();
    std::string lost;
    if (exact && present != 0 && !stepKept) lost += "part of the step ";
    for (int record : committed_) {
      std::string path = PathOf({RecordKey(record)});
      uint8_t value[1100];
      int32_t length = 0;
      bool found = LocalGet(owner, Bytes(path), value, &length);
      std::string stored(reinterpret_cast<char*>(value), found ? size_t(length) : 0);
      bool kept = found && (stored == RecordValue(record, 40) ||
                            (rewritten_.count(record) && stored == RecordValue(record, 90)));
      if (exact && rewritten_.count(record) && found && stored != RecordValue(record, stepKept ? 90 : 40))
        kept = false;
      if (!kept) lost += RecordKey(record) + " ";
    }
    return lost;
  }

  // Checks the file as tqdb check does; rebuilds it as tqdb rebuild does when
  // the check fails; then looks for every committed record.
  void Examine(const std::string& name, Afterwards afterwards, Outcome* outcome) {
    QVFS spec = folder_.Spec(name);
    unsigned char version[256];
    bool recognised = LocalHBCheck(&spec, version) == kEngineNoErr;
    NetFileBlock file = {};
    int16_t owner = 0;
    LocalGetNewId(&owner);
    if (recognised && LocalOpen(owner, &spec, &file, true) == kEngineNoErr) {
      outcome->sound = CheckTree(&file).empty();
      if (outcome->sound) outcome->lost = LostRecords(owner, afterwards);
      // Only read: what the check saw is the outcome.
      static_cast<void>(LocalClose(owner));
    }
    if (!outcome->sound) {
      std::filesystem::remove(folder_.PathOf("rebuilt.TQ5"));
      QVFS rebuiltSpec = folder_.Spec("rebuilt.TQ5");
      RecoverInfo info = {};
      outcome->rebuilt = HB_RebuildFile(nullptr, &spec, &rebuiltSpec, &info) == 0;
      NetFileBlock rebuilt = {};
      if (outcome->rebuilt && LocalOpen(owner, &rebuiltSpec, &rebuilt, true) == kEngineNoErr) {
        outcome->rebuilt = CheckTree(&rebuilt).empty();
        outcome->lost = LostRecords(owner, afterwards);
        static_cast<void>(LocalClose(owner));  // only read, as above
      } else {
        outcome->rebuilt = false;
        outcome->lost = "(no rebuilt file)";
      }
    }
    LocalFreeId(owner);
  }

  // One case on a fresh copy of the base file; failAt 0 lets the disk work.
  Outcome RunCase(FailingDisk& disk, Step step, DiskCall kind, int64_t failAt, Afterwards afterwards) {
    Outcome outcome;
    // Removed first: the Windows runtime's copy refuses to overwrite even when told to.
    std::filesystem::remove(folder_.PathOf("case.TQ5"));
    std::filesystem::copy_file(folder_.PathOf("base.TQ5"), folder_.PathOf("case.TQ5"));
    QVFS spec = folder_.Spec("case.TQ5");
    NetFileBlock file = {};
    int16_t owner = 0;
    LocalGetNewId(&owner);
    EXPECT_EQ(LocalOpen(owner, &spec, &file, false), kEngineNoErr);
    added_.clear();
    if (step == Step::Put || step == Step::Split) added_.push_back(PathOf({"r075m"}));
    if (step == Step::LargeValuePut) added_.push_back(PathOf({"big"}));
    if (step == Step::Commit) PutBatch(owner);
    disk.ResetCounts();
    disk.FailFrom(kind, failAt);
    outcome.error = RunStep(step, owner);
    for (int call = 0; call < testing::kDiskCallKinds; ++call) outcome.calls[size_t(call)] = disk.Calls(DiskCall(call));
    if (afterwards == Afterwards::DiskRecovered) disk.Heal();
    static_cast<void>(LocalClose(owner));  // with the disk still failing, this loses what was not written
    LocalFreeId(owner);
    disk.Heal();
    Examine("case.TQ5", afterwards, &outcome);
    return outcome;
  }
};

// The points to fail at: every call of a short run, else the first few, the
// last few and some between.
std::vector<int64_t> FailurePoints(int64_t calls) {
  std::vector<int64_t> points;
  for (int64_t call = 1; call <= calls; ++call)
    if (calls <= 10 || call <= 3 || call > calls - 3 || call % (calls / 4) == 0) points.push_back(call);
  return points;
}

TEST_F(FaultInjection, EveryFailureIsAnsweredAndLosesNoCommittedRecord) {
  FailingDisk disk;
  std::vector<TableRow> table;
  for (Step step : {Step::Put, Step::LargeValuePut, Step::Split, Step::Compaction, Step::Commit}) {
    MakeBase(step);
    // A run on a working disk: it succeeds, and tells how many calls of each
    // kind the step makes.
    Outcome clean = RunCase(disk, step, DiskCall::Read, 0, Afterwards::DiskRecovered);
    ASSERT_EQ(clean.error, kEngineNoErr) << StepName(step);
    ASSERT_TRUE(clean.sound) << StepName(step);
    ASSERT_EQ(clean.lost, "") << StepName(step);
    const std::array<int64_t, testing::kDiskCallKinds>& calls = clean.calls;
    if (step == Step::Split || step == Step::LargeValuePut) {
      EXPECT_GT(calls[size_t(DiskCall::Extend)], 0) << StepName(step) << " makes no new block";
    }
    for (int kind = 0; kind < testing::kDiskCallKinds; ++kind) {
      TableRow row{step, DiskCall(kind)};
      row.calls = calls[size_t(kind)];
      for (int64_t failAt : FailurePoints(row.calls)) {
        for (Afterwards afterwards : {Afterwards::DiskStillFailing, Afterwards::DiskRecovered}) {
          Outcome outcome = RunCase(disk, step, DiskCall(kind), failAt, afterwards);
          std::string where = std::string(StepName(step)) + ", " + CallName(DiskCall(kind)) + " " +
                              std::to_string(failAt) + " of " + std::to_string(row.calls) +
                              (afterwards == Afterwards::DiskRecovered ? ", disk recovered" : ", disk failing");
          EXPECT_NE(outcome.error, kEngineNoErr) << where;
          EXPECT_TRUE(outcome.sound) << where;
          EXPECT_EQ(outcome.lost, "") << where;
          ++row.cases;
          row.errors += outcome.error != kEngineNoErr;
          row.sound += outcome.sound;
          row.rebuilt += outcome.rebuilt;
          row.kept += outcome.lost.empty();
        }
      }
      table.push_back(row);
    }
  }
  std::printf("%-16s %-7s %6s %6s %8s %6s %8s %6s\n", "step", "fails", "calls", "cases", "errors",
              "sound", "rebuilt", "kept");
  for (const TableRow& row : table)
    std::printf("%-16s %-7s %6lld %6d %8d %6d %8d %6d\n", StepName(row.step), CallName(row.kind),
                static_cast<long long>(row.calls), row.cases, row.errors, row.sound, row.rebuilt, row.kept);
}

// A flush that cannot measure the file afterwards gives up its record of
// the journal; the journal's opening goes with it, so the next change can
// open the journal again (each opening shares it with no one).
TEST_F(FaultInjection, AFlushThatCannotMeasureTheFileLeavesTheJournalFreeForTheNextChange) {
  NetFileBlock file = {};
  int16_t owner = CreateFile("measured.TQ5", &file);
  for (int record = 0; record < 40; ++record) PutRecord(owner, record, 40);
  ASSERT_EQ(LocalFlushFile(owner), kEngineNoErr);
  {
    FailingDisk disk;
    PutRecord(owner, 1, 60);  // a flushed block rewritten: the journal is begun
    disk.FailMeasures(true);
    static_cast<void>(LocalFlushFile(owner));  // its answer may tell the failure or not
  }
  PutRecord(owner, 2, 60);
  EXPECT_EQ(LocalFlushFile(owner), kEngineNoErr);
  ASSERT_EQ(LocalClose(owner), kEngineNoErr);
  LocalFreeId(owner);
  NetFileBlock reopened = {};
  owner = OpenFile("measured.TQ5", &reopened, true);
  for (int record : {1, 2}) EXPECT_EQ(Get(owner, {RecordKey(record)}), RecordValue(record, 60)) << record;
  ExpectSound(&reopened);
  EXPECT_EQ(LocalClose(owner), kEngineNoErr);
  LocalFreeId(owner);
}

}  // namespace
}  // namespace tabulo::engine
