// The timing and row counting shared by the engine's benchmarks: a query
// run a number of times on this engine or on sqlite3's library, its rows
// counted, its time taken with a steady clock.
#pragma once
#include <sqlite3.h>

#include <chrono>
#include <cstddef>
#include <functional>

#include "flat_select_compiler.h"
#include "tests/engine_test_connection.h"

inline double benchMilliseconds(const std::function<size_t()>& run, size_t* rows) {
  auto start = std::chrono::steady_clock::now();
  *rows = run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The rows of all runs; 0 when the query fails to compile or open.
inline size_t benchRunOurs(FlatTableCatalog* catalog, const char* query, int times) {
  size_t rows = 0;
  for (int i = 0; i < times; ++i) {
    FlatResultSetGlobalInfo info(catalog);
    if (info.compileQuery(query) != kQeSuccess || info.root()->open() != kQeSuccess) return 0;
    for (bool end = false; info.root()->fetch(&end) == kQeSuccess && !end;) ++rows;
  }
  return rows;
}

inline size_t benchRunSqlite(sqlite3* database, const char* query, int times) {
  size_t rows = 0;
  for (int i = 0; i < times; ++i) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, query, -1, &statement, nullptr) != SQLITE_OK) return 0;
    while (sqlite3_step(statement) == SQLITE_ROW) ++rows;
    sqlite3_finalize(statement);
  }
  return rows;
}
