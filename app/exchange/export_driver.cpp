// The walk of an export and the rows it writes.
#include "export_driver.h"

#include <algorithm>

#include "character_code_points.h"
#include "core/calendar.h"
#include "export_output.h"

namespace tabulo::exchange {
namespace {

constexpr int16_t kNoFieldToExportAlert = 410;
constexpr int16_t kFirstRepetitionOnlyAlert = 3901;
constexpr int16_t kRecordTooLongAlert = 3904;

ExportDate TodayOf(const ExportJob& job) {
  if (job.today.year != 0) return job.today;
  const calendar::LocalTime now = calendar::LocalNow();
  ExportDate today;
  today.year = int16_t(now.year);
  today.month = uint8_t(now.month);
  today.day = uint8_t(now.day);
  return today;
}

class ExportRun {
 public:
  ExportRun(const ExportJob& job, ExportSource& source, ExportBuffer& buffer, std::vector<ExportFieldSpec> fields,
            int16_t groupByLevel, int relationCount, bool* diskFull, ExchangeAlerts& alerts,
            NewDatabaseTarget* newDatabase, uint32_t* recordNumber)
      : job_(job),
        alerts_(alerts),
        source_(source),
        fields_(std::move(fields)),
        groupByLevel_(groupByLevel),
        relationCount_(relationCount),
        diskFull_(diskFull),
        recordNumber_(recordNumber),
        writer_(FormatOf(job), job.characters, job.setting.formatFlag, buffer, facts_) {
    // Field names go out in the output character set, like values.
    for (const ExportFieldSpec& field : fields_) {
      facts_.push_back(field.facts);
      if (job.setting.formatFlag) facts_.back().layoutStyle = source_.LayoutStyle(int(facts_.size() - 1));
      facts_.back().summary = field.storageKind == kSummaryStorageKind;
      facts_.back().storageKind = field.storageKind;
      facts_.back().repetitions = field.repetitions;
      if (!ConvertsCharacters(job)) continue;
      ConvertToOutputCharacters(&facts_.back().qualifiedName, job.setting.characterSet);
      ConvertToOutputCharacters(&facts_.back().ownName, job.setting.characterSet);
    }
    writer_.SetNewDatabase(newDatabase, job.summaryByText);
  }

  const ExportLosses& losses() { return writer_.losses(); }

  // Header, the walk, trailer and header rewrite; the rows written.
  uint32_t Run(uint32_t* recordsWalked) {
    const uint32_t recordCount = source_.RecordCount();
    ExportHeaderFacts header;
    header.recordCount = recordCount;
    header.documentName = job_.documentName;
    if (ConvertsCharacters(job_)) ConvertToOutputCharacters(&header.documentName, job_.setting.characterSet);
    header.today = TodayOf(job_);
    if (writer_.MeasuresFirst()) Measure(recordCount);
    writer_.WriteHeader(header);
    uint32_t position = 1;
    for (; position <= recordCount; ++position) {
      *recordNumber_ = position;
      source_.Progress(kExportProgressMessage, position - 1, recordCount);
      if (source_.AbortRequested() || !source_.MoveToRecord(position)) break;
      if (!WriteRecord()) {
        // The format holds no more rows: this record and those after it
        // are left out.
        writer_.losses().RecordsLeftOut(recordCount - position + 1);
        ++position;
        break;
      }
    }
    *recordsWalked = position - 1;
    writer_.WriteTrailer();
    if (rows_ != recordCount) writer_.RewriteHeader(rows_);
    return rows_;
  }

 private:
  static FileTypeCode FormatOf(const ExportJob& job) {
    return job.format == kEditionType ? kTabsType : job.format;
  }
  // HTML escapes the stored characters itself; a new database keeps them.
  static bool ConvertsCharacters(const ExportJob& job) {
    return FormatOf(job) != kHtmlType && FormatOf(job) != kOwnFormatType;
  }

  // The measuring walk: every record (group-by skips none) and its further
  // related rows; then the fields the format cannot hold are dropped.
  void Measure(uint32_t recordCount) {
    measuring_ = true;
    writer_.StartMeasuring();
    for (uint32_t position = 1; position <= recordCount; ++position) {
      source_.Progress(kMeasuringProgressMessage, position - 1, recordCount);
      if (!source_.MoveToRecord(position)) break;
      const int16_t groupLevel = groupByLevel_ > 0 ? source_.GroupLevel() : 0;
      ForEachRow([&](uint32_t row, const std::vector<uint32_t>& relatedCounts) {
        for (size_t field = 0; field < fields_.size(); ++field)
          writer_.Measure(int(field), OutputValue(int(field), 1, groupLevel, row, relatedCounts));
        return true;
      });
    }
    measuring_ = false;
    const size_t kept = writer_.FinishMeasuring();
    if (kept < fields_.size()) {
      alerts_.Alert(kRecordTooLongAlert, std::string());
      fields_.resize(kept);
      facts_.resize(kept);
    }
  }

  // Calls `row` for the record's first row and its further related rows
  // (group-by opens no related records); false stops.
  template <typename RowAction>
  bool ForEachRow(RowAction row) {
    std::vector<uint32_t> relatedCounts(size_t(relationCount_), 0);
    uint32_t mostRelated = 0;
    if (groupByLevel_ == 0) {
      for (int relation = 0; relation < relationCount_; ++relation) {
        relatedCounts[size_t(relation)] = source_.OpenRelated(relation);
        mostRelated = std::max(mostRelated, relatedCounts[size_t(relation)]);
      }
    }
    bool goOn = row(1, relatedCounts);
    for (uint32_t next = 2; goOn && next <= mostRelated; ++next) {
      for (int relation = 0; relation < relationCount_; ++relation)
        if (relatedCounts[size_t(relation)] >= next) source_.MoveRelatedOn(relation);
      goOn = row(next, relatedCounts);
    }
    if (relationCount_ > 0 && groupByLevel_ == 0) source_.CloseRelated();
    return goOn;
  }

  // False stops the walk.
  bool WriteRecord() {
    int16_t groupLevel = 0;
    if (groupByLevel_ > 0) {
      groupLevel = source_.GroupLevel();
      if (groupLevel > groupByLevel_) return true;
    }
    if (*diskFull_) return true;
    return ForEachRow([&](uint32_t row, const std::vector<uint32_t>& relatedCounts) {
      return WriteRow(groupLevel, row, relatedCounts);
    });
  }

  // A value as the format receives it: cut for the formats of short values,
  // in the output character set (HTML escapes the stored characters itself).
  // What is cut or has no equal in the character set counts as lost (on
  // the writing walk).
  std::string OutputValue(int field, int repetition, int16_t groupLevel, uint32_t relatedRow,
                          const std::vector<uint32_t>& relatedCounts) {
    ExportLosses& losses = writer_.losses();
    if (!measuring_) losses.BeginValue();
    std::string value = ValueOf(field, repetition, groupLevel, relatedRow, relatedCounts);
    if (value.empty()) return value;
    // Formatted by the layout; the worksheet turns the format into cell formats itself.
    const std::string& style = facts_[size_t(field)].layoutStyle;
    if (!style.empty() && FormatOf(job_) != kWksType) value = source_.FormatByStyle(field, style, value);
    if (value.empty()) return value;
    if (HasShortValues(FormatOf(job_)) && value.size() > 255) {
      value.resize(255);
      if (!measuring_) losses.Cut(field);
    }
    if (ConvertsCharacters(job_)) {
      const std::string stored = measuring_ ? std::string() : value;
      ConvertToOutputCharacters(&value, job_.setting.characterSet);
      if (!measuring_) losses.CharactersReplaced(CountReplacedCharacters(stored, value, job_.setting.characterSet));
    }
    return value;
  }

  bool WriteRow(int16_t groupLevel, uint32_t relatedRow, const std::vector<uint32_t>& relatedCounts) {
    ++rows_;
    writer_.BeginRow();
    for (size_t field = 0; field < fields_.size(); ++field) {
      const ExportFieldSpec& spec = fields_[field];
      if (field > 0) writer_.FieldSeparator();
      writer_.BeginField(int(field));
      int lastWritten = 0;
      for (int repetition = 1; repetition <= spec.repetitions; ++repetition) {
        const std::string value = OutputValue(int(field), repetition, groupLevel, relatedRow, relatedCounts);
        if (value.empty()) continue;
        // Separators owed for the empty repetitions before this one.
        const int owed = lastWritten == 0 ? repetition - 1 : repetition - lastWritten;
        for (int separator = 0; separator < owed; ++separator) writer_.RepetitionSeparator(int(field));
        lastWritten = repetition;
        if (!writer_.WriteValue(int(field), value, repetition)) {
          --rows_;  // the row that met the limit is not written
          return false;
        }
      }
      writer_.EndField(int(field));
    }
    writer_.EndRow();
    return true;
  }

  // `GetExportValue`: what a field gives on this row.
  std::string ValueOf(int field, int repetition, int16_t groupLevel, uint32_t relatedRow,
                      const std::vector<uint32_t>& relatedCounts) {
    const ExportFieldSpec& spec = fields_[size_t(field)];
    if (relatedRow > 1) {
      if (spec.relation < 0 || relatedCounts[size_t(spec.relation)] < relatedRow) return std::string();
    }
    if (groupByLevel_ > 0) {
      if (spec.storageKind == kSummaryStorageKind) {
        if (spec.breakLevel < groupLevel) return std::string();
        return source_.SummaryValue(field, spec.breakLevel);
      }
      if (spec.sortLevel >= 1 && spec.sortLevel < groupLevel) return std::string();
    }
    return source_.FieldValue(field, repetition);
  }

  const ExportJob& job_;
  ExchangeAlerts& alerts_;
  ExportSource& source_;
  std::vector<ExportFieldSpec> fields_;
  std::vector<ExportFieldFacts> facts_;
  int16_t groupByLevel_;
  int relationCount_;
  bool* diskFull_;
  uint32_t* recordNumber_;  // the walk's record number, as a filter module reads it
  ExportFormatWriter writer_;
  uint32_t rows_ = 0;
  bool measuring_ = false;  // the measuring walk before a DBF header
};

}  // namespace

ExportOutcome ExportRecords(const ExportJob& job, ExportSource& source, ExportOrderDialog* orderDialog,
                            ExchangeAlerts& alerts) {
  ExportOutcome outcome;
  bool diskFull = false;
  auto report = [&](int16_t error) { ReportImportFileError(error, job.displayName, alerts, &diskFull); };
  const uint16_t scriptOptions = job.script != nullptr ? job.script->options : 0;
  const bool withoutDialog = job.withoutDialog || (scriptOptions & kExportScriptWithoutDialog) != 0;
  uint32_t recordNumber = 0;

  // The output: a file, a new database file for "QVPR", or the filter
  // module of any other type.
  ExportOutputFile output;
  std::unique_ptr<NewDatabaseTarget> newDatabase;
  std::unique_ptr<ExportFilterModule> module;
  if (job.format == kOwnFormatType) {
    if (!job.newDatabase) {
      alerts.Alert(kFormatNotWrittenAlert, std::string());
      return outcome;
    }
    newDatabase = job.newDatabase(job.path);
    if (!newDatabase) return outcome;
  } else if (!IsWrittenFormat(job.format == kEditionType ? kTabsType : job.format)) {
    if (job.filterModules) module = job.filterModules(job.format);
    if (!module) {
      alerts.Alert(kFormatNotWrittenAlert, std::string());
      return outcome;
    }
    ExportFilterCall call;
    call.recordCounter = &recordNumber;
    call.path = job.path;
    module->Call(kFilterOpenExportSelector, &call);
    if (call.result != 0) {
      report(call.fileError);
      return outcome;
    }
  } else if (int16_t error = output.Open(job.path)) {
    report(error);
    return outcome;
  }
  // Closing a new database keeps or deletes it; a module closes its file.
  auto closeOthers = [&](bool keep) {
    if (newDatabase) newDatabase->Close(keep);
    if (module) {
      ExportFilterCall call;
      module->Call(kFilterCloseExportSelector, &call);
      module.reset();
    }
  };
  auto failed = [&] {
    closeOthers(false);
    return outcome;
  };
  ExportFormatSetting setting = job.setting;
  if (job.script != nullptr && (scriptOptions & kExportScriptRestoreOrder) != 0) {
    source.RestoreScriptOrder(job.script->storedSetting, job.script->storedOrder);
    setting = job.script->storedSetting;
    setting.code = job.setting.code;
  }
  if (orderDialog != nullptr && !withoutDialog && !orderDialog->Run(job.format, &setting)) return failed();
  ExportJob confirmed = job;
  confirmed.setting = setting;
  if (job.format == kDifType || job.format == kSylkType || job.format == kDbfType) confirmed.setting.formatFlag = false;
  // DBF tables carry DOS characters; the order dialog offers no other choice.
  if (job.format == kDbfType) confirmed.setting.characterSet = kExportDos850;
  // Worksheet readers read labels as DOS code page 437, as the order dialog
  // sets it, whether or not the dialog ran.
  if (job.format == kWksType) confirmed.setting.characterSet = kExportDos437;

  std::vector<ExportFieldSpec> fields;
  int16_t groupByLevel = 0;
  int relationCount = 0;
  if (source.LoadFields(&fields, &groupByLevel, &relationCount) == ExportOrderState::kNeverStored) return failed();
  if (fields.empty()) {
    alerts.Alert(kNoFieldToExportAlert, std::string());
    return failed();
  }
  const bool repeating = std::any_of(fields.begin(), fields.end(),
                                     [](const ExportFieldSpec& field) { return field.repetitions > 1; });
  if (repeating && !withoutDialog && (job.format == kSylkType || job.format == kDbfType || job.format == kWksType))
    alerts.Alert(kFirstRepetitionOnlyAlert, std::string());

  ExportBuffer buffer(output, report);
  ExportRun run(confirmed, source, buffer, std::move(fields), groupByLevel, relationCount, &diskFull, alerts,
                newDatabase.get(), &recordNumber);
  outcome.rows = run.Run(&outcome.records);
  outcome.losses = run.losses();
  const bool keep = outcome.rows > 0 && !diskFull;
  // One alert at the end of a kept export tells what the format could not hold.
  auto reportLosses = [&] {
    if (outcome.kept && outcome.losses.Any()) alerts.Alert(kExportLossAlert, LossReportText(outcome.losses));
    return outcome;
  };
  if (newDatabase || module) {
    closeOthers(keep);
    outcome.kept = keep;
    return reportLosses();
  }
  buffer.Close();
  if (int16_t error = output.Close(keep)) {
    report(error);
    return outcome;
  }
  outcome.kept = keep;
  return reportLosses();
}

}  // namespace tabulo::exchange
