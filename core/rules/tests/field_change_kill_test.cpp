// Killing a process in the middle of a field definition change. A file of
// 10,000 records holds a text field whose values are numbers, some written
// across two lines; a child process changes the field to a number field
// (the journal is written and flushed, then the record pass converts every
// value and indexes it again, flushing as it goes) and the parent kills it
// with SIGKILL after a random pause. Reopened, the file must pass the
// structural check and hold one definition consistently: either the old
// one with every value as it was, or -- after opening finished the journal
// left behind -- the new one with every value converted and found through
// the rebuilt index. POSIX only.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "node_cursor.h"
#include "indexes/index_lookups.h"
#include "rules/field_def_changes.h"
#include "storage_engine.h"
#include "rules_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::Pascal;

constexpr int kRecords = 10000;
constexpr int kTrials = 3;

// Every fifth value is written as its tens and its last digit on two lines;
// converted, the return becomes a blank and the number reads the same.
std::string OldValue(int i) {
  if (i % 5 != 0) return std::to_string(i);
  return std::to_string(i / 10) + "\r" + std::to_string(i % 10);
}
std::string NewValue(int i) {
  std::string value = OldValue(i);
  for (char& c : value)
    if (c == '\r') c = ' ';
  return value;
}

enum Report : int { kOpened = 0, kJournalWritten = 1, kApplied = 2 };

class FieldChangeKill : public testing::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    amount_ = MakeField("Amount", kStandardField, kTextType);
    SetIndexOptions(amount_, 1);
    RecordSet* set = OpenAll();
    for (int i = 1; i <= kRecords; ++i) NewRecord(set, {{&amount_, OldValue(i)}});
    CloseRecordSet(&set);
    CloseDocument();
    std::filesystem::copy_file(folder_.PathOf("records.TQ5"), folder_.PathOf("pristine.TQ5"));
  }

  // The document over its one file: the change journal lives in the file
  // itself, as in a program, so that it outlives the process.
  void OpenSelf() {
    int16_t file = OpenFile("records.TQ5", false);
    OpenDocument(file, file);
    scratch_ = 0;  // one file, closed once
  }

  [[noreturn]] void Change(int report) {
    OpenSelf();
    auto tell = [&](int what) {
      if (write(report, &what, sizeof what) != sizeof what) _exit(4);
    };
    tell(kOpened);
    if (!BeginFieldDefChanges(&doc_)) _exit(2);
    FieldInfo info;
    std::memcpy(info.fieldKey, amount_.data(), amount_.size());
    info.definition = Definition(amount_);
    info.definition.dataType = kNumberType;
    EXPECT_EQ(RecordFieldDefChange(&doc_, info), 0);
    EXPECT_EQ(StoreFlushAll(), 0);
    tell(kJournalWritten);
    if (ApplyFieldDefChanges(&doc_) != 0) _exit(3);
    tell(kApplied);
    _exit(0);
  }

  // Every value of the file in record order, and whether the index finds
  // every tenth record by it.
  void ExpectConsistent(int trial, bool* changed) {
    uint8_t type = Definition(amount_).dataType;
    *changed = type == kNumberType;
    ASSERT_TRUE(type == kTextType || type == kNumberType) << "trial " << trial;
    RecordSet* set = OpenAll();
    NodeCursor all(doc_.mainSlot, kAllRecordsListKey);
    StoreKey id;
    int i = 0;
    for (bool more = all.open() && all.First(id); more; more = all.Next(id)) {
      ++i;
      ASSERT_TRUE(RecordSetGoToKey(set, id));
      ASSERT_EQ(Read(set, Ref(amount_)), *changed ? NewValue(i) : OldValue(i)) << "trial " << trial << " record " << i;
    }
    CloseRecordSet(&set);
    EXPECT_EQ(i, kRecords) << "trial " << trial;
    for (int at = 7; at <= kRecords; at += 10) {
      std::string sought = *changed ? std::to_string(at) : OldValue(at);
      ASSERT_EQ(StoreValueIsUnique(doc_.mainSlot, Pascal(sought).data(), amount_.data(), doc_.mainSlot, nullptr),
                kValueIsTaken)
          << "trial " << trial << ": the index misses " << sought;
    }
  }

  Bytes amount_;
};

TEST_F(FieldChangeKill, AKilledChangeLeavesTheOldOrTheNewDefinitionWhole) {
  std::mt19937 random(20261214);
  int recovered = 0, untouched = 0, finished = 0;
  int64_t pass = 0;  // microseconds of a whole record pass, measured once
  for (int trial = 0; trial < kTrials; ++trial) {
    std::filesystem::copy_file(folder_.PathOf("pristine.TQ5"), folder_.PathOf("records.TQ5"),
                               std::filesystem::copy_options::overwrite_existing);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      Change(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    // The kill comes while the records are being changed: after the
    // journal was written, within the time a whole record pass takes.
    int report = -1, last = -1;
    while (last < kJournalWritten && read(pipeEnds[0], &report, sizeof report) == sizeof report) last = report;
    ASSERT_EQ(last, kJournalWritten) << "trial " << trial;
    auto start = std::chrono::steady_clock::now();
    if (trial == 0) {
      // The first trial runs to the end and measures the pass.
      while (read(pipeEnds[0], &report, sizeof report) == sizeof report) last = report;
      pass = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    } else {
      usleep(useconds_t(random() % uint64_t(pass * 9 / 10 + 1)));
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "trial " << trial;
    while (read(pipeEnds[0], &report, sizeof report) == sizeof report) last = report;
    close(pipeEnds[0]);
    if (trial == 0) {
      ASSERT_EQ(last, kApplied) << "the change ran to its end";
    }

    OpenSelf();
    ASSERT_TRUE(StoreVerifyFile(file_)) << "trial " << trial;
    bool journal = HasFieldChangeJournal(&doc_);
    ASSERT_EQ(FinishFieldDefChanges(&doc_), 0);
    EXPECT_FALSE(HasFieldChangeJournal(&doc_));
    bool changed = false;
    ExpectConsistent(trial, &changed);
    if (journal) ++recovered;
    else if (changed) ++finished;
    else ++untouched;
    EXPECT_TRUE(changed) << "trial " << trial << ": a flushed journal is never lost";
    if (last == kApplied) {
      EXPECT_FALSE(journal) << "trial " << trial;
    }
    CloseDocument();
  }
  std::printf("%d trials: %d finished by opening, %d untouched, %d finished before the kill (%lld us a pass)\n",
              kTrials, recovered, untouched, finished, static_cast<long long>(pass));
  EXPECT_GT(recovered, 0) << "no kill came in the middle of the record pass";
}

}  // namespace
}  // namespace tabulo::core
#endif
