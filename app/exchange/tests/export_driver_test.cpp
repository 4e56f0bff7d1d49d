// The driver's rules around the rows: what stays on disk after success,
// failure, cancel and abort; the alerts of a missing order and of file
// errors; the buffered writer's large blocks and failing sink.
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <functional>

#include "export_test_support.h"

namespace tabulo::exchange {
namespace {

using namespace testing;

// Runs ExportRecords over small in-memory tables into scratch folders and compares the outcome,
// the alerts and the bytes left on disk, then drives ExportBuffer and ReportImportFileError
// directly. A test takes a table from ThreeNames or builds its own, changes it before the export
// starts, and hands it over with a job from JobFor. Table, folder and alert recorder are made
// afresh for each case, so no alert or file carries over into the next.
constexpr uint8_t kText = 1;

class CancellingDialog : public ExportOrderDialog {
 public:
  bool ran = false;
  // The comma operator notes the call in `ran` and then returns false, which is the cancel answer.
  bool Run(FileTypeCode, ExportFormatSetting*) override { return ran = true, false; }
};

// The destructor removes the folder when the scope ends, also when an ASSERT or a skip leaves the
// test early.
struct Folder {
  std::string path = ScratchFolder();
  std::string File(const char* name) const { return path + "/" + name; }
  ~Folder() { RemoveFolder(path); }
};

TableSource ThreeNames() {
  TableSource source;
  source.fields = {Field(kText, "Name")};
  // A record is its own values, one list of repetitions per field, followed by its related rows,
  // of which there are none here.
  source.records = {{{{"a"}}, {}}, {{{"b"}}, {}}, {{{"c"}}, {}}};
  return source;
}

ExportJob JobFor(const std::string& path, FileTypeCode format = kTabsType) {
  ExportJob job;
  job.path = path;
  // The name alerts show is set apart from the path and stays "out.tab" whatever file the job
  // writes.
  job.displayName = "out.tab";
  job.format = format;
  return job;
}

TEST(ExportDriver, FailuresLeaveNoFileAndAnExistingOneUntouched) {
  struct Case {
    const char* name;
    bool existing;
    std::function<void(TableSource&)> change;
    bool cancel;
    // The alerts expected, in order; an empty list means the export must end without a word.
    std::vector<std::pair<int16_t, std::string>> alerts;
  } cases[] = {
      {"empty found set", false, [](TableSource& s) { s.records.clear(); }, false, {}},
      {"empty found set over a file", true, [](TableSource& s) { s.records.clear(); }, false, {}},
      {"order of deleted fields", false, [](TableSource& s) { s.fields.clear(); }, false, {{410, ""}}},
      {"order of deleted fields over a file", true, [](TableSource& s) { s.fields.clear(); }, false, {{410, ""}}},
      {"order never stored", false, [](TableSource& s) { s.neverStored = true; }, false, {}},
      {"order dialog cancelled over a file", true, [](TableSource&) {}, true, {}},
  };
  for (const Case& c : cases) {
    Folder folder;
    const std::string path = folder.File("out.tab");
    if (c.existing) WriteFile(path, "original");
    TableSource source = ThreeNames();
    c.change(source);
    AlertRecorder alerts;
    CancellingDialog dialog;
    // Without a dialog the export runs unasked; only the cancel case passes one.
    ExportOutcome outcome = ExportRecords(JobFor(path), source, c.cancel ? &dialog : nullptr, alerts);
    EXPECT_FALSE(outcome.kept) << c.name;
    EXPECT_EQ(c.alerts, alerts.shown) << c.name;
    // Checks both directions: a file that was there must still be there, and one that was not must
    // not appear.
    EXPECT_EQ(c.existing, FileExists(path)) << c.name;
    if (c.existing) {
      EXPECT_EQ("original", ReadFile(path)) << c.name;
    }
    // The side file beside the target must be gone too, however the export ended.
    EXPECT_FALSE(FileExists(path + "~export")) << c.name;
  }
}

TEST(ExportDriver, SuccessReplacesAnExistingFile) {
  Folder folder;
  const std::string path = folder.File("out.tab");
  // At 33 bytes the old text is longer than the 9 bytes exported, so writing over it without
  // shortening the file would leave a tail behind.
  WriteFile(path, "original contents that are longer");
  TableSource source = ThreeNames();
  AlertRecorder alerts;
  ExportOutcome outcome = ExportRecords(JobFor(path), source, nullptr, alerts);
  EXPECT_TRUE(outcome.kept);
  EXPECT_EQ("a\r\nb\r\nc\r\n", ReadFile(path));
  EXPECT_FALSE(FileExists(path + "~export"));
}

TEST(ExportDriver, AReadOnlyFileIsReportedAndKept) {
  // Root writes files without write permission; nobody may write this one.
  Folder folder;
#ifdef _WIN32
  const bool root = false;
#else
  const bool root = geteuid() == 0;
#endif
  std::string path = "/sys/kernel/vmcoreinfo";
  if (root && !FileExists(path)) GTEST_SKIP() << "no file that root may not write";
  if (!root) {
    path = folder.File("out.tab");
    WriteFile(path, "original");
    chmod(path.c_str(), 0444);
  }
  // Read before the export, since the contents are not known in advance when the path is the
  // system's file.
  const std::string before = ReadFile(path);
  TableSource source = ThreeNames();
  AlertRecorder alerts;
  EXPECT_FALSE(ExportRecords(JobFor(path), source, nullptr, alerts).kept);
  EXPECT_EQ((std::vector<std::pair<int16_t, std::string>>{{810, ""}}), alerts.shown);
  EXPECT_EQ(before, ReadFile(path));
  EXPECT_FALSE(FileExists(path + "~export"));
}

TEST(ExportDriver, AMissingFolderIsReportedWithTheFileName) {
  Folder folder;
  TableSource source = ThreeNames();
  AlertRecorder alerts;
  EXPECT_FALSE(ExportRecords(JobFor(folder.File("no/out.tab")), source, nullptr, alerts).kept);
  // Asserted, not expected, because the next lines index the first alert.
  ASSERT_EQ(1u, alerts.shown.size());
  EXPECT_EQ(100, alerts.shown[0].first);
  EXPECT_EQ("out.tab", alerts.shown[0].second);
}

TEST(ExportDriver, AnAbortedWalkKeepsItsRowsWithTheHeaderRewritten) {
  Folder folder;
  const std::string path = folder.File("out.slk");
  TableSource source = ThreeNames();
  // The walk stops after two of the three records. Unlike a cancelled order, this keeps the file,
  // and the B record must say 2, not the 3 of the found set.
  source.abortAfter = 2;
  AlertRecorder alerts;
  ExportOutcome outcome = ExportRecords(JobFor(path, kSylkType), source, nullptr, alerts);
  EXPECT_TRUE(outcome.kept);
  EXPECT_EQ(2u, outcome.rows);
  EXPECT_EQ("ID;PTabulo Pro\r\nB;Y00000002;X1\r\nC;Y1;X1;K\"a\"\r\nC;Y2;X1;K\"b\"\r\nE\r\n", ReadFile(path));
}

// An empty repetition writes nothing at once but leaves its separator owed, paid only when a later
// filled one comes. For "a", "", "c" two are owed by the time "c" arrives, giving "a||c"; for "a",
// "b", "" the last is never paid, giving "a|b".
TEST(ExportDriver, OwedRepetitionSeparators) {
  // Per case the repetitions' values and the cell TABS writes ('|' the separator).
  struct Case {
    std::vector<std::string> repetitions;
    std::string cell;
  } cases[] = {
      {{"a", "", "c"}, "a||c"}, {{"a", "b", ""}, "a|b"}, {{"", "", "c"}, "||c"},
      {{"", "b", ""}, "|b"},    {{"", "", ""}, ""},      {{"a", "", "", "", "e"}, "a||||e"},
  };
  for (const Case& c : cases) {
    Folder folder;
    TableSource source;
    source.fields = {Field(kText, "R", int16_t(c.repetitions.size()))};
    source.records = {{{c.repetitions}, {}}};
    ExportJob job = JobFor(folder.File("out.tab"));
    job.characters.repetitionSeparator = '|';
    AlertRecorder alerts;
    ExportRecords(job, source, nullptr, alerts);
    EXPECT_EQ(c.cell + "\r\n", ReadFile(job.path)) << c.cell;
  }
}

// A sink that fails from its n-th write on.
class FailingSink : public ExportFileSink {
 public:
  explicit FailingSink(int failFrom) : failFrom_(failFrom) {}
  std::string written;
  int writes = 0;
  int16_t Write(const uint8_t* bytes, size_t length) override {
    // The failing call is counted too but stores nothing, so `failFrom` 1 fails from the first
    // write and 1000 is never reached here.
    if (++writes >= failFrom_) return kFileDiskFull;
    written.append(reinterpret_cast<const char*>(bytes), length);
    return 0;
  }
  int16_t SeekFromStart(int64_t) override { return 0; }

 private:
  int failFrom_;
};

TEST(ExportBuffer, GroupsWritesAndPassesLargeBlocksStraightOn) {
  FailingSink sink(1000);
  std::vector<int16_t> reported;
  ExportBuffer buffer(sink, [&](int16_t error) { reported.push_back(error); });
  const std::string small(4000, 's');
  const std::string large(5000, 'L');
  buffer.WriteText(small);
  EXPECT_EQ(0, sink.writes);
  buffer.WriteText("xyz");  // fits: 4,003 bytes buffered
  EXPECT_EQ(0, sink.writes);
  buffer.WriteText(std::string(100, 'y'));  // does not fit: the buffer goes first
  EXPECT_EQ(1, sink.writes);
  buffer.WriteText(large);  // the buffer, then the block itself
  EXPECT_EQ(3, sink.writes);
  buffer.Close();
  // The order matters as well as the count: the 100 buffered bytes must reach the sink before the
  // large block that bypasses the buffer.
  EXPECT_EQ(small + "xyz" + std::string(100, 'y') + large, sink.written);
  EXPECT_TRUE(reported.empty());
}

TEST(ExportBuffer, WriteErrorsAreReportedAsAFullDisk) {
  FailingSink sink(1);
  std::vector<int16_t> reported;
  ExportBuffer buffer(sink, [&](int16_t error) { reported.push_back(error); });
  buffer.WriteText(std::string(4096, 'a'));  // buffered
  buffer.WriteText("b");                      // the buffer fails; "b" goes with it
  buffer.WriteText(std::string(5000, 'c'));   // straight on, and fails
  buffer.WriteText("d");
  buffer.Close();                             // "d" fails
  // Three reports, not four: had "b" stayed in the buffer after the first failure, it would have
  // been written ahead of the 5,000 bytes and failed on its own.
  EXPECT_EQ((std::vector<int16_t>{-34, -34, -34}), reported);
  EXPECT_EQ("", sink.written);
}

TEST(ExchangeFileErrors, EachCodeItsAlertAndAFullDiskOnce) {
  struct Case {
    int16_t error;
    int16_t alert;
    std::string parameter;
  } cases[] = {
      {-120, 100, "F"}, {-43, 100, "F"}, {-37, 100, "F"}, {-35, 100, "F"}, {-108, 2, ""},  {-46, 810, ""},
      {-44, 810, ""},   {-42, 814, "F"}, {-34, 809, ""},  {-36, 300, ""},  {-1, 300, ""},
  };
  for (const Case& c : cases) {
    AlertRecorder alerts;
    // Shared by both calls below, so the second -34 finds the full disk already reported and stays
    // silent; the other codes alert both times.
    bool diskFull = false;
    ReportImportFileError(c.error, "F", alerts, &diskFull);
    ReportImportFileError(c.error, "F", alerts, &diskFull);
    std::vector<std::pair<int16_t, std::string>> once{{c.alert, c.parameter}};
    std::vector<std::pair<int16_t, std::string>> twice{{c.alert, c.parameter}, {c.alert, c.parameter}};
    EXPECT_EQ(c.error == -34 ? once : twice, alerts.shown) << c.error;
  }
  AlertRecorder alerts;
  bool diskFull = false;
  // This code is not reported at all, unlike those in the table.
  ReportImportFileError(-39, "F", alerts, &diskFull);
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
}  // namespace tabulo::exchange
