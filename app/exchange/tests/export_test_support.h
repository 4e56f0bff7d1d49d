// What the export tests share: a source over a table of records, an alert
// recorder, a scratch folder and file reading.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "export_driver.h"

namespace tabulo::exchange::testing {

// One row of a test table. Both own values and related rows are indexed by a field's position in
// the source's whole field list, so a related row needs placeholders for own fields that come
// before its related ones, and the reverse.
struct TableRecord {
  TableRecord(std::vector<std::vector<std::string>> ownValues,
              std::vector<std::vector<std::vector<std::string>>> relatedRows = {})
      : values(std::move(ownValues)), related(std::move(relatedRows)) {}
  std::vector<std::vector<std::string>> values;  // per field, per repetition (own fields)
  // per relation: related rows, each a value per field (related fields only)
  std::vector<std::vector<std::vector<std::string>>> related;
  int16_t groupLevel = 1;
  // A field with no entry reads as an empty string, since the lookup inserts one.
  std::map<int, std::string> summaries;  // field -> value
};

// Serves an export from memory. Tests fill the public members first, and the walk then reads them
// through a current record and one row cursor per relation, so a successful MoveToRecord has to
// come before values are read.
class TableSource : public ExportSource {
 public:
  std::vector<ExportFieldSpec> fields;
  std::vector<TableRecord> records;
  int16_t groupByLevel = 0;
  int relations = 0;
  bool neverStored = false;
  // Successful moves are counted over the source's whole life and never reset: with 2, the poll
  // turns true once the second record is reached and stays true.
  uint32_t abortAfter = 0;  // records walked before the abort poll answers yes (0 never)
  std::map<int, std::string> styles;  // field -> its style record on the current layout
  std::vector<std::pair<int16_t, uint32_t>> progress;  // message, records done

  ExportOrderState LoadFields(std::vector<ExportFieldSpec>* out, int16_t* level, int* relationCount) override {
    *out = fields;
    *level = groupByLevel;
    *relationCount = relations;
    return neverStored ? ExportOrderState::kNeverStored : ExportOrderState::kStored;
  }
  uint32_t RecordCount() override { return uint32_t(records.size()); }
  // Positions count from 1, so with three records 1 to 3 are taken while 0 and 4 are refused,
  // leaving the current record and the walked count as they were.
  bool MoveToRecord(uint32_t position) override {
    if (position == 0 || position > records.size()) return false;
    current_ = position - 1;
    ++walked_;
    return true;
  }
  int16_t GroupLevel() override { return records[current_].groupLevel; }
  // Puts the relation's cursor back on its first row and returns the current record's row count,
  // which is 0 when the record lists nothing for that relation.
  uint32_t OpenRelated(int relation) override {
    rows_[relation] = 0;
    const auto& related = records[current_].related;
    return size_t(relation) < related.size() ? uint32_t(related[size_t(relation)].size()) : 0;
  }
  // Nothing stops the cursor at the last row; the caller has to keep to the count OpenRelated
  // gave.
  void MoveRelatedOn(int relation) override { ++rows_[relation]; }
  // Forgets every relation's cursor, so a related value read afterwards comes from the first row
  // again.
  void CloseRelated() override { rows_.clear(); }
  std::string FieldValue(int field, int repetition) override {
    const ExportFieldSpec& spec = fields[size_t(field)];
    const TableRecord& record = records[current_];
    // Related fields take the cursor's row and ignore the repetition.
    if (spec.relation >= 0) {
      const auto& related = record.related;
      if (size_t(spec.relation) >= related.size() || related[size_t(spec.relation)].empty()) return "";
      return related[size_t(spec.relation)][rows_[spec.relation]][size_t(field)];
    }
    const auto& values = record.values[size_t(field)];
    // Repetitions count from 1: with values "a" and "b", repetition 2 gives "b" and 3 gives an
    // empty string.
    return size_t(repetition) <= values.size() ? values[size_t(repetition) - 1] : "";
  }
  // The level is ignored, so a record has one summary value per field whatever group is asked for.
  std::string SummaryValue(int field, int16_t) override { return records[current_].summaries[field]; }
  bool AbortRequested() override { return abortAfter != 0 && walked_ >= abortAfter; }
  void Progress(int16_t message, uint32_t done, uint32_t) override { progress.emplace_back(message, done); }
  std::string LayoutStyle(int field) override { return styles.count(field) ? styles[field] : std::string(); }
  // Marks a formatted value, so that tests see which values were formatted.
  std::string FormatByStyle(int, const std::string&, const std::string& value) override { return "<" + value + ">"; }

 private:
  size_t current_ = 0;
  uint32_t walked_ = 0;
  std::map<int, uint32_t> rows_;
};

class AlertRecorder : public ExchangeAlerts {
 public:
  std::vector<std::pair<int16_t, std::string>> shown;
  void Alert(int16_t code, const std::string& parameter0) override { shown.emplace_back(code, parameter0); }
};

inline std::string ScratchFolder() {
  std::random_device random;
  for (;;) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("exchange_test_" + std::to_string(random()));
    // False means the name was already there, so another number is tried and the caller gets a
    // folder that this call created.
    if (std::filesystem::create_directory(folder)) return folder.string();
  }
}

inline void RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing into the test.
  std::filesystem::remove_all(folder, ignored);
}

inline bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

// Binary mode keeps line endings as written. A missing file reads as empty, just like a file of no
// bytes.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A layout style record with these number and time formats.
inline std::string LayoutStyle(uint16_t numberFlags, int16_t decimals, uint16_t timeFlags = 0x08) {
  // Each number is stored low byte first: decimals of 2 gives bytes 2 and 0 at 36 and 37, and -1
  // gives 0xFF in both.
  std::string style(166, '\0');
  style[18] = char(numberFlags & 0xFF);
  style[19] = char(numberFlags >> 8);
  style[36] = char(decimals & 0xFF);
  style[37] = char(uint16_t(decimals) >> 8);
  style[104] = char(timeFlags & 0xFF);
  style[105] = char(timeFlags >> 8);
  return style;
}

// The default relation of -1 makes an own field, because TableSource treats 0 and up as an index
// into the related rows.
inline ExportFieldSpec Field(uint8_t dataType, const std::string& name, int16_t repetitions = 1, int relation = -1) {
  ExportFieldSpec spec;
  spec.facts.dataType = dataType;
  spec.facts.qualifiedName = name;
  spec.facts.ownName = name;
  spec.repetitions = repetitions;
  spec.relation = relation;
  return spec;
}

// The bytes an export of the table writes (empty when no file stays).
inline std::string Export(TableSource& source, FileTypeCode format, AlertRecorder* alerts,
                          ExportOutcome* outcome = nullptr, const std::string& documentName = "People.TQ5",
                          ExportDate today = {}, bool formatted = false) {
  // A new folder per call means that whatever is read back was put there by this export. The
  // alerts recorder must not be null, while the outcome may be.
  const std::string folder = ScratchFolder();
  ExportJob job;
  job.path = folder + "/out";
  job.displayName = "out";
  job.documentName = documentName;
  job.format = format;
  job.today = today;
  job.setting.formatFlag = formatted;
  job.characters = ResetExchangeCharacters(1);
  ExportOutcome result = ExportRecords(job, source, nullptr, *alerts);
  if (outcome) *outcome = result;
  std::string bytes = ReadFile(job.path);
  std::remove(job.path.c_str());
  RemoveFolder(folder);
  return bytes;
}

}  // namespace tabulo::exchange::testing
