// A test data source: tables in small CSV files, one file per table in a
// folder. The first line names the columns as name:TYPE (INTEGER, REAL,
// TEXT of 40 bytes, TEXT(n) of n bytes, DATE as yyyy-mm-dd, TIME as
// hh:mm:ss, TIMESTAMP as both with a blank between), with ":INDEX" after the
// type of an indexed column, ":KEY" after that of the table's primary key
// (an index whose values must differ); an empty field is NULL and fields hold no
// commas. Dates and times are the engine's day numbers while in memory. It stands in for a driver's table
// cursor so that queries and changes run end to end on small data, in the
// engine's tests and through the driver under a driver manager.
//
// Changes: each statement changes its own copy of a table and hands it to
// the catalog, which keeps the changed tables of the open transaction (in
// the order of their first change); reading a table inside the transaction
// reads its changed copy. Commit lays each copy's changes over the file as
// it is then (csv_table_merge.h; a conflict fails with 40001 and rolls the
// transaction back) and writes the tables in that order, each file
// replaced whole; rollback forgets them. A commit that fails on one table
// keeps that table's changes and those of every later table, so the commit
// can be retried or the transaction rolled back, and names the tables it
// stored already.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base_error.h"
#include "csv_table_merge.h"
#include "flat_dates.h"
#include "flat_result_set.h"
#include "row_table_source.h"

class CsvCatalog;

class CsvTableSource : public RowTableSource {
 public:
  // A table read from its file just now is taken over without a copy.
  CsvTableSource(CsvTable table, CsvCatalog* owner, std::string name)
      : RowTableSource(std::move(table.columns), std::move(table.rows), std::move(table.origins)),
        owner_(owner),
        name_(std::move(name)),
        indexed_(std::move(table.indexed)),
        base_(std::move(table.base)) {
    // Each marked column has an index of its own, named after it.
    for (size_t field = 0; field < columns_.size(); ++field)
      if (indexed_[field] != CsvColumnIndex::kNone)
        addIndex(columns_[field].name, {static_cast<uint16_t>(field)},
                 indexed_[field] == CsvColumnIndex::kKey ? kIndexPrimaryKey | kIndexUnique : 0);
  }
  QeStatus finishChanges() override;

 protected:
  // The file format has no quoting: a text with a comma or a line end, or
  // an empty one (read back as NULL), cannot be stored.
  QeStatus checkValue(uint16_t, const FlatRowValue& value) override {
    if (value.isNull || value.internalType == kInternalDouble) return kQeSuccess;
    if (!value.bytes.empty() && value.bytes.find_first_of(",\r\n") == std::string::npos) return kQeSuccess;
    addOdbcError(kStateHY000, 4081) << value.bytes;
    return kQeFailure;
  }

 private:
  CsvCatalog* owner_;
  std::string name_;
  std::vector<CsvColumnIndex> indexed_;
  std::shared_ptr<const std::vector<FlatRow>> base_;
};

class CsvCatalog : public FlatTableCatalog {
 public:
  explicit CsvCatalog(std::string folder) : folder_(std::move(folder)) {}
  std::unique_ptr<FlatTableSource> openTable(const std::string& name) override {
    // Only plain names: a table name never reaches outside the folder.
    if (name.find_first_of("/\\.") != std::string::npos) return missing(name);
    for (const auto& [changedName, table] : changed_)
      if (changedName == name) return remember(std::make_unique<CsvTableSource>(table, this, name));
    std::ifstream file(pathOf(name));
    if (!file) return missing(name);
    return remember(std::make_unique<CsvTableSource>(readTable(&file), this, name));
  }

  // A statement's changed copy of a table becomes the transaction's.
  void keepChanges(const std::string& name, CsvTable table) {
    for (auto& [changedName, kept] : changed_)
      if (changedName == name) {
        kept = std::move(table);
        return;
      }
    changed_.emplace_back(name, std::move(table));
  }
  bool hasChanges() const { return !changed_.empty(); }

  QeStatus commit() {
    // Each changed copy is laid over the file as it is now, so that what
    // other transactions committed meanwhile stays; a row this transaction
    // changes that another changed or deleted first rolls it all back.
    for (auto& [name, table] : changed_) {
      std::ifstream file(pathOf(name));
      if (!file) continue;
      CsvTable current = readTable(&file);
      if (!csvLayChangesOver(current, &table)) {
        addOdbcError(kState40001, 4082) << name;
        changed_.clear();
        return kQeFailure;
      }
    }
    std::string stored;
    size_t done = 0;
    for (; done < changed_.size(); ++done) {
      const std::string& name = changed_[done].first;
      if (name == failingTable_ || !writeTable(pathOf(name), changed_[done].second)) {
        addOdbcError(kStateHY000, 4080) << name + " (stored already: " + (stored.empty() ? "none" : stored) + ")";
        changed_.erase(changed_.begin(), changed_.begin() + static_cast<std::ptrdiff_t>(done));
        return kQeFailure;
      }
      stored += (stored.empty() ? "" : ", ") + name;
    }
    changed_.clear();
    return kQeSuccess;
  }
  void rollback() { changed_.clear(); }
  QeStatus endChanges(bool keep) override {
    if (keep) return commit();
    rollback();
    return kQeSuccess;
  }
  // For tests: storing this table fails, as a full disk would.
  void setFailingTable(std::string name) { failingTable_ = std::move(name); }

  // The table opened last (owned by the query that opened it).
  CsvTableSource* lastOpened = nullptr;

 private:
  std::unique_ptr<FlatTableSource> remember(std::unique_ptr<CsvTableSource> source) {
    lastOpened = source.get();
    return source;
  }
  std::string pathOf(const std::string& name) const { return folder_ + "/" + name + ".csv"; }

  static std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    if (line.empty()) return fields;
    for (size_t start = 0;;) {
      size_t comma = line.find(',', start);
      fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return fields;
  }

  static CsvTable readTable(std::ifstream* file) {
    CsvTable table;
    std::string line;
    std::getline(*file, line);
    for (const std::string& entry : split(line)) {
      size_t colon = entry.find(':');
      FlatColumnDesc column;
      column.name = entry.substr(0, colon);
      std::string type = entry.substr(colon + 1);
      CsvColumnIndex index = CsvColumnIndex::kNone;
      for (auto [word, kind] : {std::pair{":INDEX", CsvColumnIndex::kIndex}, std::pair{":KEY", CsvColumnIndex::kKey}}) {
        size_t mark = type.find(word);
        if (mark == std::string::npos) continue;
        index = kind;
        type.erase(mark);
      }
      table.indexed.push_back(index);
      describeColumn(type, &column);
      table.columns.push_back(column);
    }
    while (std::getline(*file, line))
      if (!line.empty()) table.rows.push_back(toRow(table.columns, split(line)));
    for (size_t i = 0; i < table.rows.size(); ++i) table.origins.push_back(static_cast<int64_t>(i));
    table.base = std::make_shared<const std::vector<FlatRow>>(table.rows);
    return table;
  }

  static void describeColumn(const std::string& type, FlatColumnDesc* column) {
    static const struct {
      const char* name;
      int16_t sqlType;
      SQLULEN precision;
    } kFixed[] = {{"INTEGER", SQL_INTEGER, 10}, {"REAL", SQL_DOUBLE, 15}, {"DATE", SQL_TYPE_DATE, 10},
                  {"TIME", SQL_TYPE_TIME, 8}, {"TIMESTAMP", SQL_TYPE_TIMESTAMP, 19}};
    for (const auto& fixed : kFixed)
      if (type == fixed.name) {
        column->sqlType = fixed.sqlType;
        column->precision = fixed.precision;
        return;
      }
    column->sqlType = SQL_VARCHAR;
    column->precision = textLength(type);
  }

  // TEXT holds 40 bytes, TEXT(n) n bytes (from 1 to 65535).
  static SQLULEN textLength(const std::string& type) {
    if (type.size() < 7 || type.compare(0, 5, "TEXT(") != 0 || type.back() != ')') return kDefaultTextLength;
    unsigned long length = std::strtoul(type.c_str() + 5, nullptr, 10);
    return length >= 1 && length <= 65535 ? length : kDefaultTextLength;
  }
  static std::string typeName(const FlatColumnDesc& column) {
    if (column.sqlType == SQL_INTEGER) return "INTEGER";
    if (column.sqlType == SQL_DOUBLE) return "REAL";
    if (column.sqlType == SQL_TYPE_DATE) return "DATE";
    if (column.sqlType == SQL_TYPE_TIME) return "TIME";
    if (column.sqlType == SQL_TYPE_TIMESTAMP) return "TIMESTAMP";
    return column.precision == kDefaultTextLength ? "TEXT" : "TEXT(" + std::to_string(column.precision) + ")";
  }
  static constexpr SQLULEN kDefaultTextLength = 40;

  static FlatRow toRow(const std::vector<FlatColumnDesc>& columns, const std::vector<std::string>& fields) {
    FlatRow row(columns.size());
    for (size_t i = 0; i < columns.size() && i < fields.size(); ++i) {
      if (fields[i].empty()) continue;
      row[i].isNull = false;
      if (columns[i].sqlType == SQL_VARCHAR) {
        row[i].bytes = fields[i];
        continue;
      }
      row[i] = flatNumberValue(flatIsDateTimeType(columns[i].sqlType) ? dayNumberOf(fields[i])
                                                                  : std::strtod(fields[i].c_str(), nullptr));
    }
    return row;
  }

  // "yyyy-mm-dd", "hh:mm:ss" or both, as the engine's day number and
  // fraction of a day; the file is the tests' own, so it is read as written.
  static double dayNumberOf(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.find('-') == std::string::npos) {
      std::sscanf(text.c_str(), "%d:%d:%d", &hour, &minute, &second);
      return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    }
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    return BaseDateToJulian(year, month, day) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  }
  static std::string dateTimeText(int16_t sqlType, double date) {
    if (date == kFlatBlankDate) return std::string();
    TIMESTAMP_STRUCT stamp = flatTimestampOf(date);
    char text[40];
    if (sqlType == SQL_TYPE_TIME)
      std::snprintf(text, sizeof text, "%02u:%02u:%02u", stamp.hour, stamp.minute, stamp.second);
    else if (sqlType == SQL_TYPE_DATE)
      std::snprintf(text, sizeof text, "%04d-%02u-%02u", stamp.year, stamp.month, stamp.day);
    else
      std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", stamp.year, stamp.month, stamp.day,
                    stamp.hour, stamp.minute, stamp.second);
    return text;
  }

  static std::string fieldText(const FlatColumnDesc& column, const FlatRowValue& value) {
    if (value.isNull) return std::string();
    if (value.internalType != kInternalDouble || value.bytes.size() != sizeof(double)) return value.bytes;
    double number = 0;
    std::memcpy(&number, value.bytes.data(), sizeof number);
    char text[40];
    if (flatIsDateTimeType(column.sqlType)) return dateTimeText(column.sqlType, number);
    if (column.sqlType == SQL_INTEGER && number == static_cast<long long>(number)) {
      std::snprintf(text, sizeof text, "%.0f", number);
      return text;
    }
    // The shortest text that reads back as the same number.
    for (int digits = 15; digits <= 17; ++digits) {
      std::snprintf(text, sizeof text, "%.*g", digits, number);
      if (std::strtod(text, nullptr) == number) break;
    }
    return text;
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

  // Writes the whole table beside the file, then puts it in the file's place.
  static bool writeTable(const std::string& path, const CsvTable& table) {
    std::string temporary = path + ".new";
    {
      std::ofstream out(temporary, std::ios::trunc);
      for (size_t i = 0; i < table.columns.size(); ++i) {
        const FlatColumnDesc& column = table.columns[i];
        const char* mark = table.indexed[i] == CsvColumnIndex::kKey     ? ":KEY"
                           : table.indexed[i] == CsvColumnIndex::kIndex ? ":INDEX"
                                                                         : "";
        out << (i == 0 ? "" : ",") << column.name << ':' << typeName(column) << mark;
      }
      out << '\n';
      for (const FlatRow& row : table.rows) {
        for (size_t i = 0; i < table.columns.size(); ++i)
          out << (i == 0 ? "" : ",") << fieldText(table.columns[i], row[i]);
        out << '\n';
      }
      if (!out.flush()) return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    // Where renaming does not replace a file, the old one goes first.
    std::remove(path.c_str());
    return std::rename(temporary.c_str(), path.c_str()) == 0;
  }

  static std::unique_ptr<FlatTableSource> missing(const std::string& name) {
    addOdbcError(kState42S02, 3813) << name;
    return nullptr;
  }

  std::string folder_;
  std::vector<std::pair<std::string, CsvTable>> changed_;
  std::string failingTable_;
};

inline QeStatus CsvTableSource::finishChanges() {
  owner_->keepChanges(name_, CsvTable{columns_, indexed_, rows_, origins_, base_});
  return kQeSuccess;
}
