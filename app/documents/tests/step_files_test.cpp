// Save a Copy As and Recover performed by a script step: when the run state
// names a file and asks for no dialog, the step's stored reference gives the
// file (the damaged one looked for everywhere, the copy's place where its
// folder is), a step without dialog takes the recovered file's proposal, and,
// in the system's own file places, a copy and a recovery made from the run
// state alone, without a window, give files that pass the structural check
// and hold the document's records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "editing_fixture.h"
#include "key_listing.h"
#include "key_schema.h"
#include "save_copy.h"
#include "step_files.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "table_volumes.h"
#include "tree/tree_checker.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tabulo::documents {
namespace {

using namespace tabulo::core;

// The run state of a step that names a file of the document and asks for no dialog.
shell::ScriptErrorState NamingStep(DocRecord* document, const uint8_t* key, uint32_t options) {
  shell::ScriptErrorState script;
  script.scriptRunning = true;
  script.stepOptions = options;
  script.runningDocument = document;
  for (int i = 0; key != nullptr && i <= key[0] && i < 6; ++i) script.stepFileRef[i] = key[i];
  return script;
}

TEST(StepRunState, AFileIsNamedOnlyByARunningStepThatSaysSo) {
  DocRecord document{};
  const uint8_t key[] = {1, 7};
  struct Case {
    const char* what;
    bool running;
    uint32_t options;
    bool document, key;
    bool names, withoutDialog;
  };
  const Case cases[] = {
      {"step names its file, no dialog", true, 0x28, true, true, true, true},
      {"step names its file, dialogs", true, 0x08, true, true, true, false},
      {"no script runs", false, 0x28, true, true, false, false},
      {"option says no file", true, 0x20, true, true, false, true},
      {"no running document", true, 0x28, false, true, false, true},
      {"no reference", true, 0x28, true, false, false, true},
  };
  for (const Case& c : cases) {
    shell::ScriptErrorState script = NamingStep(c.document ? &document : nullptr, c.key ? key : nullptr, c.options);
    script.scriptRunning = c.running;
    EXPECT_EQ(StepFileReference(script) != nullptr, c.names) << c.what;
    EXPECT_EQ(StepWithoutDialog(script), c.withoutDialog) << c.what;
  }
}

TEST(StepRunState, TheProposalIsTakenUnlessItIsTheDamagedFileOrOpen) {
  struct Case {
    const char* proposal;
    bool open;
    int16_t error;
  };
  const Case cases[] = {
      {"C:\\A\\Big Recovered.TQ5", false, 0},
      {"C:\\A\\big.tq5", false, kRecoveredIsDamagedFile},
      {"C:\\A\\Big Recovered.TQ5", true, kRecoveredIsOpenDocument},
      {"C:\\A\\BIG.TQ5", true, kRecoveredIsDamagedFile},
  };
  for (const Case& c : cases) EXPECT_EQ(StepProposalError(c.proposal, "C:\\A\\Big.TQ5", c.open), c.error) << c.proposal;
}

class StepFiles : public testing::EditingTest {
 protected:
  ReferringFile From(const std::string& path) { return ReferringFile{&doc_, path}; }
  void Store(const std::string& referring, const std::string& target, uint8_t* key, ReferenceVolumes& volumes) {
    const size_t slash = target.rfind('\\');
    std::string folder = target.substr(0, slash + 1);
    std::memset(key, 0, 6);
    ASSERT_TRUE(StoreFileRef(From(referring), &folder, target.substr(slash + 1), volumes, key)) << target;
  }
};

// A table of files on a labelled drive: the reference of a step is stored
// from C:\A\R.TQ5; then the files are where each case puts them.
TEST_F(StepFiles, TheStepsReferenceGivesTheDamagedFileOrTheCopysPlace) {
  TableVolumes volumes;
  volumes.labels = {{'C', "DISK"}};
  const std::string referring = "C:\\A\\R.TQ5";
  volumes.files = {referring, "C:\\A\\B\\F.TQ5"};
  uint8_t key[6];
  Store(referring, "C:\\A\\B\\F.TQ5", key, volumes);
  struct Case {
    const char* what;
    std::vector<std::string> files;  // besides the referring file
    StepFileUse use;
    bool given;
    const char* path;
  };
  const Case cases[] = {
      {"damaged file in place", {"C:\\A\\B\\F.TQ5"}, StepFileUse::kDamagedFile, true, "C:\\A\\B\\F.TQ5"},
      {"damaged file beside the document", {"C:\\A\\F.TQ5"}, StepFileUse::kDamagedFile, true, "C:\\A\\F.TQ5"},
      {"damaged file nowhere: named beside the document", {"C:\\A\\B\\"}, StepFileUse::kDamagedFile, true,
       "C:\\A\\F.TQ5"},
      {"copy into its folder", {"C:\\A\\B\\"}, StepFileUse::kCopy, true, "C:\\A\\B\\F.TQ5"},
      {"copy over the file there", {"C:\\A\\B\\F.TQ5"}, StepFileUse::kCopy, true, "C:\\A\\B\\F.TQ5"},
  };
  for (const Case& c : cases) {
    volumes.files = {referring};
    volumes.files.insert(c.files.begin(), c.files.end());
    const shell::ScriptErrorState script = NamingStep(&doc_, key, kStepNamesFile | kStepWithoutDialog);
    std::string path;
    EXPECT_EQ(StepFilePath(From(referring), script, c.use, volumes, {}, &path), c.given) << c.what;
    EXPECT_EQ(path, c.given ? c.path : "") << c.what;
  }
  // No step names a file, or its reference is gone: the dialog asks.
  std::string path;
  EXPECT_FALSE(StepFilePath(From(referring), NamingStep(&doc_, key, kStepWithoutDialog), StepFileUse::kCopy,
                            volumes, {}, &path));
  const uint8_t gone[] = {1, 99};
  EXPECT_FALSE(StepFilePath(From(referring), NamingStep(&doc_, gone, kStepNamesFile), StepFileUse::kDamagedFile,
                            volumes, {}, &path));
  EXPECT_TRUE(path.empty());
}

#ifdef _WIN32
// The system's own files, on drives whose labels are not asked.
class SystemVolumes : public ReferenceVolumes {
 public:
  std::vector<char> Drives() override { return {}; }
  bool Label(const std::string&, std::string*, bool*) override { return false; }
  bool FileExists(const std::string& path) override {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
};

class GoingOn : public RecoveryProgress {
 public:
  void Step(RecoveryStep, int32_t) override {}
  bool GoOn() override { return true; }
};

// Windows the test's thread owns.
int ThreadWindows() {
  int count = 0;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(), [](HWND, LPARAM counted) { return ++*reinterpret_cast<int*>(counted), TRUE; },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

class StepRuns : public StepFiles {
 protected:
  // Three records of two values each in the document's file.
  void PutRecords() {
    const uint8_t records[] = {2, 1, 5};
    for (uint8_t record = 1; record <= 3; ++record) {
      const uint8_t id[] = {2, 1, record};
      int16_t parent = 0, node = 0;
      StoreNewCursor(&parent);
      StoreNewCursor(&node);
      ASSERT_TRUE(StoreDescendOrMake(file_, records, parent));
      ASSERT_TRUE(StoreDescendOrMake(parent, id, node));
      for (uint8_t field : {1, 2}) {
        const std::string text = "value " + std::to_string(record * 10 + field);
        std::vector<uint8_t> value(1, uint8_t(text.size()));
        value.insert(value.end(), text.begin(), text.end());
        const uint8_t key[] = {2, 1, field};
        ASSERT_EQ(StorePut(node, key, value.data()), 0);
      }
      StoreFreeCursor(node);
      StoreFreeCursor(parent);
    }
    ASSERT_EQ(StoreFlushAll(), 0);
  }
  // The records' lines of a key listing; the records' serial counter, which
  // a recovery sets from the last record, apart in `counter`.
  static std::string Records(const std::string& keys, std::string* counter = nullptr) {
    std::string out, line;
    for (char c : keys) {
      line += c;
      if (c != '\n') continue;
      if (line.rfind("[5][0] = ", 0) == 0) {
        if (counter != nullptr) *counter = line;
      } else if (line.rfind("[5]", 0) == 0) {
        out += line;
      }
      line.clear();
    }
    return out;
  }
  // The file's structural check (empty when sound) and its records.
  std::string Checked(const std::string& name, std::string* records, std::string* counter = nullptr) {
    int16_t slot = OpenFile(name, true);
    std::string problem = engine::CheckTree(&blocks_.back());
    *records = Records(ListKeys(slot), counter);
    EXPECT_EQ(StoreCloseFile(slot), 0);
    StoreFreeCursor(slot);
    return problem;
  }
};

TEST_F(StepRuns, ACopyAndARecoveryRunFromTheStepWithoutAWindow) {
  PutRecords();
  const std::string referring = folder_.PathOf("records.TQ5");
  const std::string original = Records(ListKeys(file_));
  // Record 3's second value, "value 32".
  ASSERT_NE(original.find("[5][3][2] = 76616C7565203332\n"), std::string::npos) << original;
  SystemVolumes volumes;
  const int windowsBefore = ThreadWindows();

  // The copy: the step names "Step Copy.TQ5" beside the document, kind 1.
  uint8_t key[6];
  Store(referring, folder_.PathOf("Step Copy.TQ5"), key, volumes);
  shell::ScriptErrorState script = NamingStep(&doc_, key, kStepNamesFile | kStepWithoutDialog);
  script.stepCopyKind = kCopyRebuilt;
  std::string copyPath;
  ASSERT_TRUE(StepFilePath(From(referring), script, StepFileUse::kCopy, volumes, {}, &copyPath));
  EXPECT_EQ(copyPath, folder_.PathOf("Step Copy.TQ5"));
  QVFS copy = folder_.Spec("Step Copy.TQ5");
  CopyOutcome made = MakeCopy(CopySource{file_, true, 0}, script.stepCopyKind, &copy, [] { return true; });
  ASSERT_TRUE(made.completed) << made.error;
  std::string records;
  EXPECT_EQ(Checked("Step Copy.TQ5", &records), "");
  EXPECT_EQ(records, original);

  // The recovery: the step names the copy as the damaged file and takes
  // the proposal, "Step Copy Recovered.TQ5", at once.
  Store(referring, copyPath, key, volumes);
  script = NamingStep(&doc_, key, kStepNamesFile | kStepWithoutDialog);
  std::string damagedPath;
  ASSERT_TRUE(StepFilePath(From(referring), script, StepFileUse::kDamagedFile, volumes, {}, &damagedPath));
  EXPECT_EQ(damagedPath, copyPath);
  const std::string proposal = folder_.PathOf("Step Copy Recovered.TQ5");
  ASSERT_TRUE(StepWithoutDialog(script));
  ASSERT_EQ(StepProposalError(proposal, damagedPath, false), 0);
  QVFS damaged = folder_.Spec("Step Copy.TQ5"), rebuilt = folder_.Spec("Step Copy Recovered.TQ5");
  ProgressHandle progress = nullptr;
  RecoveryOutcome outcome = RecoverDamagedFile(&damaged, &rebuilt, RecoveryDefaults{"v", "Layout", "Field", "", 0, {}},
                                               &progress, [](ProgressHandle) { return std::make_unique<GoingOn>(); });
  ASSERT_EQ(outcome.result, 0);
  EXPECT_FALSE(outcome.stopped());
  EXPECT_GT(outcome.report.blocks, 0);
  std::string counter;
  EXPECT_EQ(Checked("Step Copy Recovered.TQ5", &records, &counter), "");
  EXPECT_EQ(records, original);
  EXPECT_EQ(counter, "[5][0] = 0103\n");
  EXPECT_EQ(ThreadWindows(), windowsBefore) << "a window was made while the step ran";
}
#endif

}  // namespace
}  // namespace tabulo::documents
