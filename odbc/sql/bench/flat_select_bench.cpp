// Measures the SELECT engine on a generated 100,000-row table (and a
// 100-row table of its groups) against sqlite3's library on the same rows in
// the same run: a full scan with a filter, an indexed equality, an ORDER BY
// on two columns, a join of the two tables, a GROUP BY with aggregates and
// a query with subqueries correlated over two levels.
// It prints the times and the ratios; it checks nothing and is not part of
// the tests.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base_env.h"
#include "bench/bench_timing.h"
#include "flat_select_compiler.h"
#include "flat_strings.h"
#include "qe_text.h"
#include "row_table_source.h"

namespace {

constexpr int kRows = 100000;
constexpr int kGroups = 100;

// The values of row i, the same for both engines.
int groupOf(int i) { return (i * 7919) % 100; }
double amountOf(int i) { return static_cast<double>((static_cast<int64_t>(i) * 104729) % 100000) / 100.0; }

FlatRowValue number(double value) { return flatNumberValue(value); }

// The generated rows (in id order), made once and shared by
// every cursor over them.
struct GeneratedRows {
  GeneratedRows() {
    for (int i = 0; i < kRows; ++i) {
      FlatRowValue name;
      name.isNull = false;
      name.bytes = "n" + std::to_string(i);
      rows.push_back({number(i), number(groupOf(i)), number(amountOf(i)), name});
    }
  }
  std::vector<FlatRow> rows;
};

class GeneratedTable : public FlatTableSource {
 public:
  explicit GeneratedTable(const GeneratedRows* data) : rows_(data->rows) {
    columns_ = {{"", "id", SQL_INTEGER, 10}, {"", "grp", SQL_INTEGER, 10}, {"", "amount", SQL_DOUBLE, 15},
                {"", "name", SQL_VARCHAR, 20}};
  }
  const std::vector<FlatColumnDesc>& columns() const override { return columns_; }
  QeStatus rewind() override {
    next_ = 0;
    end_ = rows_.size();
    return kQeSuccess;
  }
  QeStatus nextRow(FlatRow* row, bool* end) override {
    *end = next_ >= end_;
    if (!*end) *row = rows_[next_++];
    return kQeSuccess;
  }
  QeStatus nextRowInPlace(const FlatRow** row, bool* end) override {
    *end = next_ >= end_;
    if (!*end) *row = &rows_[next_++];
    return kQeSuccess;
  }
  uint32_t estimatedRowCount() const override { return static_cast<uint32_t>(rows_.size()); }
  size_t indexCount() const override { return 1; }
  const FlatIndexInfo* indexInfo(size_t) const override { return &index_; }
  // The rows are in id order, so the index on id is the table order.
  QeStatus seekIndex(size_t, const FlatRow& key) override {
    end_ = rows_.size();
    next_ = key.empty() ? 0
                        : static_cast<size_t>(std::lower_bound(rows_.begin(), rows_.end(), key[0],
                                                               [](const FlatRow& row, const FlatRowValue& value) {
                                                                 return flatCompareRowValues(row[0], value) < 0;
                                                               }) -
                                              rows_.begin());
    return kQeSuccess;
  }

 private:
  std::vector<FlatColumnDesc> columns_;
  const std::vector<FlatRow>& rows_;
  FlatIndexInfo index_{"id", {0}};
  size_t next_ = 0, end_ = 0;
};

FlatRowValue groupLabel(int group) {
  FlatRowValue label;
  label.isNull = false;
  label.bytes = "g" + std::to_string(group);
  return label;
}

// "groups": one row per group number with its label; any other name is the big table.
class OneTable : public FlatTableCatalog {
 public:
  std::unique_ptr<FlatTableSource> openTable(const std::string& name) override {
    if (name != "groups") return std::make_unique<GeneratedTable>(&data_);
    std::vector<FlatRow> rows;
    for (int group = 0; group < kGroups; ++group) rows.push_back({number(group), groupLabel(group)});
    return std::make_unique<RowTableSource>(
        std::vector<FlatColumnDesc>{{"", "grp", SQL_INTEGER, 10}, {"", "label", SQL_VARCHAR, 10}}, std::move(rows));
  }

 private:
  GeneratedRows data_;
};

sqlite3* sqliteTable() {
  sqlite3* database = nullptr;
  sqlite3_open(":memory:", &database);
  sqlite3_exec(database, "CREATE TABLE big (id INTEGER, grp INTEGER, amount REAL, name TEXT); BEGIN", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(database, "INSERT INTO big VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
  for (int i = 0; i < kRows; ++i) {
    std::string name = "n" + std::to_string(i);
    sqlite3_bind_int(insert, 1, i);
    sqlite3_bind_int(insert, 2, groupOf(i));
    sqlite3_bind_double(insert, 3, amountOf(i));
    sqlite3_bind_text(insert, 4, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(database, "CREATE TABLE groups (grp INTEGER, label TEXT)", nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(database, "INSERT INTO groups VALUES (?, ?)", -1, &insert, nullptr);
  for (int group = 0; group < kGroups; ++group) {
    std::string label = groupLabel(group).bytes;
    sqlite3_bind_int(insert, 1, group);
    sqlite3_bind_text(insert, 2, label.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // sqlite3 runs a correlated subquery for every outer row: without an
  // index on the group number the correlated case would take hours there.
  sqlite3_exec(database, "COMMIT; CREATE INDEX big_id ON big (id); CREATE INDEX big_grp ON big (grp)", nullptr,
               nullptr, nullptr);
  return database;
}

}  // namespace

// Without arguments every query runs once against each engine; with a
// query number (from 1) and a count only that query runs, that many times,
// on this engine alone (for profiling).
int main(int argc, char** argv) {
  BaseEnv env(kTabuloDriverNumber);
  EngineTestConnection connection(&env);
  connection.standardEntrance(SQL_API_SQLEXECDIRECT);
  OneTable catalog;
  sqlite3* database = sqliteTable();
  struct Case {
    const char* label;
    const char* query;
    int times;
  } cases[] = {
      {"full scan with a filter", "SELECT id, name FROM big WHERE amount > 900 AND grp < 50", 1},
      {"indexed equality (x1000)", "SELECT name FROM big WHERE id = 54321", 1000},
      {"ORDER BY two columns", "SELECT id FROM big ORDER BY grp, amount DESC", 1},
      {"join of two tables", "SELECT b.id, g.label FROM big b, groups g WHERE b.grp = g.grp AND b.amount > 500", 1},
      {"GROUP BY with aggregates",
       "SELECT grp, COUNT(*), SUM(amount), AVG(amount), MAX(name), COUNT(DISTINCT amount) FROM big GROUP BY grp", 1},
      {"two levels of correlation",
       "SELECT g.label FROM groups g WHERE g.grp < 10 AND EXISTS (SELECT b.id FROM big b WHERE b.grp = g.grp AND "
       "b.amount = (SELECT MAX(b2.amount) FROM big b2 WHERE b2.grp = g.grp))",
       1},
  };
  constexpr int kCases = static_cast<int>(sizeof cases / sizeof cases[0]);
  if (argc == 3) {
    int chosen = std::atoi(argv[1]), times = std::atoi(argv[2]);
    if (chosen < 1 || chosen > kCases || times < 1) return 2;
    size_t rows = 0;
    double ours = benchMilliseconds([&] { return benchRunOurs(&catalog, cases[chosen - 1].query, times); }, &rows);
    std::printf("%s x%d: %.1f ms, %zu rows\n", cases[chosen - 1].label, times, ours, rows);
    sqlite3_close(database);
    connection.standardExit(SQL_SUCCESS);
    return 0;
  }
  std::printf("%-26s %12s %12s %8s %8s\n", "query", "engine ms", "sqlite3 ms", "ratio", "rows");
  for (const Case& entry : cases) {
    size_t ourRows = 0, theirRows = 0;
    double ours = benchMilliseconds([&] { return benchRunOurs(&catalog, entry.query, entry.times); }, &ourRows);
    double theirs = benchMilliseconds([&] { return benchRunSqlite(database, entry.query, entry.times); }, &theirRows);
    std::printf("%-26s %12.1f %12.1f %8.1f %8zu%s\n", entry.label, ours, theirs, ours / theirs, ourRows,
                ourRows == theirRows ? "" : "  (row counts differ)");
  }
  sqlite3_close(database);
  connection.standardExit(SQL_SUCCESS);
  return 0;
}
