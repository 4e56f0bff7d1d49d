// The workload on each side; see bench_workload.h.
#include "bench_workload.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "cache/block_cache.h"
#include "file/cursor_table.h"
#include "file/database_file.h"
#include "keys/key_operations.h"
#include "maintenance/maintenance.h"

namespace tabulo::bench {
namespace {

// Runs the same inserts, walks, random reads and compactions against engine files and SQLite
// databases, and reports what each run saw in an Outcome. Keys come from KeyOf, and the inserts
// store each key as its own value, so the reads can check what they get back. EngineFile and
// SqliteReading tie an open file to a scope, which puts opening and closing inside the measured
// operation. The engine's cache is set up once per process, by the first EngineFile, in the order
// the chain below gives; a failed step stops the later ones.
void StartEngineOnce() {
  static bool started = [] { return InitCachePart1() && InitDEVO(320) && InitCachePart2(kCachePages); }();
  (void)started;
}

// A run whose file did not open, or whose writes did not reach the disk, measures nothing.
void Require(EngineErr error, const char* what) {
  if (error != kEngineNoErr) throw std::runtime_error(std::string("engine ") + what + " failed: " + std::to_string(error));
}

// One open engine file for the life of the object.
struct EngineFile {
  QVFS spec = {};
  NetFileBlock file = {};
  int16_t id = 0;
  EngineFile(const std::string& path, bool create, bool readOnly = false) {
    StartEngineOnce();
    std::filesystem::path full(path);
    const std::string name = full.filename().string(), folder = full.parent_path().string() + "/";
    // The name is stored by length in one byte, so it must stay within 255 bytes. The folder has
    // no length here and relies on the zeroed spec to end it.
    spec.nameLength = uint8_t(name.size());
    std::memcpy(spec.name, name.data(), name.size());
    std::memcpy(spec.folder, folder.data(), folder.size());
    LocalGetNewId(&id);
    if (create) {
      // An insert starts from an empty file, so a file left by an earlier run is removed first.
      std::filesystem::remove(path);
      Require(LocalCreate(id, &spec, &file), "create");
    } else {
      Require(LocalOpen(id, &spec, &file, readOnly), "open");
    }
  }
  ~EngineFile() { LocalFreeId(id); }
};

sqlite3* OpenSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // SQLite applies a new page size only while the database is still empty, so this settles the
  // size for SqliteInsert; later openings keep the size the file has.
  sqlite3_exec(db, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
  sqlite3_exec(db, ("PRAGMA cache_size=" + std::to_string(kCachePages)).c_str(), nullptr, nullptr, nullptr);
  return db;
}

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// One statement run inside one read transaction of a file.
struct SqliteReading {
  sqlite3* db;
  sqlite3_stmt* statement = nullptr;
  SqliteReading(const std::string& path, const char* sql) : db(OpenSqlite(path)) {
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // Without an open transaction each statement would take and release its own read lock, a cost
    // the engine side does not have.
    Exec(db, "BEGIN");
  }
  ~SqliteReading() {
    Exec(db, "COMMIT");
    // The statement must be finalized before the close, since sqlite3_close refuses a connection
    // that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }
};

// Copies a column's bytes out of the row, as a reader of the value would;
// their count.
int CopyColumn(sqlite3_stmt* row, int column, uint8_t* out, int room) {
  // Longer values are cut to the room given, so the returned count can be smaller than the column.
  const int length = std::min(sqlite3_column_bytes(row, column), room);
  std::memcpy(out, sqlite3_column_blob(row, column), size_t(length));
  return length;
}

}  // namespace

std::string KeyOf(uint64_t i) {
  std::string key(kKeyBytes, 'k');
  // The lowest byte goes to index 15 and the highest to index 8, leaving eight 'k' in front. Key
  // 258 thus ends in the bytes 1, 2.
  for (int b = 0; b < 8; ++b) key[size_t(kKeyBytes - 1 - b)] = char((i >> (8 * b)) & 0xFF);
  return key;
}

std::vector<uint64_t> Order(int64_t count, bool random) {
  std::vector<uint64_t> order(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) order[size_t(i)] = uint64_t(i);
  if (random) std::shuffle(order.begin(), order.end(), std::mt19937_64(42));
  return order;
}

std::vector<uint64_t> ReadKeys(int64_t count, int64_t reads) {
  std::mt19937_64 random(7);
  // Both bounds are included. The count must be at least 1, because 0 - 1 would wrap to the
  // largest number.
  std::uniform_int_distribution<uint64_t> pick(0, uint64_t(count - 1));
  std::vector<uint64_t> keys(static_cast<size_t>(reads));
  for (uint64_t& key : keys) key = pick(random);
  return keys;
}

std::string FileName(const std::string& folder, const char* kind, int64_t count, bool engine) {
  return folder + kind + "_" + std::to_string(count) + (engine ? ".TQ5" : ".sqlite");
}

Outcome EngineInsert(const std::string& path, const std::vector<uint64_t>& order) {
  Outcome outcome;
  EngineFile db(path, true);
  // The first byte counts everything after it (17), the second the key part alone (16); the loop
  // fills in the 16 bytes behind them.
  uint8_t key[2 + kKeyBytes] = {kKeyBytes + 1, kKeyBytes};
  for (uint64_t i : order) {
    const std::string bytes = KeyOf(i);
    std::memcpy(key + 2, bytes.data(), kKeyBytes);
    int32_t length = kKeyBytes;
    if (LocalPut(db.id, key, reinterpret_cast<const uint8_t*>(bytes.data()), &length) == kEngineNoErr) ++outcome.entries;
  }
  // The one flush for the whole insert, matching SQLite's single COMMIT.
  Require(LocalFlushFile(db.id), "flush");
  return outcome;
}

Outcome EngineWalk(const std::string& path, bool readOnly) {
  Outcome outcome;
  EngineFile db(path, false, readOnly);
  // A key part of one zero byte sorts before every key starting with 'k'. The get only places the
  // cursor there, so that LocalNext begins with the first entry.
  uint8_t first[3] = {2, 1, 0};
  uint8_t key[300], value[300];
  int32_t length = 0;
  LocalGet(db.id, first, value, &length);
  while (LocalNext(db.id, key, value, &length)) {
    ++outcome.entries;
    outcome.valueBytes += length;
  }
  return outcome;
}

Outcome EnginePutUnflushed(const std::string& path, const std::vector<uint64_t>& order) {
  Outcome outcome;
  // Never closed: a closing would flush, and the journal would be emptied.
  auto* db = new EngineFile(path, false);
  uint8_t key[2 + kKeyBytes] = {kKeyBytes + 1, kKeyBytes};
  for (uint64_t i : order) {
    const std::string bytes = KeyOf(i);
    std::memcpy(key + 2, bytes.data(), kKeyBytes);
    // The reversed key has the same length as the old value but differs from it: it ends in 'k',
    // where the old value starts with it.
    const std::string changed(bytes.rbegin(), bytes.rend());
    int32_t length = kKeyBytes;
    if (LocalPut(db->id, key, reinterpret_cast<const uint8_t*>(changed.data()), &length) == kEngineNoErr)
      ++outcome.entries;
  }
  return outcome;
}

Outcome EngineReads(const std::string& path, const std::vector<uint64_t>& keys) {
  Outcome outcome;
  EngineFile db(path, false);
  uint8_t key[2 + kKeyBytes] = {kKeyBytes + 1, kKeyBytes};
  uint8_t value[300];
  for (uint64_t i : keys) {
    const std::string bytes = KeyOf(i);
    std::memcpy(key + 2, bytes.data(), kKeyBytes);
    int32_t length = 0;
    // Counts only values equal to their key, as EngineInsert stored them.
    if (LocalGet(db.id, key, value, &length) && std::memcmp(value, bytes.data(), kKeyBytes) == 0) {
      ++outcome.found;
      outcome.valueBytes += length;
    }
  }
  return outcome;
}

Outcome EngineCompact(const std::string& path) {
  {
    // The inner scope ends the compaction's hold on the file before EngineWalk opens it again.
    EngineFile db(path, false);
    if (LocalCompress(db.id) != kMaintenanceSound) throw std::runtime_error("engine compaction failed");
  }
  return EngineWalk(path, true);
}

Outcome SqliteCompact(const std::string& path) {
  sqlite3* db = OpenSqlite(path);
  Exec(db, "VACUUM");
  sqlite3_close(db);
  return SqliteWalk(path);
}

Outcome SqliteInsert(const std::string& path, const std::vector<uint64_t>& order) {
  Outcome outcome;
  std::filesystem::remove(path);
  sqlite3* db = OpenSqlite(path);
  Exec(db, "CREATE TABLE t(k BLOB PRIMARY KEY, v BLOB) WITHOUT ROWID");
  // One transaction around all rows; otherwise each insert would commit by itself and the time
  // would mostly measure commits.
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
  for (uint64_t i : order) {
    const std::string bytes = KeyOf(i);
    // SQLITE_STATIC makes SQLite use the string's memory without copying, so bytes must live until
    // the step is done.
    sqlite3_bind_blob(insert, 1, bytes.data(), kKeyBytes, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, bytes.data(), kKeyBytes, SQLITE_STATIC);
    if (sqlite3_step(insert) == SQLITE_DONE) ++outcome.entries;
    // A stepped statement has to be reset before new values can be bound in the next round.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  return outcome;
}

Outcome SqliteWalk(const std::string& path) {
  Outcome outcome;
  SqliteReading scan(path, "SELECT k, v FROM t ORDER BY k");
  uint8_t value[300];
  // The table is WITHOUT ROWID and ordered by its primary key, so the rows come straight from the
  // key's tree without a sort.
  while (sqlite3_step(scan.statement) == SQLITE_ROW) {
    ++outcome.entries;
    outcome.valueBytes += CopyColumn(scan.statement, 1, value, int(sizeof value));
  }
  return outcome;
}

Outcome SqliteReads(const std::string& path, const std::vector<uint64_t>& keys) {
  Outcome outcome;
  SqliteReading select(path, "SELECT v FROM t WHERE k = ?");
  uint8_t value[300];
  for (uint64_t i : keys) {
    const std::string bytes = KeyOf(i);
    sqlite3_bind_blob(select.statement, 1, bytes.data(), kKeyBytes, SQLITE_STATIC);
    if (sqlite3_step(select.statement) == SQLITE_ROW) {
      const int length = CopyColumn(select.statement, 0, value, int(sizeof value));
      // The length is checked first so that a shorter value is not compared with bytes left from
      // an earlier row.
      if (length == kKeyBytes && std::memcmp(value, bytes.data(), kKeyBytes) == 0) {
        ++outcome.found;
        outcome.valueBytes += length;
      }
    }
    sqlite3_reset(select.statement);
  }
  return outcome;
}

}  // namespace tabulo::bench
