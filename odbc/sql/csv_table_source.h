// A test data source: a table reader over small CSV files, one file per
// table in a folder. The first line names the columns as name:TYPE (INTEGER,
// REAL or TEXT), with ":INDEX" after the type of an indexed column; an empty
// field is NULL and fields hold no commas. It stands in for a driver's table
// cursor so that queries run end to end on fixed data, in the engine's tests
// and through the driver under a driver manager.
#pragma once
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_error.h"
#include "flat_result_set.h"

class CsvTableSource : public FlatTableSource {
 public:
  explicit CsvTableSource(std::ifstream* file) {
    std::string line;
    std::getline(*file, line);
    for (const std::string& entry : split(line)) {
      size_t colon = entry.find(':');
      FlatColumnDesc column;
      column.name = entry.substr(0, colon);
      std::string type = entry.substr(colon + 1);
      size_t mark = type.find(":INDEX");
      indexed_.push_back(mark != std::string::npos);
      if (mark != std::string::npos) type.erase(mark);
      column.sqlType = type == "INTEGER" ? SQL_INTEGER : (type == "REAL" ? SQL_DOUBLE : SQL_VARCHAR);
      column.precision = type == "INTEGER" ? 10 : (type == "REAL" ? 15 : 40);
      columns_.push_back(column);
    }
    while (std::getline(*file, line))
      if (!line.empty()) rows_.push_back(toRow(split(line)));
    for (size_t i = 0; i < rows_.size(); ++i)
      for (size_t field = 0; field < columns_.size(); ++field)
        if (indexed_[field] && !rows_[i][field].isNull) index_[{field, rows_[i][field].bytes}].push_back(i);
  }

  const std::vector<FlatColumnDesc>& columns() const override { return columns_; }
  QeStatus rewind() override {
    next_ = 0;
    selection_ = nullptr;
    return kQeSuccess;
  }
  QeStatus nextRow(FlatRow* row, bool* end) override {
    size_t count = selection_ != nullptr ? selection_->size() : rows_.size();
    *end = next_ >= count;
    if (!*end) *row = rows_[selection_ != nullptr ? (*selection_)[next_] : next_];
    ++next_;
    ++rowsRead;
    return kQeSuccess;
  }
  bool hasIndexOn(uint16_t field) const override { return field < indexed_.size() && indexed_[field]; }
  std::string indexName(uint16_t field) const override { return columns_[field].name; }
  QeStatus seekEqual(uint16_t field, const FlatRowValue& key) override {
    auto found = index_.find({field, key.bytes});
    selection_ = found != index_.end() ? &found->second : &kNone;
    next_ = 0;
    return kQeSuccess;
  }

  // How many nextRow calls were made, the last one at the end included.
  size_t rowsRead = 0;

 private:
  static std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
  }

  FlatRow toRow(const std::vector<std::string>& fields) const {
    FlatRow row(columns_.size());
    for (size_t i = 0; i < columns_.size() && i < fields.size(); ++i) {
      if (fields[i].empty()) continue;
      row[i].isNull = false;
      if (columns_[i].sqlType == SQL_VARCHAR) {
        row[i].bytes = fields[i];
        continue;
      }
      double number = std::strtod(fields[i].c_str(), nullptr);
      row[i].internalType = kInternalDouble;
      row[i].bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
    }
    return row;
  }

  std::vector<FlatColumnDesc> columns_;
  std::vector<bool> indexed_;
  std::vector<FlatRow> rows_;
  // Each indexed field's values (their bytes) with the rows holding them.
  std::map<std::pair<size_t, std::string>, std::vector<size_t>> index_;
  const std::vector<size_t> kNone;
  const std::vector<size_t>* selection_ = nullptr;
  size_t next_ = 0;
};

class CsvCatalog : public FlatTableCatalog {
 public:
  explicit CsvCatalog(std::string folder) : folder_(std::move(folder)) {}
  std::unique_ptr<FlatTableSource> openTable(const std::string& name) override {
    // Only plain names: a table name never reaches outside the folder.
    if (name.find_first_of("/\\.") != std::string::npos) return missing(name);
    std::ifstream file(folder_ + "/" + name + ".csv");
    if (!file) return missing(name);
    auto source = std::make_unique<CsvTableSource>(&file);
    lastOpened = source.get();
    return source;
  }

  // The table opened last (owned by the query that opened it).
  CsvTableSource* lastOpened = nullptr;

 private:
  static std::unique_ptr<FlatTableSource> missing(const std::string& name) {
    addOdbcError(kState42S02, 3813) << name;
    return nullptr;
  }
  std::string folder_;
};
