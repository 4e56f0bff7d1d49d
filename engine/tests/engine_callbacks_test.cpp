// The host callbacks: reports reach the registered procedure with the message
// and the file, nested reports are dropped, and failing operations are retried
// while the host lets them, but only a bounded number of times without a host.
#include "startup/engine_callbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace tabulo::engine {
namespace {

// Files are compared by address, so a report must carry the caller's own QVFS and not an equal
// copy.
struct Report {
  int16_t message;
  const QVFS* file;
  bool operator==(const Report& other) const { return message == other.message && file == other.file; }
};

// Global because the registered procedures are plain functions with no place for test state; SetUp
// empties it before each test.
std::vector<Report> gReports;
int gNestedReports = 0;

void RecordingProc(int16_t message, const QVFS* file) { gReports.push_back({message, file}); }

// Reports again on its first call alone, so the test would still end if the nested report were let
// through.
void NestingProc(int16_t message, const QVFS* file) {
  gReports.push_back({message, file});
  if (gNestedReports++ == 0) ReportEngineError(kMsgReadError, nullptr);  // e.g. from the alert's redraw
}

class EngineCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    gReports.clear();
    gNestedReports = 0;
  }
  // Unregisters the procedure, since the tests that expect none do not clear it themselves.
  void TearDown() override { OSInitSupport(nullptr, nullptr); }
};

TEST_F(EngineCallbacks, ReportsReachTheProcedureWithTheFile) {
  QVFS spec = {};
  int window = 0;
  OSInitSupport(RecordingProc, &window);
  EXPECT_EQ(EngineMainWindow(), &window);
  ReportEngineError(kMsgNoFreeCursor, nullptr);
  ReportEngineError(kMsgBlockZero, &spec);
  // The literal numbers pin the message codes themselves, so a changed constant fails here.
  EXPECT_EQ(gReports, (std::vector<Report>{{10023, nullptr}, {10207, &spec}}));
}

TEST_F(EngineCallbacks, ReportsWithoutAProcedureAreDropped) {
  ReportEngineError(kMsgReadError, nullptr);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(EngineCallbacks, AReportFromInsideTheProcedureIsDropped) {
  OSInitSupport(NestingProc, nullptr);
  ReportEngineError(kMsgWriteError, nullptr);
  // Just the outer report is recorded; the nested read error never reaches the procedure.
  EXPECT_EQ(gReports, (std::vector<Report>{{10199, nullptr}}));
  // NestingProc does not nest this time, so the count rises from 1 to 2 only if the guard was let
  // go.
  ReportEngineError(kMsgWriteError, nullptr);  // the guard is released afterwards
  EXPECT_EQ(gReports.size(), 2u);
}

TEST_F(EngineCallbacks, AWriteErrorIsRetriedUntilTheDiskBecomesWritable) {
  QVFS spec = {};
  OSInitSupport(RecordingProc, nullptr);
  int attempts = 0;
  EngineErr result = RetryAfterReports(kMsgWriteError, &spec, [&] {
    // Tries 1 to 5 fail and the sixth succeeds, which makes five reports, one for each failure.
    return ++attempts < 6 ? kErrEndOfFile : kEngineNoErr;  // writable at the sixth try
  });
  EXPECT_EQ(result, kEngineNoErr);
  EXPECT_EQ(attempts, 6);
  EXPECT_EQ(gReports, std::vector<Report>(5, Report{10199, &spec}));
}

// The operation never succeeds, so the loop can end only at its own limit, and the operation's
// error must come back unchanged.
TEST_F(EngineCallbacks, WithoutAProcedureRetriesAreBoundedAndTheErrorReturned) {
  int attempts = 0;
  EngineErr result = RetryAfterReports(kMsgReadError, nullptr, [&] {
    ++attempts;
    return kErrEndOfFile;
  });
  EXPECT_EQ(result, kErrEndOfFile);
  EXPECT_EQ(attempts, kUnattendedAttempts);
}

TEST_F(EngineCallbacks, ProgressTableIsKept) {
  // Static, so that the lambda can use it without a capture; a capturing lambda does not convert
  // to a function pointer.
  static int begun = 0;
  ProgressProcs procs = {};
  procs.beginBusy = [](ProgressHandle* progress, bool cancel) {
    ++begun;
    *progress = reinterpret_cast<ProgressHandle>(intptr_t(cancel ? -1 : -2));
  };
  InitAssistsCallbacks(&procs);
  ASSERT_EQ(EngineProgressProcs(), &procs);
  ProgressHandle handle = nullptr;
  EngineProgressProcs()->beginBusy(&handle, true);
  EXPECT_EQ(begun, 1);
  // -1 shows that the call went through the table and that the cancel flag arrived as true; false
  // would give -2.
  EXPECT_EQ(reinterpret_cast<intptr_t>(handle), -1);
  // The engine holds the address of the local table, which must be withdrawn before the test
  // returns.
  InitAssistsCallbacks(nullptr);
}

}  // namespace
}  // namespace tabulo::engine
