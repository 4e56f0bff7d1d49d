// The walk of an export and the rows it writes.
#include "export_driver.h"

#include <algorithm>

#include "export_output.h"

namespace tabulo::exchange {
namespace {

constexpr int16_t kNoFieldToExportAlert = 410;
constexpr int16_t kFirstRepetitionOnlyAlert = 3901;

class ExportRun {
 public:
  ExportRun(const ExportJob& job, ExportSource& source, ExportBuffer& buffer, std::vector<ExportFieldSpec> fields,
            int16_t groupByLevel, int relationCount, bool* diskFull)
      : job_(job),
        source_(source),
        fields_(std::move(fields)),
        groupByLevel_(groupByLevel),
        relationCount_(relationCount),
        diskFull_(diskFull),
        writer_(FormatOf(job), job.characters, job.setting.formatFlag, buffer, facts_) {
    // Field names go out in the output character set, like values.
    for (const ExportFieldSpec& field : fields_) {
      facts_.push_back(field.facts);
      ConvertToOutputCharacters(&facts_.back().qualifiedName, job.setting.characterSet);
      ConvertToOutputCharacters(&facts_.back().ownName, job.setting.characterSet);
    }
  }

  // Header, the walk, trailer and header rewrite; the rows written.
  uint32_t Run(uint32_t* recordsWalked) {
    const uint32_t recordCount = source_.RecordCount();
    ExportHeaderFacts header;
    header.recordCount = recordCount;
    header.documentName = job_.documentName;
    ConvertToOutputCharacters(&header.documentName, job_.setting.characterSet);
    writer_.WriteHeader(header);
    uint32_t position = 1;
    for (; position <= recordCount; ++position) {
      if (source_.AbortRequested() || !source_.MoveToRecord(position)) break;
      if (!WriteRecord()) {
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

  // False stops the walk.
  bool WriteRecord() {
    int16_t groupLevel = 0;
    if (groupByLevel_ > 0) {
      groupLevel = source_.GroupLevel();
      if (groupLevel > groupByLevel_) return true;
    }
    if (*diskFull_) return true;
    std::vector<uint32_t> relatedCounts(size_t(relationCount_), 0);
    uint32_t mostRelated = 0;
    if (groupByLevel_ == 0) {
      for (int relation = 0; relation < relationCount_; ++relation) {
        relatedCounts[size_t(relation)] = source_.OpenRelated(relation);
        mostRelated = std::max(mostRelated, relatedCounts[size_t(relation)]);
      }
    }
    bool goOn = WriteRow(groupLevel, 1, relatedCounts);
    for (uint32_t row = 2; goOn && row <= mostRelated; ++row) {
      for (int relation = 0; relation < relationCount_; ++relation)
        if (relatedCounts[size_t(relation)] >= row) source_.MoveRelatedOn(relation);
      goOn = WriteRow(groupLevel, row, relatedCounts);
    }
    if (relationCount_ > 0 && groupByLevel_ == 0) source_.CloseRelated();
    return goOn;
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
        std::string value = ValueOf(int(field), repetition, groupLevel, relatedRow, relatedCounts);
        if (value.empty()) continue;
        if (HasShortValues(FormatOf(job_)) && value.size() > 255) value.resize(255);
        ConvertToOutputCharacters(&value, job_.setting.characterSet);
        // Separators owed for the empty repetitions before this one.
        const int owed = lastWritten == 0 ? repetition - 1 : repetition - lastWritten;
        for (int separator = 0; separator < owed; ++separator) writer_.RepetitionSeparator(int(field));
        lastWritten = repetition;
        if (!writer_.WriteValue(int(field), value, repetition)) return false;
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
  ExportSource& source_;
  std::vector<ExportFieldSpec> fields_;
  std::vector<ExportFieldFacts> facts_;
  int16_t groupByLevel_;
  int relationCount_;
  bool* diskFull_;
  ExportFormatWriter writer_;
  uint32_t rows_ = 0;
};

}  // namespace

ExportOutcome ExportRecords(const ExportJob& job, ExportSource& source, ExportOrderDialog* orderDialog,
                            ExchangeAlerts& alerts) {
  ExportOutcome outcome;
  bool diskFull = false;
  auto report = [&](int16_t error) { ReportImportFileError(error, job.displayName, alerts, &diskFull); };

  ExportOutputFile output;
  if (int16_t error = output.Open(job.path)) {
    report(error);
    return outcome;
  }
  ExportFormatSetting setting = job.setting;
  if (orderDialog != nullptr && !job.withoutDialog && !orderDialog->Run(job.format, &setting)) return outcome;
  ExportJob confirmed = job;
  confirmed.setting = setting;
  if (job.format == kDifType || job.format == kSylkType || job.format == kDbfType) confirmed.setting.formatFlag = false;

  std::vector<ExportFieldSpec> fields;
  int16_t groupByLevel = 0;
  int relationCount = 0;
  if (source.LoadFields(&fields, &groupByLevel, &relationCount) == ExportOrderState::kNeverStored) return outcome;
  if (fields.empty()) {
    alerts.Alert(kNoFieldToExportAlert, std::string());
    return outcome;
  }
  const bool repeating = std::any_of(fields.begin(), fields.end(),
                                     [](const ExportFieldSpec& field) { return field.repetitions > 1; });
  if (repeating && !job.withoutDialog &&
      (job.format == kSylkType || job.format == kDbfType || job.format == kWksType))
    alerts.Alert(kFirstRepetitionOnlyAlert, std::string());

  ExportBuffer buffer(output, report);
  ExportRun run(confirmed, source, buffer, std::move(fields), groupByLevel, relationCount, &diskFull);
  outcome.rows = run.Run(&outcome.records);
  buffer.Close();
  const bool keep = outcome.rows > 0 && !diskFull;
  if (int16_t error = output.Close(keep)) {
    report(error);
    return outcome;
  }
  outcome.kept = keep;
  return outcome;
}

}  // namespace tabulo::exchange
