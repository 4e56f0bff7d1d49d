// Measures joins of three tables and subqueries correlated over three
// levels on CSV tables of 1,000 rows each, against sqlite3's library with
// the same rows and the same indexes, in the same run. Each join is run in
// two FROM orders, so that the time shows whether the plan depends on the
// order written. It prints the time of one run (the mean of several for
// the joins), the ratios and whether the row counts agree; it checks
// nothing and is not part of the tests. This engine's time includes reading
// the CSV files, as every query on that source does.
// usage: odbc_join_bench [ROWS [QUERY [SQLITE_QUERY [TIMES]]]]: with a query,
// only that one, TIMES times (sqlite3 given the same text unless a second
// is given).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base_env.h"
#include "bench/bench_timing.h"
#include "csv_table_source.h"

namespace {

// The columns of every table: id 1..n, k and y indexed; b NULL in one row of seven.
constexpr const char* kHeader = "id:INTEGER:INDEX,k:INTEGER:INDEX,a:INTEGER,b:INTEGER,y:INTEGER:INDEX";

struct Values {
  int64_t id, k, a, b, y;
  bool bNull;
};

Values valuesOf(int table, int64_t i, int64_t rows) {
  auto mix = [&](int64_t salt) { return (i * 2654435761LL + salt * 40503LL + table * 97LL) % 1000003LL; };
  return {i + 1, mix(1) % rows, mix(2) % rows, mix(3) % 50, mix(4) % 5, mix(5) % 7 == 0};
}

bool writeTables(const std::string& folder, int64_t rows, sqlite3* database) {
  sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
  for (int table = 1; table <= 3; ++table) {
    std::string name = "t" + std::to_string(table);
    std::ofstream out(folder + "/" + name + ".csv");
    out << kHeader << '\n';
    std::string create = "CREATE TABLE " + name + " (id INTEGER, k INTEGER, a INTEGER, b INTEGER, y INTEGER)";
    sqlite3_exec(database, create.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    std::string text = "INSERT INTO " + name + " VALUES (?, ?, ?, ?, ?)";
    sqlite3_prepare_v2(database, text.c_str(), -1, &insert, nullptr);
    for (int64_t i = 0; i < rows; ++i) {
      Values v = valuesOf(table, i, rows);
      out << v.id << ',' << v.k << ',' << v.a << ',' << (v.bNull ? "" : std::to_string(v.b)) << ',' << v.y << '\n';
      sqlite3_bind_int64(insert, 1, v.id);
      sqlite3_bind_int64(insert, 2, v.k);
      sqlite3_bind_int64(insert, 3, v.a);
      if (v.bNull) sqlite3_bind_null(insert, 4);
      else sqlite3_bind_int64(insert, 4, v.b);
      sqlite3_bind_int64(insert, 5, v.y);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    for (const char* column : {"id", "k", "y"}) {
      std::string index = "CREATE INDEX " + name + "_" + column + " ON " + name + " (" + column + ")";
      sqlite3_exec(database, index.c_str(), nullptr, nullptr, nullptr);
    }
    if (!out.flush()) return false;
  }
  return sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t rows = argc > 1 ? std::atoll(argv[1]) : 1000;
  if (rows < 1) return 2;
  BaseEnv env(kTabuloDriverNumber);
  EngineTestConnection connection(&env);
  connection.standardEntrance(SQL_API_SQLEXECDIRECT);
  char folder[] = "/tmp/odbc-join-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  sqlite3* database = nullptr;
  sqlite3_open(":memory:", &database);
  if (!writeTables(folder, rows, database)) return 1;
  CsvCatalog catalog(folder);
  // Each case: this engine's text and sqlite3's (which has no ANY: x op
  // ANY (SELECT c ...) is written as EXISTS (SELECT ... AND x op c)).
  struct Case {
    const char* label;
    const char* ours;
    const char* theirs;
    int times;
  } cases[] = {
      {"join, filtered table last", "SELECT o3.id FROM t3 o3, t3 o2, t1 o1 WHERE o1.a = o2.k AND o1.a = o3.k AND o1.y >= 2",
       nullptr, 20},
      {"join, filtered table first", "SELECT o3.id FROM t1 o1, t3 o2, t3 o3 WHERE o1.a = o2.k AND o1.a = o3.k AND o1.y >= 2",
       nullptr, 20},
      {"join on unindexed columns", "SELECT o1.id FROM t2 o2, t3 o3, t1 o1 WHERE o1.b = o2.a AND o2.b = o3.a AND o3.y = 1",
       nullptr, 20},
      {"IN, = ANY over three levels",
       "SELECT id FROM t1 WHERE t1.b IN (SELECT t2.b FROM t2 WHERE t2.a = ANY (SELECT t3.k FROM t3 WHERE t3.y = t1.y "
       "AND t3.b = t2.b))",
       "SELECT id FROM t1 WHERE t1.b IN (SELECT t2.b FROM t2 WHERE EXISTS (SELECT 1 FROM t3 WHERE t3.y = t1.y AND "
       "t3.b = t2.b AND t2.a = t3.k))",
       1},
      {"IN, < ANY over three levels",
       "SELECT id FROM t1 WHERE t1.a IN (SELECT t2.k FROM t2 WHERE t2.b < ANY (SELECT t3.b FROM t3 WHERE t3.k = t2.a "
       "AND t3.y <> t1.y))",
       "SELECT id FROM t1 WHERE t1.a IN (SELECT t2.k FROM t2 WHERE EXISTS (SELECT 1 FROM t3 WHERE t3.k = t2.a AND "
       "t3.y <> t1.y AND t2.b < t3.b))",
       1},
  };
  if (argc > 2) {
    cases[0] = {"the query given", argv[2], argc > 3 ? argv[3] : nullptr, argc > 4 ? std::max(1, std::atoi(argv[4])) : 1};
    for (Case& entry : cases) entry = cases[0];
  }
  std::printf("%d rows per table\n%-30s %12s %12s %8s %8s\n", static_cast<int>(rows), "query", "engine ms",
              "sqlite3 ms", "ratio", "rows");
  for (const Case& entry : cases) {
    if (argc > 2 && &entry != &cases[0]) break;
    size_t ourRows = 0, theirRows = 0;
    double ours = benchMilliseconds([&] { return benchRunOurs(&catalog, entry.ours, entry.times); }, &ourRows);
    const char* theirText = entry.theirs != nullptr ? entry.theirs : entry.ours;
    double theirs = benchMilliseconds([&] { return benchRunSqlite(database, theirText, entry.times); }, &theirRows);
    std::printf("%-30s %12.2f %12.2f %8.1f %8zu%s\n", entry.label, ours / entry.times, theirs / entry.times,
                ours / theirs, ourRows / static_cast<size_t>(entry.times),
                ourRows == theirRows ? "" : "  (row counts differ)");
  }
  sqlite3_close(database);
  std::filesystem::remove_all(folder);
  connection.standardExit(SQL_SUCCESS);
  return 0;
}
