// The export's choice of file (the save dialog, or a script step's stored
// file), the script step's options (without dialog, restoring its stored
// order) and the export to a filter module's file type through selectors 400
// and 403.
#include <gtest/gtest.h>

#include "export_test_support.h"

namespace tabulo::exchange {
namespace {

using namespace testing;

constexpr uint8_t kText = 1;

TEST(ChooseExportFile, DialogScriptFileAndCancel) {
  AlertRecorder alerts;
  FileTypeCode code = kEditionType;
  std::string path;
  FileTypeCode opensOn = 0;
  auto dialog = [&](FileTypeCode* c, std::string* p) {
    opensOn = *c;
    *c = kDbfType;
    *p = "/tmp/out.dbf";
    return true;
  };
  EXPECT_TRUE(ChooseExportFile(nullptr, dialog, &code, &path, alerts));
  EXPECT_EQ(opensOn, kEditionType);
  EXPECT_EQ(code, kDbfType);
  EXPECT_EQ(path, "/tmp/out.dbf");
  EXPECT_TRUE(alerts.shown.empty());

  // A step with its file specified takes its stored file and type; no dialog.
  ExportScriptStep step;
  step.options = kExportScriptFileSpecified;
  step.storedPath = "/tmp/stored.htm";
  step.storedType = kHtmlType;
  opensOn = 0;
  EXPECT_TRUE(ChooseExportFile(&step, dialog, &code, &path, alerts));
  EXPECT_EQ(opensOn, 0u);
  EXPECT_EQ(code, kHtmlType);
  EXPECT_EQ(path, "/tmp/stored.htm");

  // Cancelled: code 1 reaches the alert function, nothing is chosen.
  step.options = kExportScriptWithoutDialog;
  path.clear();
  EXPECT_FALSE(ChooseExportFile(&step, [](FileTypeCode*, std::string*) { return false; }, &code, &path, alerts));
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].first, 1);
  EXPECT_TRUE(path.empty());
}

// An order dialog that counts its runs and answers as told.
class CountingDialog : public ExportOrderDialog {
 public:
  explicit CountingDialog(bool answer) : answer_(answer) {}
  bool Run(FileTypeCode, ExportFormatSetting*) override {
    ++runs;
    return answer_;
  }
  int runs = 0;

 private:
  bool answer_;
};

// Remembers what a restoring step put into the document.
class RestoringSource : public TableSource {
 public:
  void RestoreScriptOrder(const ExportFormatSetting& setting, const std::vector<std::string>& order) override {
    restoredSetting = setting;
    restoredOrder = order;
    fields = {Field(kText, "Name")};
  }
  ExportFormatSetting restoredSetting;
  std::vector<std::string> restoredOrder;
};

ExportOutcome RunExport(TableSource& source, ExportOrderDialog* dialog, const ExportScriptStep* step, FileTypeCode format,
                  AlertRecorder* alerts, std::string* bytes, const ExportFilterLoader& modules = {}) {
  const std::string folder = ScratchFolder();
  ExportJob job;
  job.path = folder + "/out";
  job.format = format;
  job.setting.code = format;
  job.script = step;
  job.characters = ResetExchangeCharacters(1);
  job.filterModules = modules;
  const ExportOutcome outcome = ExportRecords(job, source, dialog, *alerts);
  *bytes = ReadFile(job.path);
  RemoveFolder(folder);
  return outcome;
}

TEST(ExportScriptStep, WithoutDialogSkipsTheOrderDialogAndTheRepetitionAlert) {
  TableSource source;
  source.fields = {Field(kText, "Tags", 2)};
  source.records = {TableRecord(std::vector<std::vector<std::string>>{{"a", "b"}})};
  AlertRecorder alerts;
  std::string bytes;
  CountingDialog refusing(false);
  ExportScriptStep step;
  EXPECT_FALSE(RunExport(source, &refusing, &step, kSylkType, &alerts, &bytes).kept);  // the dialog was cancelled
  EXPECT_EQ(refusing.runs, 1);
  EXPECT_TRUE(bytes.empty());
  step.options = kExportScriptWithoutDialog;
  EXPECT_TRUE(RunExport(source, &refusing, &step, kSylkType, &alerts, &bytes).kept);
  EXPECT_EQ(refusing.runs, 1);
  // No 3901 for the second repetition; the step's report counts it.
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].first, kExportLossAlert);
}

TEST(ExportScriptStep, RestoringPutsTheStepsOrderAndSettingFirst) {
  RestoringSource source;
  source.records = {TableRecord({{"Ann"}})};
  ExportScriptStep step;
  step.options = kExportScriptRestoreOrder | kExportScriptWithoutDialog;
  step.storedSetting.characterSet = kExportDos437;
  step.storedSetting.code = kComsType;
  step.storedOrder = {std::string("\0\x02\x01\x05", 4)};
  AlertRecorder alerts;
  std::string bytes;
  EXPECT_TRUE(RunExport(source, nullptr, &step, kTabsType, &alerts, &bytes).kept);
  EXPECT_EQ(source.restoredOrder, step.storedOrder);
  EXPECT_EQ(source.restoredSetting.characterSet, kExportDos437);
  EXPECT_EQ(bytes, "Ann\r\n");  // the chosen format stays
}

// A filter module that records its calls and may refuse the open.
class RecordingModule : public ExportFilterModule {
 public:
  RecordingModule(std::vector<std::string>* log, int16_t openError) : log_(log), openError_(openError) {}
  ~RecordingModule() override { log_->push_back("unloaded"); }
  void Call(int16_t selector, ExportFilterCall* call) override {
    log_->push_back(std::to_string(selector) + (call->path.empty() ? "" : " " + call->path.substr(call->path.rfind('/'))));
    if (selector == kFilterOpenExportSelector) {
      counter_ = call->recordCounter;
      if (openError_ != 0) {
        call->result = 1;
        call->fileError = openError_;
      }
    } else if (counter_ != nullptr) {
      log_->push_back("records " + std::to_string(*counter_));
    }
  }

 private:
  std::vector<std::string>* log_;
  int16_t openError_;
  uint32_t* counter_ = nullptr;
};

TEST(ExportFilterModules, OpenedAndClosedThroughSelectors400And403) {
  const FileTypeCode workbook = MakeFileTypeCode("XLS ");
  TableSource source;
  source.fields = {Field(kText, "Name")};
  source.records = {TableRecord({{"Ann"}}), TableRecord({{"Bob"}})};
  std::vector<std::string> log;
  auto loader = [&](uint32_t type) -> std::unique_ptr<ExportFilterModule> {
    log.push_back("load " + FileTypeText(type));
    return std::make_unique<RecordingModule>(&log, 0);
  };
  AlertRecorder alerts;
  std::string bytes;
  ExportOutcome outcome = RunExport(source, nullptr, nullptr, workbook, &alerts, &bytes, loader);
  EXPECT_TRUE(outcome.kept);
  EXPECT_EQ(outcome.rows, 2u);
  EXPECT_TRUE(bytes.empty());  // the walk writes nothing of its own
  EXPECT_EQ(log, (std::vector<std::string>{"load XLS ", "400 /out", "403", "records 2", "unloaded"}));

  // A refused open is reported as a file error; the module is unloaded.
  log.clear();
  auto refusing = [&](uint32_t) -> std::unique_ptr<ExportFilterModule> {
    return std::make_unique<RecordingModule>(&log, -46);
  };
  EXPECT_FALSE(RunExport(source, nullptr, nullptr, workbook, &alerts, &bytes, refusing).kept);
  EXPECT_EQ(log, (std::vector<std::string>{"400 /out", "unloaded"}));
  ASSERT_FALSE(alerts.shown.empty());
  EXPECT_EQ(alerts.shown.back().first, 810);

  // No module for the type: alert 711.
  EXPECT_FALSE(RunExport(source, nullptr, nullptr, workbook, &alerts, &bytes).kept);
  EXPECT_EQ(alerts.shown.back().first, 711);
}

}  // namespace
}  // namespace tabulo::exchange
