// The export into a new database file, run through the driver into a
// recording target: the names, kinds, types and repetitions of the new
// fields, taken names numbered at their end, one record per output row with
// its values in their repetitions, and the new file dropped when the export
// fails.
#include <gtest/gtest.h>

#include <set>

#include "export_test_support.h"
#include "new_database_export.h"

namespace tabulo::exchange {
namespace {

using namespace testing;

// These codes reach the expected log lines as plain numbers: a kNumber field is logged as "type
// 2", a kContainer one as "type 5".
constexpr uint8_t kText = 1;
constexpr uint8_t kNumber = 2;
constexpr uint8_t kContainer = 5;

// Records what the export does to the new file, as lines.
class RecordingTarget : public NewDatabaseTarget {
 public:
  // The log is borrowed and must outlive the target: the tests read it after the export has
  // returned.
  explicit RecordingTarget(std::vector<std::string>* log) : log_(log) {}
  // Accepted without a log line, so the expected logs say nothing about this call.
  bool CommitFieldDefs() override { return true; }
  // A taken name is reported before a badly formed one. The two codes must stay distinct: the
  // fields test expects "Orders:Total" to be created despite its colon, while a repeat of it is
  // numbered.
  int16_t ValidateFieldName(const std::string& name) override {
    if (names_.count(name)) return 3054;
    return name.find(':') != std::string::npos ? kFieldNameFormCode : 0;
  }
  // The index is the count of distinct names less one, so it is right only while each created name
  // is new; a duplicate would repeat the last index. StoreValue logs this index before the slash.
  int CreateField(const NewFieldDefinition& d) override {
    names_.insert(d.name);
    log_->push_back("field " + d.name + " kind " + std::to_string(d.storageKind) + " type " +
                    std::to_string(d.dataType) + " reps " + std::to_string(d.repetitions));
    return int(names_.size()) - 1;
  }
  void ApplyFieldDefChanges() override { log_->push_back("apply"); }
  void NewRecord(bool commitPrevious) override { log_->push_back(commitPrevious ? "commit, new" : "new"); }
  void StoreValue(int field, int repetition, const std::string& value) override {
    log_->push_back(std::to_string(field) + "/" + std::to_string(repetition) + "=" + value);
  }
  void EndRecord() override { log_->push_back("end"); }
  void Close(bool keep) override { log_->push_back(keep ? "keep" : "delete"); }

 private:
  std::vector<std::string>* log_;
  std::set<std::string> names_;
};

ExportOutcome ExportToNewDatabase(TableSource& source, AlertRecorder* alerts, std::vector<std::string>* log) {
  ExportJob job;
  job.path = "/nonexistent/New.TQ5";
  job.format = kOwnFormatType;
  job.setting.characterSet = kExportDos850;  // a new database keeps the stored characters
  job.summaryByText = " by ";
  // "create" is logged before the target exists, so it comes ahead of whatever the target records.
  // The lambda copies the pointer, not the log, so all lines land in the caller's vector.
  job.newDatabase = [log](const std::string& path) -> std::unique_ptr<NewDatabaseTarget> {
    log->push_back("create " + path);
    return std::make_unique<RecordingTarget>(log);
  };
  return ExportRecords(job, source, nullptr, *alerts);
}

// Only the first "::" becomes ":", and a summary's group field keeps its own. A number overwrites
// the name's last characters instead of lengthening it: 12 turns "Name" into "Na12", while 100 is
// longer than "ab" and replaces it whole.
TEST(NewDatabaseExport, FieldNames) {
  EXPECT_EQ(NewFieldName("Orders::Total", " by ", ""), "Orders:Total");
  EXPECT_EQ(NewFieldName("A::B::C", " by ", ""), "A:B::C");
  EXPECT_EQ(NewFieldName("Total", " by ", "Orders::Region"), "Total by Orders::Region");
  EXPECT_EQ(NewFieldName(std::string(70, 'x'), " by ", ""), std::string(60, 'x'));
  EXPECT_EQ(NumberedFieldName("Orders:Total", 1), "Orders:Tota1");
  EXPECT_EQ(NumberedFieldName("Name", 12), "Na12");
  EXPECT_EQ(NumberedFieldName("ab", 100), "100");
}

TEST(NewDatabaseExport, FieldsAndRecords) {
  TableSource source;
  ExportFieldSpec global = Field(kText, "Note");
  global.storageKind = kGlobalStorageKind;
  ExportFieldSpec summary = Field(kNumber, "Sum");
  summary.storageKind = 3;
  // "Orders::Total" turns into "Orders:Total", which the field before it has already taken, so it
  // ends up as "Orders:Tota1".
  source.fields = {Field(kText, "Name"), Field(kNumber, "Orders:Total"), Field(kNumber, "Orders::Total", 1, 0),
                   Field(kText, "Tags", 4), global, summary, Field(kContainer, "Photo")};
  source.relations = 1;
  // The two related rows make two output rows: the first carries the record's own values beside
  // 10, the second holds only 20. With Bo's single row that gives the 3 rows expected below.
  TableRecord first({{"Ada\xe9"}, {"1"}, {""}, {"a", "", "c", "d"}, {"g"}, {"9"}, {"PICT"}},
                    {{{"", "", "10", "", "", "", ""}, {"", "", "20", "", "", "", ""}}});
  TableRecord second({{"Bo"}, {""}, {""}, {""}, {"g"}, {"9"}, {""}});
  source.records = {first, second};
  AlertRecorder alerts;
  std::vector<std::string> log;
  const ExportOutcome outcome = ExportToNewDatabase(source, &alerts, &log);
  EXPECT_TRUE(outcome.kept);
  EXPECT_EQ(outcome.rows, 3u);
  EXPECT_TRUE(alerts.shown.empty());
  // Fields are applied once, before the first record. Empty values are not stored, yet repetitions
  // keep their numbers: Tags goes from 3/1 to 3/3. Global Note keeps kind 5, while the summary
  // becomes an ordinary field of kind 1.
  const std::vector<std::string> expected = {
      "create /nonexistent/New.TQ5",
      "field Name kind 1 type 1 reps 1",
      "field Orders:Total kind 1 type 2 reps 1",
      "field Orders:Tota1 kind 1 type 2 reps 1",
      "field Tags kind 1 type 1 reps 4",
      "field Note kind 5 type 1 reps 1",
      "field Sum kind 1 type 2 reps 1",
      "field Photo kind 1 type 5 reps 1",
      "apply",
      "new", "0/1=Ada\xe9", "1/1=1", "2/1=10", "3/1=a", "3/3=c", "3/4=d", "4/1=g", "5/1=9", "6/1=PICT", "end",
      "commit, new", "2/1=20", "end",
      "commit, new", "0/1=Bo", "4/1=g", "5/1=9", "end",
      "keep"};
  EXPECT_EQ(log, expected);
}

TEST(NewDatabaseExport, FailedExportDeletesTheNewFile) {
  TableSource source;
  source.fields = {Field(kText, "Name")};
  AlertRecorder alerts;
  std::vector<std::string> log;
  EXPECT_FALSE(ExportToNewDatabase(source, &alerts, &log).kept);  // an empty found set
  EXPECT_EQ(log.back(), "delete");
  // The log is emptied so that the exact comparison below sees the second run alone; the alerts
  // keep accumulating, hence the look at the last one.
  log.clear();
  source.fields.clear();
  source.records = {TableRecord({{"x"}})};
  EXPECT_FALSE(ExportToNewDatabase(source, &alerts, &log).kept);  // nothing to export
  EXPECT_EQ(log, (std::vector<std::string>{"create /nonexistent/New.TQ5", "delete"}));
  EXPECT_EQ(alerts.shown.back().first, 410);
}

TEST(NewDatabaseExport, WithoutANewFileTheFormatIsRefused) {
  TableSource source;
  source.fields = {Field(kText, "Name")};
  source.records = {TableRecord({{"x"}})};
  AlertRecorder alerts;
  EXPECT_EQ(Export(source, kOwnFormatType, &alerts), "");
  // Stops the test here if no alert was shown, since the next line reads the first element.
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].first, 711);
}

}  // namespace
}  // namespace tabulo::exchange
