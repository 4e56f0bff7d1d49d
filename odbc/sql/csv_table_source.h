// A test data source: a table reader over small CSV files, one file per
// table in a folder. The first line names the columns as name:TYPE (INTEGER,
// REAL or TEXT), with ":INDEX" after the type of an indexed column; an empty
// field is NULL and fields hold no commas. It stands in for a driver's table
// cursor so that queries run end to end on fixed data, in the engine's tests
// and through the driver under a driver manager.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_error.h"
#include "flat_result_set.h"
#include "row_table_source.h"

class CsvTableSource : public RowTableSource {
 public:
  explicit CsvTableSource(std::ifstream* file) {
    std::string line;
    std::getline(*file, line);
    std::vector<bool> indexed;
    for (const std::string& entry : split(line)) {
      size_t colon = entry.find(':');
      FlatColumnDesc column;
      column.name = entry.substr(0, colon);
      std::string type = entry.substr(colon + 1);
      size_t mark = type.find(":INDEX");
      indexed.push_back(mark != std::string::npos);
      if (mark != std::string::npos) type.erase(mark);
      column.sqlType = type == "INTEGER" ? SQL_INTEGER : (type == "REAL" ? SQL_DOUBLE : SQL_VARCHAR);
      column.precision = type == "INTEGER" ? 10 : (type == "REAL" ? 15 : 40);
      columns_.push_back(column);
    }
    while (std::getline(*file, line))
      if (!line.empty()) rows_.push_back(toRow(split(line)));
    // Each marked column has an index of its own, named after it.
    for (size_t field = 0; field < columns_.size(); ++field)
      if (indexed[field]) addIndex(columns_[field].name, {static_cast<uint16_t>(field)});
  }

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

  // The CSV files of the folder, by name.
  QeStatus listTables(std::vector<std::string>* names) override {
    names->clear();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
      const std::filesystem::path& path = entry.path();
      if (path.extension() == ".csv") names->push_back(path.stem().string());
    }
    std::sort(names->begin(), names->end());
    return kQeSuccess;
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
