// One workload run on the engine and on SQLite alike: 16-byte keys with
// 16-byte values, inserted in key order or in random order (each insert
// ended by one flush or commit), walked whole in key order, and read back
// at random keys. Both sides use 1,024-byte pages and the same cache of
// kCachePages pages; SQLite writes in one transaction into a WITHOUT ROWID
// table keyed the same way and reads inside one read transaction (the
// engine has no per-read locking), and both sides copy out every value they
// read, so that neither stops at finding the key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::bench {

constexpr int kKeyBytes = 16;
// 2 MB of 1,024-byte pages for both.
constexpr int kCachePages = 2048;

// Key i: 16 bytes, big-endian i in the last 8, so byte order is number order.
std::string KeyOf(uint64_t i);
// 0 .. count-1, shuffled by a fixed seed when random.
std::vector<uint64_t> Order(int64_t count, bool random);
// `reads` keys drawn from 0 .. count-1 by a fixed seed (repeats allowed).
std::vector<uint64_t> ReadKeys(int64_t count, int64_t reads);

// What one operation saw: entries written or walked, values found and the
// bytes copied out of them.
struct Outcome {
  int64_t entries = 0;
  int64_t found = 0;
  int64_t valueBytes = 0;
};

// The files live in `folder` (ending in "/"), named by kind and count.
std::string FileName(const std::string& folder, const char* kind, int64_t count, bool engine);

Outcome EngineInsert(const std::string& path, const std::vector<uint64_t>& order);
// The walk opens the file for writing, or with `readOnly` only for reading
// (a file a crash left with its journal is then read as last flushed).
Outcome EngineWalk(const std::string& path, bool readOnly = false);
// Puts every key of `order` again with a changed value and returns without
// flushing or closing: with a small cache the file's own blocks are then
// newer than its last flush and the journal holds their flushed images, as a
// writer killed at that moment leaves them.
Outcome EnginePutUnflushed(const std::string& path, const std::vector<uint64_t>& order);
Outcome EngineReads(const std::string& path, const std::vector<uint64_t>& keys);

// Compacts the file in place (the engine's compaction, SQLite's VACUUM), so
// that the sizes of the two compacted files can be set side by side; the
// outcome counts the entries a walk then finds.
Outcome EngineCompact(const std::string& path);
Outcome SqliteCompact(const std::string& path);

Outcome SqliteInsert(const std::string& path, const std::vector<uint64_t>& order);
Outcome SqliteWalk(const std::string& path);
Outcome SqliteReads(const std::string& path, const std::vector<uint64_t>& keys);

}  // namespace tabulo::bench
